// What a listener hears from the player, on the sound server the fixture runs (PulseAudio,
// or PipeWire's pulse server): the sink's monitor, which keeps every sample, is recorded, and
// the songs, whose every frame names its song and its place, are traced frame by frame: the
// joins, the gap, the skip jump, a pause and a move of the bar, to the sample. Also the
// server killed and back, none at the first play, and the player closed at awkward moments.

#include "AppError.h"
#include "Application.h"
#include "AudioDevice_pulse.h"
#include "AudioMonitor.h"
#include "FakeServices.h"
#include "FixtureSoundServer.h"
#include "Forms.h"
#include "IdentityWav.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "ToneWav.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;

constexpr qint64 GapFrames = 79380; // 1.8 s
// The tolerance of the gap: 10 ms.
constexpr qint64 GapSlack = 441;

struct PlannedSong
{
    qint64 frames = 0;
    IdentityEncoding encoding = IdentityEncoding::Pcm16;
};

QList<PlannedSong> Songs16(const QList<qint64> &frames)
{
    QList<PlannedSong> songs;
    for (const qint64 f : frames)
        songs << PlannedSong{f};
    return songs;
}

qint64 FramesOfMs(qint64 ms)
{
    return ms * Rate / 1000;
}

qint64 MsOfFrames(qint64 frames)
{
    return frames * 1000 / Rate;
}

} // namespace

Q_DECLARE_METATYPE(PlannedSong)

class TestSoundOutput : public QObject
{
    Q_OBJECT

public:
    TestSoundOutput(FixtureSoundServer &server, RecordedErrors &errors)
        : m_server(server)
        , m_errors(errors)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void noServerAtTheFirstPlay();
    void songsJoinAsOnTheDisc_data();
    void songsJoinAsOnTheDisc();
    void pauseResumeAndSeekLandToTheSample();
    void pickingAnotherSongCutsTheOldOneAtOnce();
    void serverKilledMidSong_data();
    void serverKilledMidSong();
    void closingReturnsAtOnce_data();
    void closingReturnsAtOnce();
    void lateAnswerReachesNothing();
    void oneNoticeWhenTheServerGoes_data();
    void oneNoticeWhenTheServerGoes();
    void cleanup();
    void cleanupTestCase();

private:
    void setSongs(const QList<qint64> &lengths);
    void setSongs(const QList<PlannedSong> &songs);
    void checkPlayingTheFirstSong();
    void checkWaitingAtTheFirstSong(int messages);
    QString playerReport() const;

    FixtureSoundServer &m_server;
    RecordedErrors &m_errors;
    WavFolder m_folder;
    FakeServices m_fakes;
    std::unique_ptr<PulseAudioDevice> m_device;
};

void TestSoundOutput::initTestCase()
{
    m_device = std::make_unique<PulseAudioDevice>();
    Services services = m_fakes.services();
    services.audio = m_device.get();
    CreateForms(services);
    Form3->TrackBarBegin->setValue(1);
    Form3->TrackBarEnd->setValue(1);
}

// Each case starts from the player's plainest settings, whichever cases ran before it.
void TestSoundOutput::init()
{
    m_errors.messages.clear();
    Form3->ChkBoxSpace->setChecked(false);
    Form1->PlayMenuShortSkipMode->setChecked(false);
}

void TestSoundOutput::cleanup()
{
    Form5->Button1Click();
    // A case that failed half-way leaves the server as the next one expects it.
    m_server.thaw();
    if (!m_server.isRunning())
        QVERIFY2(m_server.start(), "the sound server did not come back");
}

void TestSoundOutput::cleanupTestCase()
{
    DestroyForms();
    m_device.reset();
}

void TestSoundOutput::setSongs(const QList<qint64> &lengths)
{
    QList<PlannedSong> songs;
    for (const qint64 ms : lengths)
        songs << PlannedSong{FramesOfMs(ms)};
    setSongs(songs);
}

void TestSoundOutput::setSongs(const QList<PlannedSong> &songs)
{
    Form1->songs().clear();
    for (int i = 0; i < songs.size(); ++i) {
        SongItem song;
        song.caption = u"song %1"_s.arg(i + 1);
        song.subItems[SongItem::PathSubItem] = m_folder.write(u"%1-%2.wav"_s.arg(i + 1).arg(songs[i].frames),
                                                              IdentityWav(i, songs[i].frames, songs[i].encoding));
        Form1->songs().append(song);
    }
}

void TestSoundOutput::checkPlayingTheFirstSong()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_device->mode(), AudioDevice::Mode::Playing, 10000);
    QCOMPARE(Form5->Label1->text(), u"1/3"_s);
    // The sound really goes out: the server takes it as it plays.
    QTRY_VERIFY_WITH_TIMEOUT(m_device->position() >= 500, 10000);
    QCOMPARE(Form5->player().songNo(), 1);
}

// What a failure needs to tell a fault of the player from a server that went away.
QString TestSoundOutput::playerReport() const
{
    return u"device mode %1, player state %2, server %3, messages: %4\nthe server's log ends:\n%5"_s.arg(
        QString::number(int(m_device->mode())), QString::number(int(Form5->player().playState())),
        m_server.isRunning() ? u"running"_s : u"gone"_s, m_errors.messages.join(u" | "), m_server.logTail());
}

// The player waits: no race through the other songs, no message beyond the one expected.
void TestSoundOutput::checkWaitingAtTheFirstSong(int messages)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_errors.messages.size(), messages, 10000);
    QTest::qWait(1000);
    QCOMPARE(m_errors.messages.size(), messages);
    QCOMPARE(Form5->Label1->text(), u"1/3"_s);
    QCOMPARE(Form5->player().songNo(), 1);
    QCOMPARE(Form5->player().playState(), psIdle);
    QVERIFY(m_device->mode() != AudioDevice::Mode::Playing);
}

// The first play of this process finds no server; once one is there, the next showing plays.
void TestSoundOutput::noServerAtTheFirstPlay()
{
    setSongs(QList<qint64>{3000, 3000, 3000});
    m_server.kill();
    Form5->show();
    checkWaitingAtTheFirstSong(1);
    QCOMPARE(m_errors.messages.constFirst(),
             u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s);
    Form5->Button1Click();

    QVERIFY2(m_server.start(), "the sound server did not come back");
    Form5->show();
    checkPlayingTheFirstSong();
    QCOMPARE(m_errors.messages.size(), 1);
}

void TestSoundOutput::songsJoinAsOnTheDisc_data()
{
    QTest::addColumn<bool>("gap");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QList<PlannedSong>>("songs");
    QTest::addColumn<int>("recorderLatencyMs");

    // Lengths off whole CD frames (588 samples) and off whole milliseconds.
    const QList<PlannedSong> three = Songs16({66151, 44687, 88501});
    QTest::newRow("straight on") << false << false << three << 100;
    QTest::newRow("with the gap") << true << false << three << 100;
    // The gap does not grow with the latency the server falls back to when no song plays.
    QTest::newRow("with the gap, the server's latency long") << true << false << three << 500;
    // The first second, then the last second of each song.
    QTest::newRow("skip play") << false << true << Songs16({176413, 176789}) << 100;
    using E = IdentityEncoding;
    QList<PlannedSong> encodings;
    for (const E encoding :
         {E::Pcm8, E::Pcm16, E::Pcm24, E::Pcm32, E::Float32, E::Extensible16, E::Extensible24, E::Pcm8})
        encodings << PlannedSong{26461 + 17 * encodings.size(), encoding};
    QTest::newRow("every encoding") << false << false << encodings << 100;
}

// Every song from its first sample to its last, in order: song into song with nothing lost
// or put in between, or 1.8 s apart with the gap, to 10 ms; in skip play the jump inside a
// song as seamless as the joins; silence before the first song and after the last, and the
// first sound soon after the player shows.
void TestSoundOutput::songsJoinAsOnTheDisc()
{
    QFETCH(bool, gap);
    QFETCH(bool, skip);
    QFETCH(QList<PlannedSong>, songs);
    QFETCH(int, recorderLatencyMs);
    setSongs(songs);
    Form3->ChkBoxSpace->setChecked(gap);
    Form1->PlayMenuShortSkipMode->setChecked(skip);

    MonitorRecording monitor(recorderLatencyMs, 2);
    // PulseAudio's null sink, idle until the recorder came, has rendered up to 2 s of silence
    // ahead, which a new stream waits behind (a sound card's sink rewinds it). The player is
    // shown once it has passed.
    QTest::qWait(2500);
    const qint64 shownAt = monitor.nowMs();
    Form5->show();
    QTRY_COMPARE_WITH_TIMEOUT(Form5->player().songNo(), int(songs.size()), 40000);
    QTRY_VERIFY_WITH_TIMEOUT(m_device->mode() == AudioDevice::Mode::Stopped, 15000);
    QTest::qWait(800); // the last song's end, written ahead, is still to be heard
    const QList<qint16> samples = monitor.stop();
    QVERIFY2(m_errors.messages.isEmpty(), qPrintable(m_errors.messages.join(u", "_s)));
    if (!SONGLOFT_TIMES_SOUND)
        QSKIP("played through; heard and timed in the build users run");

    const QList<TracePiece> all = Trace(samples);
    const QList<TracePiece> heard = Inner(all);
    const QString what = Describe(heard);
    qInfo().noquote() << QTest::currentDataTag() << what;
    QVERIFY2(all.size() >= heard.size() + 2, qPrintable(u"no silence before and after: "_s + Describe(all)));
    using K = TracePiece::Kind;
    qsizetype at = 0;
    for (int song = 0; song < songs.size(); ++song) {
        const qint64 frames = songs[song].frames;
        const bool coarse = songs[song].encoding == IdentityEncoding::Pcm8;
        if (song > 0) {
            QVERIFY2(at < heard.size(), qPrintable(what));
            if (gap) {
                const TracePiece &silence = heard[at++];
                QVERIFY2(silence.kind == K::Silence && std::abs(silence.frames - GapFrames) <= GapSlack,
                         qPrintable(u"before song %1: %2"_s.arg(song).arg(what)));
            }
        }
        QVERIFY2(at < heard.size(), qPrintable(what));
        const TracePiece &piece = heard[at++];
        const QString where = u"song %1 in %2"_s.arg(song).arg(what);
        QVERIFY2(piece.kind == K::Song && piece.song == song && piece.first == 0, qPrintable(where));
        if (!skip) {
            QVERIFY2(coarse ? piece.frames == frames : piece.last == frames - 1 && piece.frames == frames,
                     qPrintable(where));
            continue;
        }
        // The jump comes at the first tick of the player from the skip's begin on (the
        // position, by the server's clock, to within 10 ms), and lands where the skip's end is.
        QVERIFY2(piece.last >= Rate - GapSlack && piece.last <= Rate + FramesOfMs(500), qPrintable(where));
        QVERIFY2(at < heard.size(), qPrintable(what));
        const TracePiece &rest = heard[at++];
        QVERIFY2(rest.kind == K::Song && rest.song == song && rest.first == FramesOfMs(MsOfFrames(frames) - 1000)
                     && rest.last == frames - 1,
                 qPrintable(where));
    }
    QVERIFY2(at == heard.size(), qPrintable(u"more than the songs: "_s + what));
    if (!gap) {
        const qsizetype firstFrame = all.first().kind == K::Silence ? all.first().frames : 0;
        const qint64 firstSoundMs = monitor.heardAtMs(firstFrame) - shownAt;
        qInfo().noquote() << u"first sound %1 ms after showing"_s.arg(firstSoundMs);
        QVERIFY2(firstSoundMs <= 300, qPrintable(u"first sound %1 ms after showing"_s.arg(firstSoundMs)));
    }
}

// Paused, the device says the frame where the sound stopped, and the sound goes on from the
// very next one; the bar let go at 75 % jumps there with no silence between.
void TestSoundOutput::pauseResumeAndSeekLandToTheSample()
{
    constexpr qint64 Frames = 176400; // 4 s
    setSongs(QList<PlannedSong>{PlannedSong{Frames}});
    MonitorRecording monitor(100, 2);
    QTest::qWait(2500);
    Form5->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_device->mode(), AudioDevice::Mode::Playing, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_device->position() >= 1000, 5000);
    const auto handle = [](auto &&step) {
        try {
            step();
        } catch (const AppError &error) {
            QFAIL(qPrintable(error.message()));
        }
    };
    handle([] { Form5->BitBtnPauseClick(); });
    QTest::qWait(400);
    const qint64 pausedAt = m_device->position();
    handle([] { Form5->BitBtnPlayClick(); });
    QTest::qWait(600);
    handle([] { Form5->ScrollBar1->setValue(75); }); // a whole move, as a screen reader makes it
    QTRY_VERIFY_WITH_TIMEOUT(m_device->mode() == AudioDevice::Mode::Stopped, 5000);
    QTest::qWait(800);
    const QList<qint16> samples = monitor.stop();
    if (!SONGLOFT_TIMES_SOUND)
        QSKIP("played through; heard and timed in the build users run");

    const QList<TracePiece> heard = Inner(Trace(samples));
    const QString what = Describe(heard) + u"; paused at %1 ms"_s.arg(pausedAt);
    qInfo().noquote() << what;
    using K = TracePiece::Kind;
    QVERIFY2(heard.size() == 4 && heard[0].kind == K::Song && heard[1].kind == K::Silence && heard[2].kind == K::Song
                 && heard[3].kind == K::Song,
             qPrintable(what));
    QVERIFY2(heard[0].first == 0 && heard[2].first == heard[0].last + 1, qPrintable(what));
    // Where the sound stopped, to within 10 ms.
    QVERIFY2(std::abs(FramesOfMs(pausedAt) - heard[2].first) <= GapSlack, qPrintable(what));
    const qint64 lengthMs = MsOfFrames(Frames);
    QVERIFY2(heard[3].first == FramesOfMs(lengthMs / 100 * 75) && heard[3].last == Frames - 1, qPrintable(what));
}

// Next in the middle of a song: the old song stops where it was heard when the button was
// pressed, and the next starts soon after, from its first frame.
void TestSoundOutput::pickingAnotherSongCutsTheOldOneAtOnce()
{
    setSongs(QList<PlannedSong>{PlannedSong{FramesOfMs(4000)}, PlannedSong{FramesOfMs(1500)}});
    MonitorRecording monitor(100, 2);
    QTest::qWait(2500);
    Form5->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_device->position() >= 1200, 5000);
    const qint64 pickedAt = m_device->position();
    Form5->BitBtnNextClick();
    QTRY_VERIFY_WITH_TIMEOUT(Form5->player().songNo() == 2 && m_device->mode() == AudioDevice::Mode::Stopped, 10000);
    QTest::qWait(800);
    const QList<qint16> samples = monitor.stop();
    QVERIFY2(m_errors.messages.isEmpty(), qPrintable(m_errors.messages.join(u", "_s)));
    if (!SONGLOFT_TIMES_SOUND)
        QSKIP("played through; heard and timed in the build users run");

    QList<TracePiece> heard = Inner(Trace(samples));
    const QString what = Describe(heard) + u"; picked at %1 ms"_s.arg(pickedAt);
    qInfo().noquote() << what;
    using K = TracePiece::Kind;
    // Between the two, as little silence as a new start takes, if any.
    qint64 silence = 0;
    if (heard.size() == 3 && heard[1].kind == K::Silence)
        silence = heard.takeAt(1).frames;
    QVERIFY2(heard.size() == 2 && heard[0].kind == K::Song && heard[0].song == 0 && heard[1].kind == K::Song
                 && heard[1].song == 1 && heard[1].first == 0 && heard[1].last == FramesOfMs(1500) - 1,
             qPrintable(what));
    const qint64 lateMs = MsOfFrames(heard[0].last) - pickedAt;
    QVERIFY2(lateMs >= -10 && lateMs <= 50, qPrintable(what));
    QVERIFY2(MsOfFrames(silence) <= 50, qPrintable(what));
}

void TestSoundOutput::serverKilledMidSong_data()
{
    QTest::addColumn<bool>("lostWhilePlaying");
    QTest::addColumn<int>("awayMs");
    QTest::addColumn<bool>("playedWhileAway");
    QTest::newRow("back after 1 s") << true << 1000 << false;
    QTest::newRow("back after 10 s") << true << 10000 << false;
    QTest::newRow("played while away, then back") << true << 1000 << true;
    QTest::newRow("lost while the player was closed") << false << 1000 << false;
}

// One message, the player waiting at the song it was at; once the server is back, the
// next showing plays.
void TestSoundOutput::serverKilledMidSong()
{
    QFETCH(bool, lostWhilePlaying);
    QFETCH(int, awayMs);
    QFETCH(bool, playedWhileAway);
    const QString lost = u"音声の出力が止まりました: 出力先かサウンドサーバーがなくなりました"_s;
    const QString absent = u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s;
    setSongs(QList<qint64>{3000, 3000, 3000});
    Form5->show();
    checkPlayingTheFirstSong();
    QStringList expected;
    if (lostWhilePlaying) {
        m_server.kill();
        expected << lost;
        checkWaitingAtTheFirstSong(1);
    } else {
        Form5->Button1Click();
        m_server.kill();
    }
    Form5->Button1Click();
    QTest::qWait(awayMs);
    if (playedWhileAway) {
        Form5->show();
        expected << absent;
        checkWaitingAtTheFirstSong(2);
        Form5->Button1Click();
    }
    QVERIFY2(m_server.start(), "the sound server did not come back");
    Form5->show();
    checkPlayingTheFirstSong();
    QCOMPARE(m_errors.messages, expected);
}

void TestSoundOutput::closingReturnsAtOnce_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("while paused") << true;
    QTest::newRow("as the song ends") << false;
}

// Closing never waits on the server, whatever it has yet to answer; a hundred times over.
void TestSoundOutput::closingReturnsAtOnce()
{
    QFETCH(bool, paused);
    setSongs(QList<qint64>{150});
    QElapsedTimer slowest;
    qint64 slowestMs = 0;
    for (int i = 0; i < 100; ++i) {
        Form5->show();
        if (!QTest::qWaitFor([this] { return m_device->mode() == AudioDevice::Mode::Playing; }, 5000))
            QFAIL(qPrintable(u"showing %1 never played: %2"_s.arg(i + 1).arg(playerReport())));
        if (paused) {
            QTest::qWait(20);
            Form5->BitBtnPauseClick();
        } else {
            // Around the end of the song: before, during and after its drain.
            QTest::qWait(100 + i % 10 * 10);
        }
        slowest.start();
        Form5->Button1Click();
        slowestMs = std::max(slowestMs, slowest.elapsed());
    }
    QTest::qWait(300);
    QVERIFY2(slowestMs < 100, qPrintable(u"closing took %1 ms"_s.arg(slowestMs)));
    QVERIFY(m_errors.messages.isEmpty());
}

// A server that answers late, after the device that asked is gone: the stream's drain is
// asked, the server frozen, the device closed and deleted, then the server answers.
void TestSoundOutput::lateAnswerReachesNothing()
{
    // A server of its own: PipeWire 0.3.65's pulse server, restarted by the cases before on a
    // loaded machine, was seen to wedge its data loop ("queue full") and answer nobody again.
    m_server.kill();
    QVERIFY2(m_server.start(), "the sound server did not come back");
    const QString path = m_folder.write(u"late.wav"_s, ToneWav(ToneSpec{.milliseconds = 200}));
    for (int i = 0; i < 5; ++i) {
        auto device = std::make_unique<PulseAudioDevice>();
        QSignalSpy notices(device.get(), &AudioDevice::notify);
        device->open(path);
        device->play();
        QTest::qWait(120 + 15 * i); // the whole song is with the server: its drain is asked
        m_server.freeze();
        QElapsedTimer clock;
        clock.start();
        device->close();
        device.reset();
        QVERIFY(clock.elapsed() < 100);
        m_server.thaw();
        QTest::qWait(300);
    }
    // The server answers the next device as ever, however busy the machine.
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(path);
    device.play();
    QVERIFY(notices.wait(15000));
    QCOMPARE(notices.first().first().value<AudioDevice::Notice>(), AudioDevice::Notice::Successful);
}

void TestSoundOutput::oneNoticeWhenTheServerGoes_data()
{
    QTest::addColumn<int>("killAfterMs");
    // A song of 600 ms, its end written some 200 ms before it is heard.
    QTest::newRow("mid song") << 150;
    QTest::newRow("as its end is written") << 400;
    QTest::newRow("while its end is still to be heard") << 500;
    QTest::newRow("once it was heard whole") << 900;
}

// A play gives its one notice whenever its server is stopped by its PID: before its end was
// written, while its last samples were still to be heard, or after.
void TestSoundOutput::oneNoticeWhenTheServerGoes()
{
    QFETCH(int, killAfterMs);
    const QString path = m_folder.write(u"short.wav"_s, IdentityWav(0, FramesOfMs(600)));
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(path);
    QTest::qWait(200);
    const quint64 play = device.play();
    QTest::qWait(killAfterMs);
    m_server.kill();
    QTest::qWait(1500);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(1).toULongLong(), play);
    device.close();
}

int main(int argc, char **argv)
{
    FixtureSoundServer server;
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestSoundOutput test(server, errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundoutput.moc"
