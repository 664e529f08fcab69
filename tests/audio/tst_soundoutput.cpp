// What a listener hears from the player, on the sound server the fixture runs (PulseAudio,
// or PipeWire's pulse server): the sink's monitor is recorded and the songs, each one tone
// loud from its first sample to its last, are found in the recording. Also the server
// killed and back, none at the first play, and the player closed at awkward moments.

#include "AppError.h"
#include "Application.h"
#include "AudioDevice_pulse.h"
#include "AudioMonitor.h"
#include "FakeServices.h"
#include "FixtureSoundServer.h"
#include "Forms.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "ToneWav.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 44100;

constexpr double StartMarkerHz = 1200;
constexpr double EndMarkerHz = 1600;
constexpr qint64 MarkerLengthMs = 200;

double Frequency(int song)
{
    return 400.0 + 200.0 * song; // tells the songs apart in the recording
}

// A song that starts and ends with a marker tone, its own tone between.
QByteArray MarkedSong(qint64 ms, double hz)
{
    QByteArray wav = ToneWav(ToneSpec{.milliseconds = ms, .frequency = hz, .amplitude = 0.7});
    const auto data = [](qint64 length, double toneHz) {
        return ToneWav(ToneSpec{.milliseconds = length, .frequency = toneHz, .amplitude = 0.7}).mid(44);
    };
    const QByteArray start = data(MarkerLengthMs, StartMarkerHz);
    const QByteArray end = data(MarkerLengthMs, EndMarkerHz);
    wav.replace(44, start.size(), start);
    wav.replace(wav.size() - end.size(), end.size(), end);
    return wav;
}

QString Describe(const QList<Sound> &sounds, const MonitorRecording &monitor)
{
    QStringList parts;
    for (const Sound &sound : sounds)
        parts << u"%1 Hz for %2 s at %3 ms"_s.arg(qRound(sound.crossingsPerSecond / 2))
                     .arg(sound.seconds(), 0, 'f', 3)
                     .arg(monitor.heardAtMs(sound.first));
    return parts.join(u", "_s);
}

} // namespace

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
    void songsAreHeardWhole_data();
    void songsAreHeardWhole();
    void pauseResumeAndSeekLandWhereTheBarShows();
    void serverKilledMidSong_data();
    void serverKilledMidSong();
    void closingReturnsAtOnce_data();
    void closingReturnsAtOnce();
    void lateAnswerReachesNothing();
    void cleanup();
    void cleanupTestCase();

private:
    void setSongs(const QList<qint64> &lengths);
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
    Form1->songs().clear();
    for (int i = 0; i < lengths.size(); ++i) {
        SongItem song;
        song.caption = u"song %1"_s.arg(i + 1);
        song.subItems[SongItem::PathSubItem] = m_folder.write(u"%1-%2.wav"_s.arg(i + 1).arg(lengths[i]),
                                                              MarkedSong(lengths[i], Frequency(i)));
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
    setSongs({3000, 3000, 3000});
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

void TestSoundOutput::songsAreHeardWhole_data()
{
    QTest::addColumn<bool>("gap");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QList<qint64>>("lengths");
    // What each song is heard for, in order.
    QTest::addColumn<QList<double>>("heard");
    QTest::addColumn<int>("recorderLatencyMs");

    const QList<qint64> threeSongs{1500, 1000, 2000};
    const QList<double> threeHeard{1.5, 1.0, 2.0};
    QTest::newRow("straight on") << false << false << threeSongs << threeHeard << 100;
    QTest::newRow("with the gap") << true << false << threeSongs << threeHeard << 100;
    // The gap does not grow with the latency the server falls back to when no song plays.
    QTest::newRow("with the gap, the server's latency long") << true << false << threeSongs << threeHeard << 500;
    // The first second, then the last second of each song.
    QTest::newRow("skip play") << true << true << QList<qint64>{4000, 4000} << QList<double>{2.0, 2.0} << 100;
}

// Every song from its first sample to its last, in order, 1.8 s apart with the gap and the
// first one soon after the player shows without it.
void TestSoundOutput::songsAreHeardWhole()
{
    QFETCH(bool, gap);
    QFETCH(bool, skip);
    QFETCH(QList<qint64>, lengths);
    QFETCH(QList<double>, heard);
    QFETCH(int, recorderLatencyMs);
    setSongs(lengths);
    Form3->ChkBoxSpace->setChecked(gap);
    Form1->PlayMenuShortSkipMode->setChecked(skip);

    MonitorRecording monitor(recorderLatencyMs);
    // PulseAudio's null sink, idle until the recorder came, has rendered up to 2 s of silence
    // ahead, and a stream asking a shorter latency cannot be mixed in before that has passed
    // (a sound card's sink can rewind its whole buffer). The player is shown once it has.
    QTest::qWait(2500);
    const qint64 shownAt = monitor.nowMs();
    Form5->show();
    QTRY_COMPARE_WITH_TIMEOUT(Form5->player().songNo(), int(lengths.size()), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_device->mode() == AudioDevice::Mode::Stopped, 15000);
    QTest::qWait(500);
    const QList<qint16> samples = monitor.stop();
    QVERIFY(m_errors.messages.isEmpty());
    if (!SONGLOFT_TIMES_SOUND)
        QSKIP("played through; heard and timed in the build users run");

    const QList<Sound> pieces = Sounds(samples);
    const QString what = Describe(pieces, monitor) + u"; shown at %1 ms"_s.arg(shownAt);
    qInfo().noquote() << QTest::currentDataTag() << what;
    // What is heard of each song. In skip play its two pieces are one song: the jump between
    // them is as silent as a new stream is slow to start, which may be not at all.
    struct SongHeard
    {
        Sound sound;
        double seconds = 0;
    };
    QList<SongHeard> songs;
    for (const Sound &piece : pieces) {
        if (skip && !songs.isEmpty() && piece.first - songs.last().sound.end < Rate / 2) {
            songs.last().sound.end = piece.end;
            songs.last().seconds += piece.seconds();
        } else {
            songs.append(SongHeard{piece, piece.seconds()});
        }
    }
    QCOMPARE(songs.size(), heard.size());
    for (int i = 0; i < songs.size(); ++i) {
        const Sound &sound = songs[i].sound;
        // In skip play, inside the first piece, which lasts at least a second.
        const qsizetype middle = skip ? sound.first + Rate / 2 : (sound.first + sound.end) / 2;
        const Heard body = Measure(samples.mid(middle - Rate / 20, Rate / 10));
        QVERIFY2(std::abs(body.crossingsPerSecond - 2 * Frequency(i)) < 30, qPrintable(what));
        // To the last sample. PulseAudio's null sink mixes a new stream into what its monitor
        // has already passed on, so the first tens of milliseconds may miss the recording: a
        // bare client's (paplay's) do as well.
        const double endMs = MarkerMs(samples, sound, EndMarkerHz, true);
        const double startMs = MarkerMs(samples, sound, StartMarkerHz, false);
        const QString markers =
            what + u"; song %1 starts with %2 ms, ends with %3 ms of marker"_s.arg(i + 1).arg(startMs).arg(endMs);
        QVERIFY2(std::abs(endMs - MarkerLengthMs) <= 10, qPrintable(markers));
        QVERIFY2(startMs >= MarkerLengthMs - 100 && startMs <= MarkerLengthMs + 10, qPrintable(markers));
        const double seconds = songs[i].seconds;
        // The jump comes at a tick of the player, and the recording may miss the start of
        // each piece as it misses a song's.
        if (skip)
            QVERIFY2(std::abs(seconds - heard[i]) <= 0.25, qPrintable(what));
        else
            QVERIFY2(seconds <= heard[i] + 0.01 && seconds >= heard[i] - 0.1, qPrintable(what));
    }
    // Where each song's first sample was heard, the part of its start marker the recording
    // missed counted back in.
    QList<qsizetype> firstHeard;
    for (const SongHeard &song : songs) {
        const double missedMs = MarkerLengthMs - MarkerMs(samples, song.sound, StartMarkerHz, false);
        firstHeard << song.sound.first - qsizetype(std::max(missedMs, 0.0) * Rate / 1000);
    }
    for (int i = 1; i < songs.size(); ++i) {
        const double silence = double(firstHeard[i] - songs[i - 1].sound.end) / Rate;
        qInfo().noquote() << u"%1 s of silence before song %2"_s.arg(silence, 0, 'f', 3).arg(i + 1);
        const QString silenceText = what + u"; %1 s of silence before song %2"_s.arg(silence).arg(i + 1);
        if (gap)
            QVERIFY2(std::abs(silence - 1.8) <= 0.1, qPrintable(silenceText));
        else
            QVERIFY2(silence <= 0.3, qPrintable(silenceText));
    }
    if (!gap) {
        const qint64 firstSoundMs = monitor.heardAtMs(firstHeard.first()) - shownAt;
        const QString firstSound = u"first sound %1 ms after showing"_s.arg(firstSoundMs);
        qInfo().noquote() << firstSound;
        QVERIFY2(firstSoundMs <= 300, qPrintable(what + u"; "_s + firstSound));
    }
}

// The bar shows where the sound is: paused, resumed and moved, the sound goes on from there.
void TestSoundOutput::pauseResumeAndSeekLandWhereTheBarShows()
{
    // One song of tones 100 ms long rising in steps of 40 Hz: its pitch tells where it is.
    constexpr qint64 Steps = 40;
    QByteArray wav;
    {
        QByteArray data;
        for (qint64 step = 0; step < Steps; ++step) {
            const QByteArray tone = ToneWav(ToneSpec{.milliseconds = 100, .frequency = 300.0 + 40.0 * step});
            data += tone.mid(44);
        }
        wav = ToneWav(ToneSpec{.milliseconds = 100 * Steps});
        wav.replace(44, data.size(), data);
    }
    Form1->songs().clear();
    SongItem song;
    song.caption = u"steps"_s;
    song.subItems[SongItem::PathSubItem] = m_folder.write(u"steps.wav"_s, wav);
    Form1->songs().append(song);
    // The step playing in the 10 ms from `first`.
    const auto stepAt = [](const QList<qint16> &samples, qsizetype first) {
        const Heard h = Measure(samples.mid(first, Rate / 100));
        return (h.crossingsPerSecond / 2 - 300.0) / 40.0;
    };

    MonitorRecording monitor;
    QTest::qWait(300);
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
    const int pausedBar = Form5->ScrollBar1->value();
    QTest::qWait(400); // paused: the position holds, the bar shows the last tick (200 ms)
    const qint64 pausedAt = m_device->position();
    QVERIFY2(std::abs(pausedAt - pausedBar * 4000 / 100) <= 250, qPrintable(u"%1 %2"_s.arg(pausedAt).arg(pausedBar)));
    handle([] { Form5->BitBtnPlayClick(); });
    QTest::qWait(600);
    handle([] {
        Form5->ScrollBar1Scroll(PlayerController::scTrack);
        Form5->ScrollBar1->setValue(75);
        Form5->ScrollBar1Scroll(PlayerController::scEndScroll);
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_device->mode() == AudioDevice::Mode::Stopped, 5000);
    QTest::qWait(300);
    const QList<qint16> samples = monitor.stop();
    if (!SONGLOFT_TIMES_SOUND)
        QSKIP("played through; heard and timed in the build users run");

    // The pause is the one long silence; the move, the one jump of the pitch by steps.
    const QList<Sound> sounds = Sounds(samples, 200);
    const QString what = Describe(sounds, monitor) + u"; paused at %1 ms"_s.arg(pausedAt);
    QVERIFY2(sounds.size() == 2, qPrintable(what));
    const double resumedStep = stepAt(samples, sounds[1].first + Rate / 100);
    // The bar's tick and a null sink's late start: within 250 ms.
    QVERIFY2(std::abs(resumedStep - double(pausedAt) / 100) <= 2.5,
             qPrintable(what + u"; resumed at step %1"_s.arg(resumedStep)));
    double movedStep = -1;
    for (qsizetype at = sounds[1].first + Rate / 100; at + 2 * Rate / 100 < sounds[1].end; at += Rate / 200) {
        const qsizetype next = at + Rate / 50;
        if (stepAt(samples, next) - stepAt(samples, at) > 5) {
            movedStep = stepAt(samples, next + Rate / 100);
            break;
        }
    }
    // A move starts a new stream: the same 250 ms as the resume.
    QVERIFY2(std::abs(movedStep - 30) <= 2.5, qPrintable(what + u"; moved to step %1"_s.arg(movedStep)));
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
    setSongs({3000, 3000, 3000});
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
    setSongs({150});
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

int main(int argc, char **argv)
{
    FixtureSoundServer server;
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestSoundOutput test(server, errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundoutput.moc"
