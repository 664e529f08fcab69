// The player when its sound server is not there at the first play, or goes away and comes
// back, soon or long after: the loss is shown once and the player waits; once the server is
// back, the next showing plays again from the first song. The test runs a PulseAudio daemon
// of its own, so it can start it late and stop it by its PID.

#include "Application.h"
#include "AudioDevice_qtmultimedia.h"
#include "FakeServices.h"
#include "Forms.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "ToneWav.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCheckBox>
#include <QLabel>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// A PulseAudio daemon with a null sink, its socket in a folder of its own.
class SoundServer
{
public:
    explicit SoundServer(const QString &folder)
        : m_folder(folder)
    {
    }
    ~SoundServer() { kill(); }
    bool isRunning() const { return m_daemon.state() != QProcess::NotRunning; }
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    QString socket() const { return m_folder + u"/native"_s; }

    // Points this process's sound output at the daemon; before the first use of sound.
    void direct() const
    {
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket()));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_folder));
        qputenv("PULSE_STATE_PATH", QFile::encodeName(m_folder + u"/state"_s));
    }

    bool start()
    {
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(u"pulseaudio"_s,
                       {u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--use-pid-file=no"_s,
                        u"--load=module-native-protocol-unix auth-anonymous=1 socket=%1"_s.arg(socket()),
                        u"--load=module-null-sink sink_name=songloft_lost"_s, u"--load=module-always-sink"_s});
        if (!m_daemon.waitForStarted())
            return false;
        for (int i = 0; i < 100; ++i) {
            if (QProcess::execute(u"pactl"_s, {u"set-default-sink"_s, u"songloft_lost"_s}) == 0)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Stops the daemon by its PID, as a crash or a restart of the desktop's server does.
    void kill()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_daemon.processId()), SIGKILL);
        m_daemon.waitForFinished();
    }

private:
    QString m_folder;
    QProcess m_daemon;
};

// Qt's sound engine finds a server that came back soon on a schedule of its own (it tries
// again once, a few seconds after the loss); until then no output of this process can start.
bool OutputStartsAgain()
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    for (int i = 0; i < 100; ++i) {
        QAudioSink probe(QMediaDevices::defaultAudioOutput(), format);
        const QIODevice *feed = probe.start();
        const bool started = feed && probe.error() == QAudio::NoError && probe.state() != QAudio::StoppedState;
        probe.stop();
        if (started)
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

class TestLostSoundServer : public QObject
{
    Q_OBJECT

public:
    TestLostSoundServer(SoundServer &server, RecordedErrors &errors)
        : m_server(server)
        , m_errors(errors)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void serverAbsentAtTheFirstPlay();
    void cleanupTestCase();
    void lossIsShownOnceAndTheNextShowingPlays_data();
    void lossIsShownOnceAndTheNextShowingPlays();

private:
    void checkPlayingFromTheFirstSong();
    void checkWaitingAtTheFirstSong(int messages);

    SoundServer &m_server;
    RecordedErrors &m_errors;
    WavFolder m_songs;
    FakeServices m_fakes;
    std::unique_ptr<QtAudioDevice> m_device;
};

void TestLostSoundServer::initTestCase()
{
    m_device = std::make_unique<QtAudioDevice>();
    Services services = m_fakes.services();
    services.audio = m_device.get();
    CreateForms(services);
    Form3->ChkBoxSpace->setChecked(false);
    for (const double hz : {440.0, 660.0, 880.0}) {
        SongItem song;
        song.caption = u"%1 Hz"_s.arg(hz);
        song.subItems[SongItem::PathSubItem] = m_songs.write(song.caption + u".wav"_s,
                                                             ToneWav(ToneSpec{.milliseconds = 4000, .frequency = hz}));
        Form1->songs().append(song);
    }
}

void TestLostSoundServer::cleanupTestCase()
{
    DestroyForms();
    m_device.reset();
}

void TestLostSoundServer::checkPlayingFromTheFirstSong()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_device->mode(), AudioDevice::Mode::Playing, 10000);
    QCOMPARE(Form5->Label1->text(), u"1/3"_s);
    QCOMPARE(Form5->FSongNo, 1);
    // The sound really goes out: the server takes it as it plays.
    QTRY_VERIFY_WITH_TIMEOUT(m_device->position() >= 1000, 10000);
    QCOMPARE(Form5->FSongNo, 1);
}

// The player waits: no race through the other songs, no message beyond the one expected.
void TestLostSoundServer::checkWaitingAtTheFirstSong(int messages)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_errors.messages.size(), messages, 10000);
    QTest::qWait(2000);
    QCOMPARE(m_errors.messages.size(), messages);
    QCOMPARE(Form5->Label1->text(), u"1/3"_s);
    QCOMPARE(Form5->FSongNo, 1);
    QCOMPARE(Form5->FPlayState, psIdle);
    QVERIFY(m_device->mode() != AudioDevice::Mode::Playing);
}

// Qt's engines look for a server once, on their first use: not while none is there.
void TestLostSoundServer::serverAbsentAtTheFirstPlay()
{
    Form5->show();
    checkWaitingAtTheFirstSong(1);
    QVERIFY2(m_errors.messages.constFirst().contains(u"サウンドサーバーも見つかりません"_s),
             qPrintable(m_errors.messages.constFirst()));
    Form5->Button1Click();

    QVERIFY2(m_server.start(), "the test's own PulseAudio daemon did not come up");
    Form5->show();
    checkPlayingFromTheFirstSong();
    QCOMPARE(m_errors.messages.size(), 1);
    Form5->Button1Click();
}

void TestLostSoundServer::lossIsShownOnceAndTheNextShowingPlays_data()
{
    QTest::addColumn<bool>("lostWhilePlaying");
    QTest::addColumn<int>("awayMs");
    QTest::addColumn<bool>("playedWhileAway");

    // Qt's engine finds this one by itself.
    QTest::newRow("back at once") << true << 0 << false;
    // Longer than the engine looks for it: the player has to ask it to look again.
    QTest::newRow("back after the engine gave up") << true << 6000 << false;
    QTest::newRow("played while away, then back") << true << 6000 << true;
    QTest::newRow("lost while the player was closed") << false << 6000 << false;
}

void TestLostSoundServer::lossIsShownOnceAndTheNextShowingPlays()
{
    QFETCH(const bool, lostWhilePlaying);
    QFETCH(const int, awayMs);
    QFETCH(const bool, playedWhileAway);
    if (!m_server.isRunning())
        QVERIFY2(m_server.start(), "the test's own PulseAudio daemon did not come up");
    m_errors.messages.clear();
    Form5->show();
    checkPlayingFromTheFirstSong();
    if (QTest::currentTestFailed())
        return;

    int messages = 0;
    if (lostWhilePlaying) {
        m_server.kill();
        checkWaitingAtTheFirstSong(++messages);
        Form5->Button1Click();
    } else {
        Form5->Button1Click();
        m_server.kill();
    }
    QTest::qWait(awayMs);
    if (playedWhileAway) {
        Form5->show();
        checkWaitingAtTheFirstSong(++messages);
        Form5->Button1Click();
    }

    QVERIFY2(m_server.start(), "the test's own PulseAudio daemon did not come back");
    if (awayMs == 0)
        QVERIFY2(OutputStartsAgain(), "Qt's sound engine did not find the server again");
    Form5->show();
    checkPlayingFromTheFirstSong();
    QCOMPARE(m_errors.messages.size(), messages);
    Form5->Button1Click();
}

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    SoundServer server(folder.path());
    server.direct();
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestLostSoundServer test(server, errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lostsoundserver.moc"
