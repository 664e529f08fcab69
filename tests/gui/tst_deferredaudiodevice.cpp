// The device the program starts with: its output made on the first open, and the
// output's notices turned into exactly one notice per play of its own.
#include "AppError.h"
#include "DeferredAudioDevice.h"
#include "FakeAudioDevice.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

using Notice = AudioDevice::Notice;

// The tests work both ends: they call the device under test through m_device and play the part of
// the hardware through m_output, the fake that the device makes for itself.
class TestDeferredAudioDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void outputIsMadeOnTheFirstOpen();
    void failedLoadIsAnError();
    void noticeOfEachPlay_data();
    void noticeOfEachPlay();
    void pauseHoldsThePosition();

private:
    // Runs the posted notices.
    void settle() { QTest::qWait(20); }

    FakeAudioDevice *m_output = nullptr; // owned by m_device once made
    std::unique_ptr<DeferredAudioDevice> m_device;
    int m_made = 0;
};

void TestDeferredAudioDevice::init()
{
    // The old output dies with the old device below, so the pointer is cleared and stays null
    // until the next open.
    m_output = nullptr;
    m_made = 0;
    m_device = std::make_unique<DeferredAudioDevice>([this] {
        ++m_made;
        auto output = std::make_unique<FakeAudioDevice>();
        // The two lengths differ, so length() tells which song is open.
        output->addSong(u"/a.wav"_s, 4000);
        output->addSong(u"/b.wav"_s, 2000);
        // Taken before the return hands ownership to the device.
        m_output = output.get();
        return output;
    });
}

void TestDeferredAudioDevice::outputIsMadeOnTheFirstOpen()
{
    QCOMPARE(m_made, 0);
    m_device->open(u"/a.wav"_s);
    m_device->open(u"/b.wav"_s);
    QCOMPARE(m_made, 1);
    // 2000 is the length of /b.wav, so the second open replaced the first song on the same output.
    QCOMPARE(m_device->length(), 2000);
    QCOMPARE(m_output->openPath(), u"/b.wav"_s);
    m_device->close();
    // The output is still read after close(), so the device has to keep it and not destroy it
    // there.
    QCOMPARE(m_output->mode(), AudioDevice::Mode::NotReady);
}

void TestDeferredAudioDevice::failedLoadIsAnError()
{
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    DeferredAudioDevice device([]() -> std::unique_ptr<AudioDevice> { throw AppError(u"no module"_s); });
    QVERIFY_THROWS_EXCEPTION(AppError, device.open(u"/a.wav"_s));
    QCOMPARE(device.mode(), AudioDevice::Mode::NotReady);
}

void TestDeferredAudioDevice::noticeOfEachPlay_data()
{
    // The steps are words run from left to right. A position of -1 skips the closing check of mode
    // and position, for the row that ends with the device closed.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<Notice>>("notices");
    QTest::addColumn<qint64>("position");
    QTest::newRow("to the end") << u"play finish"_s << QList{Notice::Successful} << qint64(4000);
    QTest::newRow("stopped") << u"play advance stop"_s << QList{Notice::Aborted} << qint64(1000);
    // The output's notice of its finished play is still posted when the stop comes.
    QTest::newRow("stopped as it ends") << u"play finish stop"_s << QList{Notice::Aborted} << qint64(4000);
    // The seek cuts the first play, which gives Aborted; the second play runs to its end at 4000
    // and gives Successful.
    QTest::newRow("seek and play again") << u"play advance seek play finish"_s
                                         << QList{Notice::Aborted, Notice::Successful} << qint64(4000);
    // Nothing advances after the seek to 3000, so the stop leaves the position there.
    QTest::newRow("seek, play and stop") << u"play seek play stop"_s << QList{Notice::Aborted, Notice::Aborted}
                                         << qint64(3000);
    QTest::newRow("closed") << u"play advance close"_s << QList{Notice::Aborted} << qint64(-1);
}

void TestDeferredAudioDevice::noticeOfEachPlay()
{
    QFETCH(QString, steps);
    QFETCH(QList<Notice>, notices);
    QFETCH(qint64, position);
    QSignalSpy spy(m_device.get(), &AudioDevice::notify);
    m_device->open(u"/a.wav"_s);
    // A word without a branch here is passed over silently, so a new step in the table needs its
    // own branch.
    for (const QString &step : steps.split(u' ')) {
        if (step == u"play"_s)
            m_device->play();
        else if (step == u"finish"_s)
            m_output->finish();
        else if (step == u"advance"_s)
            m_output->advance(1000);
        else if (step == u"seek"_s)
            m_device->seek(3000);
        else if (step == u"stop"_s)
            m_device->stop();
        else if (step == u"close"_s)
            m_device->close();
    }
    // Delivered only now: the output's notices of cut plays are still in flight when
    // the next play starts.
    settle();
    QList<Notice> given;
    for (const QList<QVariant> &args : spy)
        given << args.first().value<Notice>();
    // Comparing whole lists checks the number and the order of the notices, so a late notice from
    // a cut play would show up as an extra entry.
    QCOMPARE(given, notices);
    if (position >= 0) {
        QCOMPARE(m_device->mode(), AudioDevice::Mode::Stopped);
        QCOMPARE(m_device->position(), position);
    }
}

void TestDeferredAudioDevice::pauseHoldsThePosition()
{
    m_device->open(u"/a.wav"_s);
    m_device->play();
    m_output->advance(1500);
    m_device->pause();
    QCOMPARE(m_output->mode(), AudioDevice::Mode::Paused);
    QCOMPARE(m_device->position(), 1500);
    // A second pause() resumes: the output plays on from 1500, and 500 more makes 2000.
    m_device->pause();
    QCOMPARE(m_output->mode(), AudioDevice::Mode::Playing);
    m_output->advance(500);
    QCOMPARE(m_device->position(), 2000);
    QSignalSpy spy(m_device.get(), &AudioDevice::notify);
    m_output->finish();
    // The notice has to arrive through the event loop after finish() has returned, so the test
    // waits for it, for up to a second.
    QVERIFY(spy.wait(1000));
    QCOMPARE(spy.first().first().value<Notice>(), Notice::Successful);
}

QTEST_MAIN(TestDeferredAudioDevice)
#include "tst_deferredaudiodevice.moc"
