// The player's logic on a device without sound and without a window: every state against
// every event, the notices that come after a cut, a switch, a resume and a close, skip play,
// the bar and the failures.

#include "AppError.h"
#include "FakeAudioDevice.h"
#include "PlayerController.h"
#include "PlayerSource.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Mode = AudioDevice::Mode;

namespace {

// Builds the path for both sides of the fixture: the song list hands it to the player and addSongs
// registers it with the fake device, so the two match. "a" gives /songs/a.wav.
QString SongPath(const QString &name)
{
    return u"/songs/"_s + name + u".wav"_s;
}

// Stands in for the playlist and its settings. The fields are plain so that a test can set them
// before activating the player, or change them between two songs.
struct Songs final : PlayerSource
{
    QStringList names;
    bool gap = false;
    bool skip = false;
    int beginSeconds = 30;
    int endSeconds = 30;

    int songCount() const override { return int(names.size()); }
    // Indexes count from 0, while the player's song numbers count from 1. QList::at needs an index
    // that is in range.
    QString songName(int index) const override { return names.at(index); }
    QString songPath(int index) const override { return SongPath(names.at(index)); }
    bool gapBetweenSongs() const override { return gap; }
    bool skipPlay() const override { return skip; }
    int skipBeginSeconds() const override { return beginSeconds; }
    int skipEndSeconds() const override { return endSeconds; }
};

// 3:00 in milliseconds. One percent of the bar is 1800 ms, so position 10 is 18000 and position 50
// is 90000.
constexpr qint64 SongMs = 180000;

} // namespace

// Drives the player by calling its handlers directly. Song time moves only when a test advances
// the fake device, and notices arrive when a test hands them over, so a test can stop between a
// command and its notice and look at the state in between.
class TestPlayerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyStateMeetsEveryEvent_data();
    void everyStateMeetsEveryEvent();
    void lateNoticesOfOtherPlaysChangeNothing();
    void viewFollowsTheSongs();
    void skipPlay_data();
    void skipPlay();
    void barMoveCancelsTheSkipOfThisSongOnly();
    void barRelease_data();
    void barRelease();
    void barShowsTruncatedPercent();
    void gapBeforeEverySongStart();
    void openFailure_data();
    void openFailure();
    void commandsWithNoSongOpenFail();
    void outputFailureStopsAndWaits();
    void noNextSongOnceTheDialogIsGone();

private:
    void addSongs(const QStringList &names, qint64 lengthMs = SongMs);
    void activate();
    void deliverNotices();
    void run(const std::function<void()> &handler);
    void tickAt(qint64 ms);
    void reach(const QString &state);
    void checkPlaying(int songNo);
    QStringList commandsSince(qsizetype first) const;

    // Declared before the player because the player is built on references to the device and the
    // songs. Members are destroyed in reverse order, so the player goes first here too.
    std::unique_ptr<FakeAudioDevice> m_device;
    std::unique_ptr<Songs> m_songs;
    std::unique_ptr<PlayerController> m_player;
    // Messages of the AppErrors caught by run, in the order they were thrown.
    QStringList m_errors;
};

// Qt Test calls this before each test function and again for each data row, so no row sees the
// device or player state of another.
void TestPlayerController::init()
{
    m_device = std::make_unique<FakeAudioDevice>();
    m_songs = std::make_unique<Songs>();
    m_player = std::make_unique<PlayerController>(*m_device, *m_songs);
    // An empty wait keeps a test from really pausing between songs. The gap test puts in its own.
    m_player->setGapWait([](int) {});
    m_player->setShown(true);
    // The player is the context object, so the connection ends with it. The handler goes through
    // run because an exception must not travel out through Qt's signal delivery.
    connect(m_device.get(), &AudioDevice::notify, m_player.get(), [this](AudioDevice::Notice notice, quint64 play) {
        run([=, this] { m_player->MediaPlayer1Notify(notice, play); });
    });
    // The test object lives through the whole run, so messages of an earlier test would otherwise
    // still be here.
    m_errors.clear();
}

// The player goes first, while the device and songs it refers to still exist. Left to init, the
// assignment of a new device would destroy the old one under a living player.
void TestPlayerController::cleanup()
{
    m_player.reset();
    m_songs.reset();
    m_device.reset();
}

// Registers each song with the list and the device together. Calling it twice gives songs of
// different lengths in one list, and the order of the calls is the order of play.
void TestPlayerController::addSongs(const QStringList &names, qint64 lengthMs)
{
    for (const QString &name : names) {
        m_songs->names << name;
        m_device->addSong(SongPath(name), lengthMs);
    }
}

// Shows the dialog through run, so a first song that cannot be opened leaves its message in
// m_errors and the test goes on.
void TestPlayerController::activate()
{
    run([this] { m_player->FormActivate(); });
}

// Notices are posted; this hands over the ones posted so far, as the event loop would.
void TestPlayerController::deliverNotices()
{
    // Restricted to the queued calls of the device, so a test decides exactly when the notices
    // arrive without running an event loop.
    QCoreApplication::sendPostedEvents(m_device.get(), QEvent::MetaCall);
}

// A handler as its connection runs it: what it throws goes to the error display.
void TestPlayerController::run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &error) {
        // Only AppError is kept. Any other exception leaves run and reaches the test.
        m_errors << error.message();
    }
}

// Takes a position in the song, not a step: at 1000, tickAt(30000) advances the device by 29000.
// The timer handler is then called by hand, whether or not the timer is active, so a caller who
// cares must check that first.
void TestPlayerController::tickAt(qint64 ms)
{
    m_device->advance(ms - m_device->position());
    run([this] { m_player->Timer1Timer(); });
}

// The full picture of a song that plays: player state, number, list entry, open file, device and
// timer agree. A failed check returns from this helper only; the calling test is marked as failed
// but runs on.
void TestPlayerController::checkPlaying(int songNo)
{
    QCOMPARE(m_player->playState(), psPlaying);
    QCOMPARE(m_player->songNo(), songNo);
    QCOMPARE(m_player->entry(), songNo - 1);
    QCOMPARE(m_device->openPath(), SongPath(m_songs->names.at(songNo - 1)));
    QCOMPARE(m_device->mode(), Mode::Playing);
    QVERIFY(m_player->timer()->isActive());
}

// The caller notes the size of the log before acting and passes it here, which leaves out the
// commands of the setup.
QStringList TestPlayerController::commandsSince(qsizetype first) const
{
    return m_device->log.mid(first);
}

// Three songs of 3:00, the first playing, then the steps to the named state.
void TestPlayerController::reach(const QString &state)
{
    // Must be set before the activation, because the skip of a song is already decided once that
    // song has started.
    if (state == u"jumped"_s)
        m_songs->skip = true;
    addSongs({u"a"_s, u"b"_s, u"c"_s});
    activate();
    // A position other than 0 lets the table tell taking up a song where it stopped from starting
    // it again: play from idle expects "play from 1000".
    m_device->advance(1000);
    const auto scroll = [this](int code, int position) {
        run([=, this] { m_player->ScrollBar1Scroll(code, position); });
    };
    if (state == u"idle"_s) {
        // A break in the output is the way to idle with the song still open. Its message is
        // expected, so it is cleared before the test checks for errors.
        m_device->breakOff(u"lost"_s);
        deliverNotices();
        m_errors.clear();
    } else if (state == u"paused"_s || state == u"seeking, paused"_s || state == u"resumed"_s) {
        m_player->BitBtnPauseClick();
        // The first scroll event enters seeking and the end of the scroll moves to 50 percent,
        // 90000 ms. As the song was paused, the player stays in seeking with the device stopped.
        if (state == u"seeking, paused"_s) {
            scroll(PlayerController::scTrack, 10);
            scroll(PlayerController::scEndScroll, 50);
            deliverNotices();
        } else if (state == u"resumed"_s) {
            // No notices are handed over here, nor for jumped and switched. These states last only
            // until the pending notice arrives, which would turn them into psPlaying before the
            // event under test.
            m_player->BitBtnPlayClick();
        }
    } else if (state == u"seeking"_s) {
        scroll(PlayerController::scTrack, 10);
    } else if (state == u"jumped"_s) {
        // The default skip begins at 30 seconds, so a tick at exactly 30000 already makes the
        // jump.
        tickAt(30000);
    } else if (state == u"switched"_s) {
        m_player->BitBtnNextClick();
    } else if (state == u"ended"_s) {
        // Index 2 is the third and last song. Its end has no next song to start, which leaves
        // psPlaying with a stopped device and the timer off.
        m_player->ComboBoxWavNameOnChange(2);
        deliverNotices();
        m_device->finish();
        deliverNotices();
    }
}

// One row for each pair of start and event. The row gives what must hold right after the event
// and, in the last column, the state after the pending notices.
void TestPlayerController::everyStateMeetsEveryEvent_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("timer");
    QTest::addColumn<int>("songNo");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("commands"); // what the event asked of the device, in order
    QTest::addColumn<int>("settled");      // the state once every notice posted is handled

    // The expected result of one event. The settled state defaults to the state right after the
    // event, so a row names it only where a pending notice changes it; such a row must write out
    // the commands, even when they are empty.
    struct Outcome
    {
        TPlayState state;
        bool timer;
        int songNo;
        Mode mode;
        const char *commands = "";
        TPlayState settled = state;
    };
    const auto add = [](const char *start, const char *event, const Outcome &o) {
        QTest::addRow("%s: %s", start, event)
            << QString::fromLatin1(start) << QString::fromLatin1(event) << int(o.state) << o.timer << o.songNo << o.mode
            << QString::fromLatin1(o.commands) << int(o.settled);
    };
    // The next strings begin with "stop output" because a playing or paused song is cut short. The
    // open strings are for a device that has already stopped, where there is only a file to close.
    const char *const nextB = "stop output|close|open /songs/b.wav|play from 0";
    const char *const nextC = "stop output|close|open /songs/c.wav|play from 0";
    const char *const openB = "close|open /songs/b.wav|play from 0";
    const char *const openC = "close|open /songs/c.wav|play from 0";
    using M = Mode;

    // The state each start is left in when an event does nothing.
    const QList<std::pair<const char *, Outcome>> starts{
        {"idle", {psIdle, false, 1, M::Stopped}},
        {"playing", {psPlaying, true, 1, M::Playing}},
        {"paused", {psPaused, false, 1, M::Paused}},
        {"seeking", {psSeeking, false, 1, M::Playing}},
        {"seeking, paused", {psSeeking, false, 1, M::Stopped}},
        {"jumped", {psJumped, true, 1, M::Playing, "", psPlaying}},
        {"resumed", {psResumed, true, 1, M::Playing, "", psPlaying}},
        {"switched", {psSwitched, false, 2, M::Playing, "", psPlaying}},
        {"ended", {psPlaying, false, 3, M::Stopped}},
    };
    // These three events follow one rule from each start, so their rows are derived from the
    // unchanged outcome instead of being written out.
    for (const auto &[start, unchanged] : starts) {
        add(start, "tick", unchanged);
        // The first scroll event turns the timer off and asks nothing of the device, so a song
        // that plays goes on sounding while the bar is dragged. The settled state stays psSeeking:
        // a late notice must not end the drag.
        add(start, "first scroll", {psSeeking, false, unchanged.songNo, unchanged.mode});
        // Closing keeps the song number and leaves the device without a file. Output is stopped
        // first only where the device is playing or paused.
        add(start, "close",
            {psIdle, false, unchanged.songNo, M::NotReady,
             unchanged.mode == M::Stopped ? "close" : "stop output|close"});
    }

    // The notice of the play an event cut short.
    add("idle", "notice", {psIdle, false, 1, M::Stopped});
    add("playing", "notice", {psPlaying, true, 1, M::Playing});
    add("paused", "notice", {psPaused, false, 1, M::Paused});
    add("seeking", "notice", {psSeeking, false, 1, M::Playing});
    add("seeking, paused", "notice", {psSeeking, false, 1, M::Stopped});
    // The notice of the cut play is what ends the three passing states: jumped, resumed and
    // switched each become psPlaying here.
    add("jumped", "notice", {psPlaying, true, 1, M::Playing});
    add("resumed", "notice", {psPlaying, true, 1, M::Playing});
    add("switched", "notice", {psPlaying, true, 2, M::Playing});
    add("ended", "notice", {psPlaying, false, 3, M::Stopped});

    // The song plays to its end: the next starts, unless no song plays or the state waits.
    add("idle", "song ends", {psIdle, false, 1, M::Stopped});
    // The play is already over, so the next song opens without a "stop output" before it.
    add("playing", "song ends", {psPlaying, true, 2, M::Playing, openB});
    add("paused", "song ends", {psPaused, false, 1, M::Paused});
    // The device runs out during the drag, but the player waits for the release and does not move
    // on to the next song.
    add("seeking", "song ends", {psSeeking, false, 1, M::Stopped});
    add("seeking, paused", "song ends", {psSeeking, false, 1, M::Stopped});
    add("jumped", "song ends", {psPlaying, true, 2, M::Playing, openB});
    add("resumed", "song ends", {psPlaying, true, 2, M::Playing, openB});
    // The notice of the song that was switched away comes first and settles the state. The end of
    // song 2 then moves on to song 3.
    add("switched", "song ends", {psPlaying, true, 3, M::Playing, openC});
    add("ended", "song ends", {psPlaying, false, 3, M::Stopped});

    // The end of a scroll action: the first event of a move enters seeking, whatever its code.
    add("idle", "end of scroll", {psSeeking, false, 1, M::Stopped});
    add("playing", "end of scroll", {psSeeking, false, 1, M::Playing});
    add("paused", "end of scroll", {psSeeking, false, 1, M::Paused});
    // 180000 / 100 * 50 gives 90000. The timer is still off from the drag, unlike a jump made by
    // skip play, where it keeps running.
    add("seeking", "end of scroll", {psJumped, false, 1, M::Playing, "stop output|play from 90000", psPlaying});
    // Before the drag the song was paused, so a release only sets the position and sends no
    // command to play.
    add("seeking, paused", "end of scroll", {psSeeking, false, 1, M::Stopped});
    add("jumped", "end of scroll", {psSeeking, false, 1, M::Playing});
    add("resumed", "end of scroll", {psSeeking, false, 1, M::Playing});
    add("switched", "end of scroll", {psSeeking, false, 2, M::Playing});
    add("ended", "end of scroll", {psSeeking, false, 3, M::Stopped});

    // The state becomes psPaused even though nothing sounds. "suspend" is sent only where the
    // device is really playing.
    add("idle", "pause", {psPaused, false, 1, M::Stopped});
    add("playing", "pause", {psPaused, false, 1, M::Paused, "suspend"});
    add("paused", "pause", {psPaused, false, 1, M::Paused});
    add("seeking", "pause", {psPaused, false, 1, M::Paused, "suspend"});
    add("seeking, paused", "pause", {psPaused, false, 1, M::Stopped});
    add("jumped", "pause", {psPaused, false, 1, M::Paused, "suspend"});
    add("resumed", "pause", {psPaused, false, 1, M::Paused, "suspend"});
    add("switched", "pause", {psPaused, false, 2, M::Paused, "suspend"});
    add("ended", "pause", {psPaused, false, 3, M::Stopped});

    add("idle", "play", {psPlaying, true, 1, M::Playing, "play from 1000"});
    add("playing", "play", {psPlaying, true, 1, M::Playing});
    add("paused", "play", {psResumed, true, 1, M::Playing, "resume", psPlaying});
    // The device never stopped during the drag, so there is no command to send, but the state
    // still passes through psResumed.
    add("seeking", "play", {psResumed, true, 1, M::Playing, "", psPlaying});
    // Nothing is left to resume, as the move stopped the play. Playing starts anew from the place
    // the bar was released at, 90000.
    add("seeking, paused", "play", {psPlaying, true, 1, M::Playing, "play from 90000"});
    add("jumped", "play", {psResumed, true, 1, M::Playing, "", psPlaying});
    add("resumed", "play", {psResumed, true, 1, M::Playing, "", psPlaying});
    add("switched", "play", {psResumed, true, 2, M::Playing, "", psPlaying});
    // Play does not restart the last song after its end.
    add("ended", "play", {psPlaying, false, 3, M::Stopped});

    // Prev from the first song does nothing.
    for (const auto &[start, unchanged] : starts.first(7))
        add(start, "prev", unchanged);
    // The loop above takes the first seven starts, which are on song 1. Switched is on song 2 and
    // ended on song 3, so they have a song to go back to and must stay last in the list of starts.
    add("switched", "prev",
        {psSwitched, false, 1, M::Playing, "stop output|close|open /songs/a.wav|play from 0", psPlaying});
    add("ended", "prev", {psPlaying, true, 2, M::Playing, openB});

    // With no play to cut short there is no notice to wait for, so the state is psPlaying at once
    // with the timer on. In the rows that expect psSwitched a play was stopped, and the timer
    // stays off until its notice arrives.
    add("idle", "next", {psPlaying, true, 2, M::Playing, openB});
    add("playing", "next", {psSwitched, false, 2, M::Playing, nextB, psPlaying});
    add("paused", "next", {psSwitched, false, 2, M::Playing, nextB, psPlaying});
    add("seeking", "next", {psSwitched, false, 2, M::Playing, nextB, psPlaying});
    add("seeking, paused", "next", {psPlaying, true, 2, M::Playing, openB});
    add("jumped", "next", {psSwitched, false, 2, M::Playing, nextB, psPlaying});
    add("resumed", "next", {psSwitched, false, 2, M::Playing, nextB, psPlaying});
    // A second switch before the notice of the first: the player goes on to song 3, and the
    // notices of both cut plays may only settle the state, not move the song.
    add("switched", "next", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("ended", "next", {psPlaying, false, 3, M::Stopped}); // from the last song

    add("idle", "pick 3", {psPlaying, true, 3, M::Playing, openC});
    add("playing", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("paused", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("seeking", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("seeking, paused", "pick 3", {psPlaying, true, 3, M::Playing, openC});
    add("jumped", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("resumed", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("switched", "pick 3", {psSwitched, false, 3, M::Playing, nextC, psPlaying});
    add("ended", "pick 3", {psPlaying, false, 3, M::Stopped}); // the song already playing
}

// What each event does in each state, and the state it leaves; then, once the notices of
// whatever was cut short are in, the song's own end still moves on to the next song.
void TestPlayerController::everyStateMeetsEveryEvent()
{
    QFETCH(QString, start);
    QFETCH(QString, event);
    QFETCH(int, state);
    QFETCH(bool, timer);
    QFETCH(int, songNo);
    QFETCH(Mode, mode);
    QFETCH(QString, commands);
    QFETCH(int, settled);
    reach(start);
    // Checks the setup itself, so a start that failed is not taken for a fault of the event.
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u", "_s)));
    QSignalSpy closing(m_player.get(), &PlayerController::closeRequested);

    // Taken after reach, so the commands column holds only what the event asked for.
    const qsizetype before = m_device->log.size();
    const auto scroll = [this](int code, int position) {
        run([=, this] { m_player->ScrollBar1Scroll(code, position); });
    };
    const QHash<QString, std::function<void()>> events{
        {u"notice"_s, [this] { deliverNotices(); }},
        {u"song ends"_s,
         [this] {
             // Marks the play as finished, then delivers that notice together with those still
             // pending from the start.
             m_device->finish();
             deliverNotices();
         }},
        {u"tick"_s,
         [this] {
             // A stopped timer would not fire, so for starts with the timer off this event does
             // nothing. Otherwise the tick comes 200 ms further into the song.
             if (m_player->timer()->isActive())
                 tickAt(m_device->position() + 200);
         }},
        {u"first scroll"_s, [=] { scroll(PlayerController::scTrack, 10); }},
        {u"end of scroll"_s, [=] { scroll(PlayerController::scEndScroll, 50); }},
        {u"pause"_s, [this] { run([this] { m_player->BitBtnPauseClick(); }); }},
        {u"play"_s, [this] { run([this] { m_player->BitBtnPlayClick(); }); }},
        {u"prev"_s, [this] { run([this] { m_player->BitBtnPrevClick(); }); }},
        {u"next"_s, [this] { run([this] { m_player->BitBtnNextClick(); }); }},
        {u"pick 3"_s, [this] { run([this] { m_player->ComboBoxWavNameOnChange(2); }); }},
        {u"close"_s, [this] { run([this] { m_player->Button1Click(); }); }},
    };
    // For a missing key, value returns an empty function, and calling that throws. This check
    // reports a mistyped event name as a plain failure instead.
    QVERIFY(events.contains(event));
    events.value(event)();

    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u", "_s)));
    QCOMPARE(int(m_player->playState()), state);
    QCOMPARE(m_player->timer()->isActive(), timer);
    QCOMPARE(m_player->songNo(), songNo);
    QCOMPARE(m_device->mode(), mode);
    QCOMPARE(commandsSince(before).join(u'|'), commands);
    // Close asks the dialog to close exactly once, and no other event asks for it.
    QCOMPARE(closing.size(), event == u"close"_s ? 1 : 0);

    // The notices of plays cut short move no song on.
    deliverNotices();
    QCOMPARE(int(m_player->playState()), settled);
    QCOMPARE(m_player->songNo(), songNo);
    // Psplaying alone is not enough: after the end of the last song the state is still psPlaying
    // but the device is stopped, and there is no play left to finish.
    if (m_player->playState() == psPlaying && m_device->mode() == Mode::Playing) {
        m_device->finish();
        deliverNotices();
        // From song 1 the end leads to song 2. From song 3 the number stays 3, the device stops
        // and the state remains psPlaying.
        QCOMPARE(m_player->songNo(), std::min(songNo + 1, 3));
        QCOMPARE(m_device->mode(), songNo < 3 ? Mode::Playing : Mode::Stopped);
        QCOMPARE(m_player->playState(), psPlaying);
    }
}

// A notice names its play: one that comes after its play was cut, switched, resumed or
// closed away moves nothing, however late it is handled.
void TestPlayerController::lateNoticesOfOtherPlaysChangeNothing()
{
    addSongs({u"a"_s, u"b"_s, u"c"_s});
    // Records the notices as they are emitted, which gives the test the number of the play that
    // was stopped.
    QSignalSpy notices(m_device.get(), &AudioDevice::notify);
    activate();
    m_player->BitBtnNextClick();
    deliverNotices();
    checkPlaying(2);
    QCOMPARE(notices.size(), 1);
    // The play number is the second argument of notify.
    const quint64 stopped = notices.first().at(1).toULongLong();
    // The stopped play's notice again, and one of a play never made: the song plays on.
    for (const quint64 play : {stopped, stopped + 100}) {
        // Called directly, since the player has already handled the real notice of this play once.
        m_player->MediaPlayer1Notify(AudioDevice::Notice::Aborted, play);
        checkPlaying(2);
    }
    // Closed and shown again: the notices of the last showing reach nobody.
    m_player->Button1Click();
    // No notices are delivered between the close and this activation, so those of the closed play
    // arrive while the new one is running.
    activate();
    deliverNotices();
    checkPlaying(1);
    // Successful is the kind of notice that moves on to the next song, so only the play number
    // holds the player on song 1.
    m_player->MediaPlayer1Notify(AudioDevice::Notice::Successful, stopped);
    checkPlaying(1);
    // The end of the current play must still count after all the ignored ones.
    m_device->finish();
    deliverNotices();
    checkPlaying(2);
}

// What the dialog shows, in the order it is told: the list with its first entry, the number,
// the bar at 0, and a repaint before each song is opened.
void TestPlayerController::viewFollowsTheSongs()
{
    // Each signal adds a line to one list, so the final comparison checks the order across signals
    // as well as their values.
    addSongs({u"a"_s, u"b"_s});
    QStringList shown;
    connect(m_player.get(), &PlayerController::listFilled, this,
            [&](const QStringList &names) { shown << u"list "_s + names.join(u',') + u" at 0"_s; });
    connect(m_player.get(), &PlayerController::entrySelected, this,
            [&](int index) { shown << u"entry %1"_s.arg(index); });
    connect(m_player.get(), &PlayerController::labelChanged, this, [&](const QString &text) { shown << text; });
    connect(m_player.get(), &PlayerController::barChanged, this,
            [&](int percent) { shown << u"bar %1"_s.arg(percent); });
    // Notes which file is open at the moment of the repaint. "nothing open" proves that the
    // repaint comes after the old song is closed and before the new one is opened.
    connect(m_player.get(), &PlayerController::repaintRequested, this, [&] {
        shown << u"repaint, %1 open"_s.arg(m_device->openPath().isEmpty() ? u"nothing"_s : m_device->openPath());
    });
    activate();
    tickAt(90000);
    m_device->finish();
    deliverNotices();
    // The first song has no entry line, because filling the list already puts it on the first
    // entry. "bar 50" is the tick at 90000 of 180000.
    QCOMPARE(shown, (QStringList{u"1/2"_s, u"list a,b at 0"_s, u"repaint, nothing open"_s, u"bar 0"_s, u"bar 50"_s,
                                 u"2/2"_s, u"entry 1"_s, u"repaint, nothing open"_s, u"bar 0"_s}));
}

void TestPlayerController::skipPlay_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("beginSeconds");
    QTest::addColumn<int>("endSeconds");
    QTest::addColumn<bool>("jumps");
    QTest::addColumn<qint32>("skipEnd");
    QTest::addColumn<qint64>("playsFrom"); // after the jump

    // The end point is the length less the end seconds: 180000 - 30000 = 150000.
    QTest::newRow("3:00, 30 and 30") << qint64(180000) << 30 << 30 << true << 150000 << qint64(150000);
    // The end point, 60000 - 30000 = 30000, is not after the begin point of 30000, so there is
    // nothing to leave out. At 0:50 it lies even earlier, at 20000.
    QTest::newRow("1:00 plays whole") << qint64(60000) << 30 << 30 << false << 30000 << qint64(0);
    QTest::newRow("0:50 plays whole") << qint64(50000) << 30 << 30 << false << 20000 << qint64(0);
    QTest::newRow("begin 0 jumps at once") << qint64(180000) << 0 << 30 << true << 150000 << qint64(150000);
    // Moved to the very end, and play from the end starts again from the start.
    QTest::newRow("end 0 replays whole") << qint64(180000) << 30 << 0 << true << 180000 << qint64(0);
}

void TestPlayerController::skipPlay()
{
    QFETCH(qint64, length);
    QFETCH(int, beginSeconds);
    QFETCH(int, endSeconds);
    QFETCH(bool, jumps);
    QFETCH(qint32, skipEnd);
    QFETCH(qint64, playsFrom);
    m_songs->skip = true;
    m_songs->beginSeconds = beginSeconds;
    m_songs->endSeconds = endSeconds;
    addSongs({u"a"_s}, length);
    addSongs({u"b"_s});
    activate();
    QCOMPARE(m_player->skipPending(), jumps);
    QCOMPARE(m_player->skipBegin(), beginSeconds * 1000);
    QCOMPARE(m_player->skipEnd(), skipEnd);

    const qint64 begin = beginSeconds * 1000;
    // With a begin of 30 seconds the ticks fall at 29850 and 30150, one on each side of the jump.
    // With a begin of 0 there is no earlier tick to try.
    if (begin > 0) {
        tickAt(begin - 150);
        QCOMPARE(m_player->playState(), psPlaying);
    }
    const qsizetype before = m_device->log.size();
    tickAt(begin + 150);
    if (jumps) {
        QCOMPARE(m_player->playState(), psJumped);
        QCOMPARE(m_player->savedState(), psPlaying);
        QCOMPARE(m_device->log.last(), u"play from %1"_s.arg(playsFrom));
        deliverNotices();
        checkPlaying(1);
        // A song jumps once. In the row with end 0 it starts again from 0 and would otherwise jump
        // each time it reached 30 seconds.
        QVERIFY(!m_player->skipPending());
    } else {
        QCOMPARE(commandsSince(before), QStringList());
    }
    m_device->finish();
    deliverNotices();
    checkPlaying(2);
    // The second song is 3:00 long, so it has a skip even in the rows where the first was too
    // short for one.
    QVERIFY(m_player->skipPending()); // read again for the next song
}

void TestPlayerController::barMoveCancelsTheSkipOfThisSongOnly()
{
    m_songs->skip = true;
    addSongs({u"a"_s, u"b"_s});
    activate();
    // Touching the bar is enough to cancel the skip, even at position 0 and before any release.
    m_player->ScrollBar1Scroll(PlayerController::scTrack, 0);
    QCOMPARE(m_player->playState(), psSeeking);
    QVERIFY(!m_player->skipPending());
    QVERIFY(!m_player->timer()->isActive());
    m_player->ScrollBar1Scroll(PlayerController::scTrack, 5);
    m_player->ScrollBar1Scroll(PlayerController::scEndScroll, 10);
    QCOMPARE(m_player->playState(), psJumped);
    deliverNotices();
    checkPlaying(1);
    // 180000 / 100 * 10.
    QCOMPARE(m_device->position(), 18000);

    const qsizetype before = m_device->log.size();
    // Well past the 30 seconds where the skip would have begun. An empty list of commands shows
    // that it stays cancelled.
    tickAt(40000);
    QCOMPARE(commandsSince(before), QStringList());
    m_device->finish();
    deliverNotices();
    checkPlaying(2);
    QVERIFY(m_player->skipPending());
}

void TestPlayerController::barRelease_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
}

void TestPlayerController::barRelease()
{
    QFETCH(bool, paused);
    // A length that 100 does not divide makes the order of the arithmetic visible: 123 * 50 =
    // 6150, while multiplying first would give 6172.
    addSongs({u"a"_s}, 12345);
    addSongs({u"b"_s}, 5000);
    activate();
    if (paused)
        m_player->BitBtnPauseClick();
    m_player->ScrollBar1Scroll(PlayerController::scTrack, 0);
    // The state from before the move is kept, and the release goes by it: a song that played plays
    // on, a paused one waits for Play.
    QCOMPARE(m_player->savedState(), paused ? psPaused : psPlaying);
    m_player->ScrollBar1Scroll(PlayerController::scEndScroll, 50);
    QCOMPARE(m_device->position(), 6150); // 12345 / 100 * 50, the division first
    deliverNotices();
    if (paused) {
        QCOMPARE(m_player->playState(), psSeeking);
        QVERIFY(!m_player->timer()->isActive());
        QCOMPARE(m_device->mode(), Mode::Stopped);
        m_player->BitBtnPlayClick();
    }
    // Both rows meet here: the release itself started the play, or Play did so afterwards from the
    // same position.
    QCOMPARE(m_device->log.last(), u"play from 6150"_s);
    checkPlaying(1);
    // The song ends and the next follows, also after a move while paused.
    m_device->finish();
    deliverNotices();
    checkPlaying(2);
}

void TestPlayerController::barShowsTruncatedPercent()
{
    addSongs({u"a"_s}, 120000);
    activate();
    // 59999 of 120000 is just under 50 percent. Rounding would show 50, so 49 proves that the
    // fraction is dropped.
    tickAt(59999);
    QCOMPARE(m_player->barPosition(), 49);
    QVERIFY(m_player->timer()->isActive());
}

// With the gap, every start asks the device for the pause before the song, then holds the
// dialog through it: the first song, the next, and a song the user picks alike.
void TestPlayerController::gapBeforeEverySongStart()
{
    m_songs->gap = true;
    // Writes the wait into the log of the device, so that its place among the device commands can
    // be compared.
    m_player->setGapWait([this](int ms) { m_device->log << u"hold %1"_s.arg(ms); });
    addSongs({u"a"_s, u"b"_s, u"c"_s}, 5000);
    activate();
    m_device->finish();
    deliverNotices();
    m_player->BitBtnPrevClick();
    deliverNotices();
    checkPlaying(1);
    const QString start = u"play from 0 after 1800|hold 1800"_s;
    // The filter drops the stop and close commands, which differ between a song that ended and one
    // that was switched away.
    QCOMPARE(m_device->log.filter(QRegularExpression(u"^(open|play|hold)"_s)).join(u'|'),
             QStringList({u"open /songs/a.wav"_s, start, u"open /songs/b.wav"_s, start, u"open /songs/a.wav"_s, start})
                 .join(u'|'));

    // The setting is read at each start, so turning it off takes effect with the next song.
    m_songs->gap = false;
    m_player->BitBtnNextClick();
    QCOMPARE(m_device->log.last(), u"play from 0"_s);
}

void TestPlayerController::openFailure_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("songNo");
    QTest::addColumn<int>("state");
    QTest::newRow("at the start") << u"start"_s << 1 << int(psIdle);
    QTest::newRow("at the advance") << u"advance"_s << 2 << int(psIdle);
    // A failed pick leaves psPlaying although nothing plays, while the other two rows end in
    // psIdle.
    QTest::newRow("at a pick") << u"pick"_s << 2 << int(psPlaying); // the state it had
}

// The open fails: the number shows the song that failed, nothing plays, the timer is off,
// and the notice of a play stopped on the way starts nothing.
void TestPlayerController::openFailure()
{
    QFETCH(QString, where);
    QFETCH(int, songNo);
    QFETCH(int, state);
    addSongs({u"a"_s, u"b"_s, u"c"_s}, 5000);
    // The first song fails in the row "at the start", the second in the other two.
    m_device->failToOpen(SongPath(where == u"start"_s ? u"a"_s : u"b"_s));
    QStringList labels;
    connect(m_player.get(), &PlayerController::labelChanged, this, [&](const QString &text) { labels << text; });
    activate();
    // The row "at the start" needs no step here, as the activation has already failed.
    if (where == u"advance"_s) {
        m_device->finish();
        deliverNotices();
    } else if (where == u"pick"_s) {
        run([this] { m_player->ComboBoxWavNameOnChange(1); });
    }
    QCOMPARE(m_errors, QStringList{u"cannot open /songs/%1.wav"_s.arg(where == u"start"_s ? u"a"_s : u"b"_s)});
    QCOMPARE(m_player->songNo(), songNo);
    QCOMPARE(labels.last(), u"%1/3"_s.arg(songNo));
    QCOMPARE(int(m_player->playState()), state);
    QVERIFY(!m_player->timer()->isActive());
    // In the row "at a pick" the first song was cut short, and its notice comes only after the
    // failed open.
    deliverNotices();
    QCOMPARE(m_device->mode(), Mode::NotReady);
    QVERIFY(!m_player->timer()->isActive());
    // Only the first song can have been played, and not even that one where it was the song that
    // failed.
    QCOMPARE(m_device->log.filter(u"play"_s).size(), where == u"start"_s ? 0 : 1);

    // The user goes on from there: the next song plays.
    m_player->BitBtnNextClick();
    deliverNotices();
    // Next counts from the song that failed: 1 leads to 2, and 2 leads to 3. This is why the list
    // has three songs.
    checkPlaying(songNo + 1);
    QCOMPARE(m_errors.size(), 1);
}

// Play, pause and a bar move with no song open fail, each leaving the state it had set.
void TestPlayerController::commandsWithNoSongOpenFail()
{
    addSongs({u"a"_s, u"b"_s}, 5000);
    m_device->failToOpen(SongPath(u"a"_s));
    activate();
    m_errors.clear();
    // Called without run, so the exception reaches the check. The state is set before the device
    // refuses, which is why psResumed remains.
    QVERIFY_THROWS_EXCEPTION(AppError, m_player->BitBtnPlayClick());
    QCOMPARE(m_player->playState(), psResumed);
    QVERIFY(!m_player->timer()->isActive());
    QVERIFY_THROWS_EXCEPTION(AppError, m_player->BitBtnPauseClick());
    QCOMPARE(m_player->playState(), psPaused);
    // The first scroll event asks nothing of the device, so it succeeds without an open song. Only
    // the release fails.
    m_player->ScrollBar1Scroll(PlayerController::scTrack, 0);
    QVERIFY_THROWS_EXCEPTION(AppError, m_player->ScrollBar1Scroll(PlayerController::scEndScroll, 50));
    QCOMPARE(m_player->playState(), psSeeking);
    QVERIFY(!m_player->timer()->isActive());
}

void TestPlayerController::outputFailureStopsAndWaits()
{
    addSongs({u"a"_s, u"b"_s, u"c"_s}, 5000);
    activate();
    tickAt(1000);
    m_device->breakOff(u"the sound server went away"_s);
    deliverNotices();
    QCOMPARE(m_errors, QStringList{u"the sound server went away"_s});
    QCOMPARE(m_player->playState(), psIdle);
    QCOMPARE(m_player->songNo(), 1);
    QVERIFY(!m_player->timer()->isActive());
    // A single open shows that the player did not take the break for the end of the song and move
    // on.
    QCOMPARE(m_device->log.filter(u"open"_s).size(), 1);

    // Play takes the song up where it broke off.
    m_player->BitBtnPlayClick();
    checkPlaying(1);
    // The file stayed open and kept its position, so playing goes on from 1000 without opening it
    // again.
    QCOMPARE(m_device->log.last(), u"play from 1000"_s);
    m_device->finish();
    deliverNotices();
    checkPlaying(2);
    QCOMPARE(m_errors.size(), 1);
}

// The song ends after the dialog was hidden: the second song is not started, and the player goes
// idle and closes the device.
void TestPlayerController::noNextSongOnceTheDialogIsGone()
{
    addSongs({u"a"_s, u"b"_s}, 5000);
    activate();
    m_player->setShown(false);
    m_device->finish();
    deliverNotices();
    QCOMPARE(m_player->playState(), psIdle);
    QCOMPARE(m_player->songNo(), 1);
    QCOMPARE(m_device->mode(), Mode::NotReady);
    QVERIFY(!m_player->timer()->isActive());
}

// Runs the tests on a QCoreApplication, so no display is needed, yet posted events and timers have
// the application object they rely on.
QTEST_GUILESS_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
