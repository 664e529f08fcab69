// The sums of the sound output without a server: where each frame of the stream goes (the
// joins, the gap, a cut, a stop), the place the server gives a replacing write, and the song
// frame heard from the server's position, paused or not. The stream is a model of the
// server's: it keeps every frame written, plays from a read index that runs ahead of what
// is heard, and puts a replacing write where it reads.

#include "OutputTimeline.h"

#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 GapFrames = 79380; // 1.8 s at 44,100 Hz
constexpr qint64 Buffer = 11025;    // 250 ms
constexpr qint64 Request = 1764;    // 40 ms
constexpr qint64 IdleFill = 3528;   // 80 ms
constexpr qint64 Latency = 2205;    // what is read is heard 50 ms later

// One frame of the stream: song `song` at its frame `frame`, or silence (song -1).
struct Frame
{
    int song = -1;
    qint64 frame = 0;
};

class ServerStream final : public OutputTimeline::Sink
{
public:
    // Song `run` has `frames` frames from `first`.
    void addSong(quint64 run, qint64 first, qint64 frames) { m_songs.push_back({run, first, first + frames}); }

    std::optional<qint64> heardFrame() const override
    {
        return m_told ? std::optional(std::max<qint64>(0, m_read - Latency)) : std::nullopt;
    }
    bool writeSilence(qint64 frames, bool replacing) override
    {
        place(replacing);
        m_frames.insert(m_frames.end(), size_t(frames), Frame{});
        return true;
    }
    Song writeSong(quint64 run, qint64 maxFrames, bool replacing) override
    {
        for (Source &song : m_songs) {
            if (song.run != run)
                continue;
            const qint64 n = std::min(maxFrames, song.end - song.next);
            if (n > 0)
                place(replacing);
            for (qint64 i = 0; i < n; ++i)
                m_frames.push_back(Frame{int(run), song.next++});
            return {n, song.next == song.end};
        }
        return {0, true};
    }
    void askWhereReplacingWriteWent() override { m_asked = true; }

    // The server plays `frames` more, no further than it holds.
    void play(qint64 frames) { m_read = std::min<qint64>(m_read + frames, qint64(m_frames.size())); }
    qint64 readIndex() const { return m_read; }
    qint64 writable() const { return std::max<qint64>(0, m_read + Buffer - qint64(m_frames.size())); }
    qint64 writeIndex() const { return qint64(m_frames.size()); }
    bool asked() { return std::exchange(m_asked, false); }
    void setTold(bool told) { m_told = told; }
    // Where song frame `frame` of run `run` went, or -1.
    qint64 placeOf(quint64 run, qint64 frame) const
    {
        for (size_t i = 0; i < m_frames.size(); ++i)
            if (m_frames[i].song == int(run) && m_frames[i].frame == frame)
                return qint64(i);
        return -1;
    }
    const Frame &at(qint64 index) const { return m_frames[size_t(index)]; }
    // Song frames among stream frames [from, to).
    qint64 songFramesIn(qint64 from, qint64 to) const
    {
        return std::count_if(m_frames.begin() + from, m_frames.begin() + to,
                             [](const Frame &f) { return f.song >= 0; });
    }

private:
    struct Source
    {
        quint64 run;
        qint64 next;
        qint64 end;
    };

    // A replacing write drops what is not yet read and goes where the server reads.
    void place(bool replacing)
    {
        if (replacing)
            m_frames.resize(size_t(m_read));
    }

    std::vector<Frame> m_frames;
    std::vector<Source> m_songs;
    qint64 m_read = 0;
    bool m_told = true;
    bool m_asked = false;
};

OutputTimeline Timeline()
{
    return OutputTimeline({IdleFill, 4096});
}

// The server plays `frames`, asking for what it has room for as it goes.
bool PlayFor(OutputTimeline &timeline, ServerStream &stream, qint64 frames)
{
    bool ended = false;
    for (qint64 done = 0; done < frames;) {
        const qint64 step = std::min(Request, frames - done);
        stream.play(step);
        ended = timeline.feed(stream, stream.writable(), Buffer) || ended;
        done += step;
    }
    return ended;
}

// The server plays on until the run's last frame has been written; false if it never is.
bool PlayUntilTheEndIsWritten(OutputTimeline &timeline, ServerStream &stream)
{
    for (int i = 0; i < 1000; ++i)
        if (PlayFor(timeline, stream, Request))
            return true;
    return false;
}

} // namespace

class TestOutputTimeline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void songsJoin_data();
    void songsJoin();
    void startsWhereTheServerReads_data();
    void startsWhereTheServerReads();
    void stopLeavesSilenceOnly();
    void heardSongFrame_data();
    void heardSongFrame();
    void pauseHoldsWhereTheServerStopped();
};

void TestOutputTimeline::songsJoin_data()
{
    QTest::addColumn<qint64>("lead");
    QTest::addColumn<qint64>("idleBeforeNext"); // frames played between the end's writing and the next start
    // Played that long, the server holds less than the idle fill, still short of the end.
    const qint64 meanwhile = 10000;
    QTest::newRow("no gap, next at once") << qint64(0) << qint64(0);
    QTest::newRow("no gap, silence written meanwhile") << qint64(0) << meanwhile;
    QTest::newRow("gap, next at once") << GapFrames << qint64(0);
    QTest::newRow("gap, silence written meanwhile") << GapFrames << meanwhile;
}

// A song that follows one that ended by itself goes right after its last frame, or the gap
// after it: the silence written meanwhile counts into the gap. Without the gap, that silence
// stays between the songs: the next song must come before the stream runs low.
void TestOutputTimeline::songsJoin()
{
    QFETCH(qint64, lead);
    QFETCH(qint64, idleBeforeNext);
    OutputTimeline timeline = Timeline();
    ServerStream stream;
    stream.addSong(1, 0, 20000);
    stream.addSong(2, 0, 100000);
    timeline.startRun(stream, 1, 0, 0, false);
    QVERIFY(!timeline.feed(stream, Buffer, Buffer));
    QVERIFY(PlayUntilTheEndIsWritten(timeline, stream));
    QVERIFY(timeline.runEnded());
    PlayFor(timeline, stream, idleBeforeNext);
    const qint64 silenceWritten = timeline.written() - timeline.lastEnd().value();
    QCOMPARE(silenceWritten > 0, idleBeforeNext > 0);
    QVERIFY(stream.heardFrame().value() < timeline.lastEnd().value());
    timeline.startRun(stream, 2, 0, lead, true);
    PlayFor(timeline, stream, Request);
    QVERIFY(!timeline.songHeard(stream)); // the song before is still heard
    PlayFor(timeline, stream, lead + 2 * Buffer);
    QVERIFY(timeline.songHeard(stream));
    QCOMPARE(stream.placeOf(2, 0) - stream.placeOf(1, 19999) - 1, std::max(lead, silenceWritten));
    QCOMPARE(stream.songFramesIn(stream.placeOf(1, 19999) + 1, stream.placeOf(2, 0)), 0);
    QVERIFY(!stream.asked()); // no write replaced anything
}

void TestOutputTimeline::startsWhereTheServerReads_data()
{
    QTest::addColumn<bool>("follow");
    QTest::addColumn<qint64>("lead");
    QTest::addColumn<qint64>("afterEnd"); // played after the first song's end was written
    QTest::newRow("picked mid song") << false << qint64(0) << qint64(-1);
    QTest::newRow("picked mid song, with the gap") << false << GapFrames << qint64(-1);
    // The end was heard before the next song came: no join to keep, the song starts now.
    QTest::newRow("follows once the end was heard") << true << qint64(0) << 3 * Buffer;
    QTest::newRow("follows once the end was heard, with the gap") << true << GapFrames << 3 * Buffer;
}

// Any other start replaces what the server has not played: the new song goes where the
// server reads, after the lead, and once the server says where, the timeline counts from there.
void TestOutputTimeline::startsWhereTheServerReads()
{
    QFETCH(bool, follow);
    QFETCH(qint64, lead);
    QFETCH(qint64, afterEnd);
    OutputTimeline timeline = Timeline();
    ServerStream stream;
    stream.addSong(1, 0, 30000);
    stream.addSong(2, 500, 100000);
    timeline.startRun(stream, 1, 0, 0, false);
    timeline.feed(stream, Buffer, Buffer);
    if (afterEnd < 0) {
        PlayFor(timeline, stream, 10000);
    } else {
        QVERIFY(PlayUntilTheEndIsWritten(timeline, stream));
        PlayFor(timeline, stream, afterEnd);
    }
    QVERIFY(!stream.asked());
    const qint64 readAt = stream.readIndex();
    timeline.startRun(stream, 2, 500, lead, follow);
    timeline.feed(stream, stream.writable(), Buffer);
    QVERIFY(stream.asked());
    QCOMPARE(stream.at(readAt).song, lead == 0 ? 2 : -1);
    timeline.serverWrote(stream.writeIndex());
    PlayFor(timeline, stream, lead + Buffer);
    QCOMPARE(stream.placeOf(2, 500), readAt + lead);
    QCOMPARE(timeline.songStart().value(), readAt + lead);
    QCOMPARE(timeline.written(), stream.writeIndex());
}

// A stop replaces what the server has not played with silence, and keeps it from running dry.
void TestOutputTimeline::stopLeavesSilenceOnly()
{
    OutputTimeline timeline = Timeline();
    ServerStream stream;
    stream.addSong(1, 0, 100000);
    timeline.startRun(stream, 1, 0, 0, false);
    PlayFor(timeline, stream, 5000);
    const qint64 readAt = stream.readIndex();
    timeline.silence();
    timeline.feed(stream, 0, Buffer);
    QCOMPARE(stream.writeIndex(), readAt + IdleFill);
    PlayFor(timeline, stream, 3 * Buffer);
    QCOMPARE(stream.songFramesIn(readAt, stream.writeIndex()), 0);
    QCOMPARE(timeline.run(), quint64(0));
}

void TestOutputTimeline::heardSongFrame_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("played");
    QTest::addColumn<bool>("told");
    QTest::addColumn<qint64>("expected");
    // The first song frame is written at stream frame 0 and heard Latency frames after it is read.
    QTest::newRow("not yet heard") << qint64(0) << Latency / 2 << true << qint64(0);
    QTest::newRow("heard") << qint64(0) << Latency + 1000 << true << qint64(1000);
    QTest::newRow("from a seek") << qint64(44100) << Latency + 1000 << true << qint64(45100);
    QTest::newRow("no further than written") << qint64(0) << qint64(50000) << true << qint64(20000);
    QTest::newRow("the server no longer tells") << qint64(0) << Latency + 1000 << false << qint64(0);
}

void TestOutputTimeline::heardSongFrame()
{
    QFETCH(qint64, first);
    QFETCH(qint64, played);
    QFETCH(bool, told);
    QFETCH(qint64, expected);
    OutputTimeline timeline = Timeline();
    ServerStream stream;
    stream.addSong(1, first, 20000);
    timeline.startRun(stream, 1, first, 0, false);
    timeline.feed(stream, Buffer, Buffer);
    stream.setTold(told);
    PlayFor(timeline, stream, played);
    QCOMPARE(timeline.heardSongFrame(stream), expected);
    // It never goes back, and stays once the server no longer tells.
    stream.setTold(false);
    QCOMPARE(timeline.heardSongFrame(stream), expected);
}

// Paused, the heard frame is where the sound stopped: the guess at the command, then the
// server's read index once it has said, even behind the guess.
void TestOutputTimeline::pauseHoldsWhereTheServerStopped()
{
    OutputTimeline timeline = Timeline();
    ServerStream stream;
    stream.addSong(1, 0, 100000);
    timeline.startRun(stream, 1, 0, 0, false);
    timeline.feed(stream, Buffer, Buffer);
    PlayFor(timeline, stream, 10000);
    const qint64 atCommand = timeline.heardSongFrame(stream);
    timeline.pause(stream);
    stream.play(Request); // the server plays on a little before the cork takes hold
    QCOMPARE(timeline.heardSongFrame(stream), atCommand);
    timeline.pausedAtServer(atCommand - 300);
    QCOMPARE(timeline.heardSongFrame(stream), atCommand - 300);
    timeline.resume();
    QVERIFY(!timeline.paused());
    QCOMPARE(timeline.heardSongFrame(stream), stream.heardFrame().value());
}

QTEST_GUILESS_MAIN(TestOutputTimeline)
#include "tst_outputtimeline.moc"
