// The wave-audio device on real sound output: the null sink of the fixture's sound server.

#include "AppError.h"
#include "AudioDevice_pulse.h"
#include "AudioMonitor.h"
#include "PathCodec.h"
#include "SlowFolder.h"
#include "SpecialFiles.h"
#include "ToneWav.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

using Notice = AudioDevice::Notice;

class TestAudioDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsToTheEndWithOneNotice();
    void cutShortGivesOneNoticeAfterTheCommand_data();
    void cutShortGivesOneNoticeAfterTheCommand();
    void positionFollowsRealTime();
    void pauseHoldsThePosition();
    void pausedAsItsEndCameIn();
    void soundComesOut_data();
    void soundComesOut();
    void refusesWhatItCannotPlay_data();
    void refusesWhatItCannotPlay();
    void commandsNeedAnOpenSong();
    void fifoIsRefusedAtOnce();
    void namesInAnyBytesPlay();
    void answersWhileTheDiskIsSlow();
    void closedWhileItsFileIsRead();

private:
    QString tone(const QString &name, const ToneSpec &spec = {});
    WavFolder m_folder;
};

QString TestAudioDevice::tone(const QString &name, const ToneSpec &spec)
{
    return m_folder.write(name, ToneWav(spec));
}

void TestAudioDevice::playsToTheEndWithOneNotice()
{
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(u"one.wav"_s));
    QCOMPARE(device.length(), 1000);
    QCOMPARE(device.mode(), AudioDevice::Mode::Stopped);
    device.play();
    QCOMPARE(device.mode(), AudioDevice::Mode::Playing);
    QCOMPARE(notices.size(), 0);
    QVERIFY(notices.wait(5000));
    QCOMPARE(notices.first().first().value<Notice>(), Notice::Successful);
    QCOMPARE(device.mode(), AudioDevice::Mode::Stopped);
    QCOMPARE(device.position(), 1000);
    QTest::qWait(300);
    QCOMPARE(notices.size(), 1);

    // Play at the end starts again from the start.
    device.play();
    QTRY_VERIFY(device.position() > 0);
    QVERIFY(device.position() < 1000);
    device.close();
}

void TestAudioDevice::cutShortGivesOneNoticeAfterTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Notice>("notice");
    QTest::newRow("seek") << u"seek"_s << Notice::Aborted;
    QTest::newRow("stop") << u"stop"_s << Notice::Aborted;
    QTest::newRow("close") << u"close"_s << Notice::Aborted;
    QTest::newRow("new play") << u"play"_s << Notice::Superseded;
    QTest::newRow("play while paused") << u"pause play"_s << Notice::Superseded;
}

void TestAudioDevice::cutShortGivesOneNoticeAfterTheCommand()
{
    QFETCH(QString, command);
    QFETCH(Notice, notice);
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(u"cut.wav"_s, ToneSpec{.milliseconds = 3000}));
    const quint64 cut = device.play();
    QTest::qWait(300);
    for (const QString &step : command.split(u' ')) {
        if (step == u"seek"_s)
            device.seek(2000);
        else if (step == u"stop"_s)
            device.stop();
        else if (step == u"close"_s)
            device.close();
        else if (step == u"pause"_s)
            device.pause();
        else
            device.play();
    }
    QCOMPARE(notices.size(), 0); // posted, not delivered inside the command
    QVERIFY(notices.wait(1000));
    QCOMPARE(notices.first().first().value<Notice>(), notice);
    QCOMPARE(notices.first().at(1).toULongLong(), cut);
    QTest::qWait(300);
    QCOMPARE(notices.size(), 1);
    if (command == u"seek"_s)
        QCOMPARE(device.position(), 2000);
}

void TestAudioDevice::positionFollowsRealTime()
{
    // A null sink nobody listens to wakes up late for a new stream; a sound card does not.
    MonitorRecording listener;
    QTest::qWait(200);
    PulseAudioDevice device;
    device.open(tone(u"long.wav"_s, ToneSpec{.milliseconds = 5000}));
    device.play();
    // Past a null sink's late start, and the first corrections of the server's clock.
    QTRY_VERIFY_WITH_TIMEOUT(device.position() > 1500, 5000);
    const qint64 first = device.position();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1500);
    const qint64 heard = device.position() - first;
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(std::abs(heard - elapsed) < 100, qPrintable(u"%1 ms heard in %2 ms"_s.arg(heard).arg(elapsed)));
}

void TestAudioDevice::pauseHoldsThePosition()
{
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(u"pause.wav"_s, ToneSpec{.milliseconds = 1500}));
    device.play();
    QTest::qWait(400);
    device.pause();
    QCOMPARE(device.mode(), AudioDevice::Mode::Paused);
    // Once the server has said where the sound stopped, the position stays there.
    QTest::qWait(100);
    const qint64 held = device.position();
    QVERIFY2(held >= 250 && held <= 600, qPrintable(QString::number(held))); // after 400 ms, less the start
    QTest::qWait(500);
    QCOMPARE(device.position(), held);
    QCOMPARE(notices.size(), 0);
    device.pause(); // resumes
    QCOMPARE(device.mode(), AudioDevice::Mode::Playing);
    QVERIFY(notices.wait(3000));
    QCOMPARE(notices.first().first().value<Notice>(), Notice::Successful);
    QCOMPARE(device.position(), 1500);
}

// Paused after the song's end was written but before that was told: the play, resumed,
// still ends with its one notice.
void TestAudioDevice::pausedAsItsEndCameIn()
{
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(u"end.wav"_s, ToneSpec{.milliseconds = 300}));
    device.play();
    QThread::msleep(800); // the end is written and told meanwhile, the telling left waiting
    device.pause();
    QTest::qWait(200);
    QCOMPARE(notices.size(), 0);
    QCOMPARE(device.mode(), AudioDevice::Mode::Paused);
    const quint64 resumed = device.play();
    QVERIFY(notices.wait(3000));
    QTest::qWait(200);
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[0].first().value<Notice>(), Notice::Superseded);
    QCOMPARE(notices[1].first().value<Notice>(), Notice::Successful);
    QCOMPARE(notices[1].at(1).toULongLong(), resumed);
    QCOMPARE(device.mode(), AudioDevice::Mode::Stopped);
}

void TestAudioDevice::soundComesOut_data()
{
    QTest::addColumn<ToneSpec>("spec");
    const auto tone = [](quint16 bits, quint16 tag, quint16 channels, quint32 rate) {
        return ToneSpec{
            .channels = channels, .sampleRate = rate, .bitsPerSample = bits, .formatTag = tag, .milliseconds = 700};
    };
    QTest::newRow("8-bit") << tone(8, 1, 2, 44100);
    QTest::newRow("16-bit CD") << tone(16, 1, 2, 44100);
    QTest::newRow("24-bit") << tone(24, 1, 2, 44100);
    QTest::newRow("32-bit") << tone(32, 1, 2, 44100);
    QTest::newRow("float") << tone(32, 3, 2, 44100);
    QTest::newRow("mono 48 kHz") << tone(16, 1, 1, 48000);
}

// A 440 Hz tone in, the same tone out, whole and without gaps: silence, noise or a
// changed pitch would mean a wrong conversion.
void TestAudioDevice::soundComesOut()
{
    QFETCH(ToneSpec, spec);
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(QString::fromLatin1(QTest::currentDataTag()) + u".wav"_s, spec));
    MonitorRecording monitor;
    QTest::qWait(200);
    device.play();
    QVERIFY(notices.wait(5000));
    QTest::qWait(600); // the notice comes while the last samples are still to be heard
    const QList<qint16> samples = monitor.stop();
    const Heard heard = Measure(samples);
    const QString what = u"%1 s, %2 zero crossings a second, quiet for up to %3 ms"_s.arg(heard.seconds)
                             .arg(heard.crossingsPerSecond)
                             .arg(heard.longestQuietMs);
    // The end whole; PulseAudio's null sink mixes a new stream into what its monitor has
    // already passed on, so up to its latency of the start may miss the recording. PipeWire
    // may end an 8-bit stream with a click of its own.
    QVERIFY2(heard.seconds > 0.55 && heard.seconds < 0.75, qPrintable(what));
    const double pitch = Measure(Head(samples, 0.5)).crossingsPerSecond;
    QVERIFY2(std::abs(pitch - 880) < 20, qPrintable(what + u", %1 in the first half second"_s.arg(pitch)));
    QVERIFY2(heard.longestQuietMs < 2, qPrintable(what)); // no dropout: a 440 Hz wave is never quiet longer
}

void TestAudioDevice::refusesWhatItCannotPlay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    WavSpec adpcm = CdSpec(1);
    adpcm.formatTag = 2;
    WavSpec twelveBit = CdSpec(1);
    twelveBit.bitsPerSample = 12;
    WavSpec float64 = CdSpec(1);
    float64.formatTag = 3;
    float64.bitsPerSample = 64;
    QTest::newRow("not a WAV") << QByteArray(300, 'x') << u"WAV ファイルではありません"_s;
    QTest::newRow("ADPCM") << WavBytes(adpcm) << u"圧縮形式 (0x0002)"_s;
    QTest::newRow("12-bit PCM") << WavBytes(twelveBit) << u"12 ビットの PCM"_s;
    QTest::newRow("64-bit float") << WavBytes(float64) << u"64 ビットの浮動小数点"_s;
    QTest::newRow("no such file") << QByteArray() << u"を開けません"_s;
}

void TestAudioDevice::refusesWhatItCannotPlay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = bytes.isEmpty() ? m_folder.path() + u"/missing.wav"_s : m_folder.write(u"bad.wav"_s, bytes);
    PulseAudioDevice device;
    device.open(tone(u"good.wav"_s));
    try {
        device.open(path);
        QFAIL("opened a file it cannot play");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(why), qPrintable(error.message()));
        QVERIFY(error.message().contains(path));
    }
    QCOMPARE(device.mode(), AudioDevice::Mode::NotReady);
}

void TestAudioDevice::commandsNeedAnOpenSong()
{
    PulseAudioDevice device;
    QVERIFY_THROWS_EXCEPTION(AppError, device.play());
    QVERIFY_THROWS_EXCEPTION(AppError, device.pause());
    QVERIFY_THROWS_EXCEPTION(AppError, device.stop());
    QVERIFY_THROWS_EXCEPTION(AppError, device.seek(0));
    QVERIFY_THROWS_EXCEPTION(AppError, device.length());
    device.close(); // nothing open: nothing happens
    QCOMPARE(device.mode(), AudioDevice::Mode::NotReady);
    QCOMPARE(device.position(), 0);
}

void TestAudioDevice::fifoIsRefusedAtOnce()
{
    const FifoTrap fifo(m_folder.path() + u"/fifo.wav"_s);
    PulseAudioDevice device;
    QElapsedTimer clock;
    clock.start();
    try {
        device.open(fifo.path());
        QFAIL("opened a FIFO");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(u"を開けません"_s), qPrintable(error.message()));
    }
    QVERIFY2(!fifo.readerWasStuck(), "the player waited on the FIFO");
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(device.mode(), AudioDevice::Mode::NotReady);
}

void TestAudioDevice::namesInAnyBytesPlay()
{
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(tone(DecodePath("\x8B\xC8 a\xFF.wav")));
    QCOMPARE(device.length(), 1000);
    device.play();
    QVERIFY(notices.wait(5000));
    QCOMPARE(notices.first().first().value<Notice>(), Notice::Successful);
    QCOMPARE(device.position(), 1000);
}

// The song's data comes off a disk that takes a second and a half for its first read: the
// commands and the position answer at once all the while, and the song then plays whole.
void TestAudioDevice::answersWhileTheDiskIsSlow()
{
    WavFolder backing;
    backing.write(u"slow.wav"_s, ToneWav(ToneSpec{.milliseconds = 1000}));
    const SlowFolder slow(QStringLiteral(SONGLOFT_SLOWFS), backing.path(), 1500, 1024);
    QVERIFY2(slow.problem().isEmpty(), qPrintable(slow.problem()));
    PulseAudioDevice device;
    QSignalSpy notices(&device, &AudioDevice::notify);
    device.open(slow.path() + u"/slow.wav"_s); // the header lies before the slow part
    QElapsedTimer clock;
    clock.start();
    device.play();
    qint64 slowest = clock.elapsed();
    while (clock.elapsed() < 1200) {
        QElapsedTimer call;
        call.start();
        QCOMPARE(device.position(), 0);
        slowest = std::max(slowest, call.elapsed());
        QTest::qWait(10);
    }
    QVERIFY2(slowest < 50, qPrintable(u"a command took %1 ms"_s.arg(slowest)));
    QVERIFY(notices.wait(5000));
    QCOMPARE(notices.first().first().value<Notice>(), Notice::Successful);
    QCOMPARE(device.position(), 1000);
}

// Closed, then gone, while the read-ahead still waits on the song's file: the close returns at
// once, and the read, when it ends, reaches only the file it shares.
void TestAudioDevice::closedWhileItsFileIsRead()
{
    WavFolder backing;
    backing.write(u"slow.wav"_s, ToneWav(ToneSpec{.milliseconds = 1000}));
    const SlowFolder slow(QStringLiteral(SONGLOFT_SLOWFS), backing.path(), 1000, 1024);
    QVERIFY2(slow.problem().isEmpty(), qPrintable(slow.problem()));
    auto device = std::make_unique<PulseAudioDevice>();
    device->open(slow.path() + u"/slow.wav"_s);
    device->play();
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    device->close();
    QVERIFY2(clock.elapsed() < 100, qPrintable(u"closing took %1 ms"_s.arg(clock.elapsed())));
    device.reset();
}

QTEST_GUILESS_MAIN(TestAudioDevice)
#include "tst_audiodevice.moc"
