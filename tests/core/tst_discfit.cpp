// The exact disc fit: songs in CD frames, the pauses before each track, what a 74-minute
// disc has left, and the two limits of an audio CD.
#include "DiscFit.h"
#include "SongList.h"
#include "Unit6.h"
#include "UsageInfo.h"
#include "WavFixture.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A song of exactly `frames` CD frames of 16-bit stereo.
WavSpec FramesSpec(qint64 frames)
{
    WavSpec spec;
    // The size is computed in 64 bits and then narrowed to the 32 bits the spec takes. The longest
    // song here, 332,851 frames, makes 782,865,552 bytes and fits; a negative count would wrap to
    // a huge size, so callers pass none.
    spec.dataSize = quint32(frames * CdFrameBytes);
    return spec;
}

// The list refers to files written in the folder; the folder is declared first, so it outlives the
// list.
struct Songs
{
    WavFolder folder;
    SongList list;
    // Each file is named after the row it is about to get: s0, s1 and so on. The tests below rely
    // on this when they expect "s1" as a short song's name. A failed QVERIFY leaves only this
    // helper, and the calling test runs on.
    void add(const WavSpec &spec)
    {
        const QString path = folder.writeWav(u"s%1.wav"_s.arg(list.count()), spec);
        QVERIFY(InsertSongItem(list, std::nullopt, path));
    }
};

} // namespace

class TestDiscFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void songFrames_data();
    void songFrames();
    void fit_data();
    void fit();
    void discAsWritten_data();
    void discAsWritten();
    void usageFitsTheSelectedSongs();
    void frameTimeText_data();
    void frameTimeText();
    void text();
};

void TestDiscFit::songFrames_data()
{
    // Names and types must match the QFETCH and QTEST calls in songFrames(), hence the casts in
    // the rows.
    QTest::addColumn<quint32>("dataSize");
    QTest::addColumn<quint16>("bits");
    QTest::addColumn<qint64>("frames");

    QTest::newRow("nothing") << 0u << quint16(16) << qint64(0);
    // 2,348 bytes are 587 samples of 4 bytes; a frame begun counts as a whole one.
    QTest::newRow("2,348 bytes: a sample short of a frame") << 2348u << quint16(16) << qint64(1);
    // A part of a sample frame is no sample: 2,351 bytes hold 587 samples, 2,353 hold 588.
    QTest::newRow("2,351 bytes") << 2351u << quint16(16) << qint64(1);
    QTest::newRow("2,352 bytes, one frame") << 2352u << quint16(16) << qint64(1);
    QTest::newRow("2,353 bytes") << 2353u << quint16(16) << qint64(1);
    QTest::newRow("2,356 bytes, one sample more") << 2356u << quint16(16) << qint64(2);
    QTest::newRow("4 seconds") << 4u * 176400 << quint16(16) << qint64(300);
    // A 24-bit stereo sample takes 6 bytes: 3,528 / 6 = 588 samples fill one frame, and the 589th
    // in the next row starts a second.
    QTest::newRow("24-bit: 588 samples") << 3528u << quint16(24) << qint64(1);
    QTest::newRow("24-bit: 589 samples") << 3534u << quint16(24) << qint64(2);
    QTest::newRow("8-bit: one second") << 88200u << quint16(8) << qint64(75);
}

// Through the song's file, as the totals read it.
void TestDiscFit::songFrames()
{
    QFETCH(quint32, dataSize);
    QFETCH(quint16, bits);
    Songs songs;
    WavSpec spec;
    spec.bitsPerSample = bits;
    spec.dataSize = dataSize;
    songs.add(spec);
    const DiscFit fit = TotalSongs(songs.list).fit;
    QTEST(fit.frames, "frames");
    // This holds for the row without data too: a readable song of no length is still a track.
    QCOMPARE(fit.tracks, 1);
}

void TestDiscFit::fit_data()
{
    QTest::addColumn<QList<qint64>>("songs"); // frames per song; -1: a file that is gone
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("withPauses");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<int>("shortSongs");
    QTest::addColumn<QString>("firstShort");
    QTest::addColumn<bool>("tooMany");

    // 74 × 60 × 75 = 333,000 frames, so the songs alone fill the disc; two pauses of 150 frames
    // put it 4 seconds over.
    QTest::newRow("exactly 333,000 frames, without pauses")
        << QList<qint64>{111000, 222000} << u"74:00:00"_s << u"74:04:00"_s << u"-0:04:00"_s << 0 << QString() << false;
    QTest::newRow("exactly 333,000 frames with the pauses")
        << QList<qint64>{166350, 166350} << u"73:56:00"_s << u"74:00:00"_s << u"0:00:00"_s << 0 << QString() << false;
    // 332,851 + 150 for the only track's pause = 333,001.
    QTest::newRow("one frame over") << QList<qint64>{332851} << u"73:58:01"_s << u"74:00:01"_s << u"-0:00:01"_s << 0
                                    << QString() << false;
    // The plan in whole seconds says 74:00 (Remains 0:00); the pauses take 40 seconds more.
    QTest::newRow("20 songs of 3:42") << QList<qint64>(20, 222 * 75) << u"74:00:00"_s << u"74:40:00"_s << u"-0:40:00"_s
                                      << 0 << QString() << false;
    QTest::newRow("4 seconds is long enough")
        << QList<qint64>{300} << u"0:04:00"_s << u"0:06:00"_s << u"73:54:00"_s << 0 << QString() << false;
    // 4,500 + 299 + 10 = 4,809 frames, or 1:04:09. Two songs are under 300 frames, and the first
    // of them, in row 1, gives the name.
    QTest::newRow("a frame less is too short")
        << QList<qint64>{4500, 299, 10} << u"1:04:09"_s << u"1:10:09"_s << u"72:49:66"_s << 2 << u"s1"_s << false;
    // Two pauses are added, not three: 9,000 + 300 frames are 2:04:00.
    QTest::newRow("a gone file adds nothing, not even a pause")
        << QList<qint64>{4500, -1, 4500} << u"2:00:00"_s << u"2:04:00"_s << u"71:56:00"_s << 0 << QString() << false;
    QTest::newRow("99 songs") << QList<qint64>(99, 300) << u"6:36:00"_s << u"9:54:00"_s << u"64:06:00"_s << 0
                              << QString() << false;
    QTest::newRow("100 songs") << QList<qint64>(100, 300) << u"6:40:00"_s << u"10:00:00"_s << u"64:00:00"_s << 0
                               << QString() << true;
}

void TestDiscFit::fit()
{
    QFETCH(QList<qint64>, songs);
    Songs fixture;
    QList<int> gone;
    for (const qint64 frames : songs) {
        // The row is noted before the song is added, while count() is still the index it will get.
        if (frames < 0)
            gone << fixture.list.count();
        // A song that is to vanish first needs a real file to be listed, so -1 becomes one frame.
        fixture.add(FramesSpec(qMax<qint64>(frames, 1)));
    }
    // Files go only after the whole list is built and before the totals are read, so that the list
    // still holds a song whose file is missing.
    for (const int row : gone)
        QVERIFY(QFile::remove(fixture.list.item(row).path()));

    const DiscFit fit = TotalSongs(fixture.list).fit;
    // A gone song still counts here, though it adds no frames.
    QCOMPARE(fit.songs, songs.size());
    QTEST(FrameTimeText(fit.frames), "exact");
    QTEST(FrameTimeText(fit.discFrames(true)), "withPauses");
    QTEST(FrameTimeText(fit.remainingFrames(true)), "remaining");
    QTEST(fit.shortSongs, "shortSongs");
    QTEST(fit.firstShortSong, "firstShort");
    QTEST(fit.tooManySongs(), "tooMany");
}

void TestDiscFit::discAsWritten_data()
{
    // Samples rather than frames, because the two ways of writing differ only in how they round
    // partial frames.
    QTest::addColumn<QList<qint64>>("songs"); // samples per song
    QTest::addColumn<bool>("pauses");
    QTest::addColumn<QString>("songsOnDisc");
    QTest::addColumn<QString>("disc");
    QTest::addColumn<QString>("remaining");

    // 221.6 seconds are 16,620 whole frames: the songs fill 73:52 either way.
    const QList<qint64> twenty(20, 9772560);
    QTest::newRow("20 songs of 221.6 s, the gap on")
        << twenty << true << u"73:52:00"_s << u"74:32:00"_s << u"-0:32:00"_s;
    QTest::newRow("20 songs of 221.6 s, the gap off: only the first track's pause")
        << twenty << false << u"73:52:00"_s << u"73:54:00"_s << u"0:06:00"_s;
    // 4 seconds and a sample: each padded to 301 frames, or run on to 900 frames and 3 samples.
    const QList<qint64> rests(3, 176401);
    QTest::newRow("rests, the gap on") << rests << true << u"0:12:03"_s << u"0:18:03"_s << u"73:41:72"_s;
    // 3 × 176,401 = 529,203 samples, rounded up once to 901 frames; with the gap on, each song is
    // rounded by itself, giving 903.
    QTest::newRow("rests, the gap off") << rests << false << u"0:12:01"_s << u"0:14:01"_s << u"73:45:74"_s;
    // Without a first track there is no pause to count either.
    QTest::newRow("nothing, the gap off") << QList<qint64>{} << false << u"0:00:00"_s << u"0:00:00"_s << u"74:00:00"_s;
}

// The disc as the TOC and the image write it, with the option's pauses or without.
void TestDiscFit::discAsWritten()
{
    QFETCH(QList<qint64>, songs);
    QFETCH(bool, pauses);
    Songs fixture;
    for (const qint64 samples : songs) {
        WavSpec spec;
        spec.dataSize = quint32(samples * CdSampleBytes);
        fixture.add(spec);
    }
    const DiscFit fit = TotalSongs(fixture.list).fit;
    QTEST(FrameTimeText(fit.songFrames(pauses)), "songsOnDisc");
    QTEST(FrameTimeText(fit.discFrames(pauses)), "disc");
    QTEST(FrameTimeText(fit.remainingFrames(pauses)), "remaining");
    // The remaining time is the third line of the text, with the gap on or off.
    QCOMPARE(DiscFitText(fit, pauses).split(u'\n').at(2),
             u"74 分のディスクの残り: "_s + FrameTimeText(fit.remainingFrames(pauses)));
}

// The usage dialog fits only the selected songs, from the same read as its totals.
void TestDiscFit::usageFitsTheSelectedSongs()
{
    Songs songs;
    for (const qint64 frames : {4500, 200, 9000})
        songs.add(FramesSpec(frames));
    // Row 0 stays unselected, so 200 + 9,000 frames are counted. The short song keeps its own
    // name, s1, though it comes first in the selection.
    songs.list.setSelected(1, true);
    songs.list.setSelected(2, true);
    const UsageFigures usage = ComputeUsage(songs.list, false);
    QCOMPARE(usage.fit.songs, 2);
    QCOMPARE(usage.fit.frames, qint64(9200));
    QCOMPARE(usage.fit.firstShortSong, u"s1"_s);
}

void TestDiscFit::frameTimeText_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << u"0:00:00"_s;
    QTest::newRow("last frame of a second") << qint64(74) << u"0:00:74"_s;
    QTest::newRow("a second") << qint64(75) << u"0:01:00"_s;
    QTest::newRow("a minute") << qint64(4500) << u"1:00:00"_s;
    QTest::newRow("the disc") << qint64(333000) << u"74:00:00"_s;
    // Minutes run on past 99 without turning into hours: 76 frames over are one second and one
    // frame.
    QTest::newRow("beyond 99 minutes") << qint64(100 * 4500 + 76) << u"100:01:01"_s;
    QTest::newRow("a pause over") << qint64(-150) << u"-0:02:00"_s;
    // The sign has to be written apart from the minutes: -1 / 4500 is 0 and would lose it.
    QTest::newRow("a frame over") << qint64(-1) << u"-0:00:01"_s;
}

void TestDiscFit::frameTimeText()
{
    QFETCH(qint64, frames);
    QTEST(FrameTimeText(frames), "text");
}

void TestDiscFit::text()
{
    DiscFit fit;
    fit.add(u"Intro"_s, 4500 * SamplesPerFrame);
    // With one song both settings give the same length, as only the first pause counts; just the
    // wording of the second line differs.
    QCOMPARE(DiscFitText(fit, false), u"曲の正確な長さ: 1:00:00\n曲間なし、先頭の 2 秒を入れた長さ: 1:02:00\n"
                                      u"74 分のディスクの残り: 72:58:00"_s);
    QCOMPARE(DiscFitText(fit, true), u"曲の正確な長さ: 1:00:00\n2 秒の曲間を入れた長さ: 1:02:00\n"
                                     u"74 分のディスクの残り: 72:58:00"_s);
    fit.add(u"Jingle 100%2 <b>"_s, 75 * SamplesPerFrame); // a name is shown as it is, whatever it holds
    // A second short song, so the warning names the first and counts one more.
    fit.add(u"Sting"_s, 20 * SamplesPerFrame);
    // 3 + 97 = 100 songs. Those without a length count towards the limit of 99 but are not
    // reported as short.
    for (int i = 0; i < 97; ++i)
        fit.add(u"Gone"_s, std::nullopt);
    // The warnings follow the three lines of lengths, short songs before the song count.
    QCOMPARE(DiscFitText(fit, true).split(u'\n').mid(3),
             (QStringList{u"4 秒未満の曲があります: Jingle 100%2 <b> ほか 1 曲"_s,
                          u"曲数がディスクの上限 99 曲を超えています (100 曲)"_s}));
    // Set by hand to reach the wording for a single short song; the name stays that of the first.
    fit.shortSongs = 1;
    QCOMPARE(DiscFitText(fit, false).split(u'\n').at(3), u"4 秒未満の曲があります: Jingle 100%2 <b>"_s);
}

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestDiscFit)
#include "tst_discfit.moc"
