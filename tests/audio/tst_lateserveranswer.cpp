// The end of a play and what follows it, with the sound server's answers to drain requests
// held back as a busy machine holds them: an answer addressed to a sound output must never
// arrive after that output was deleted. Qt's outputs are PulseAudio clients, so this process
// stands between them and libpulse's pa_stream_drain.

#include "DeviceUnderTest.h"
#include "ToneWav.h"
#include "WavFixture.h"

#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <dlfcn.h>
#include <pulse/stream.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

using Notice = AudioDevice::Notice;

namespace {

// A drain request whose answer is held back: who asked, and where the answer goes.
struct HeldAnswer
{
    pa_stream_success_cb_t callback = nullptr;
    void *userdata = nullptr;
    QPointer<QObject> output; // the output the answer is addressed to
    int success = 0;
};

class HeldAnswers
{
public:
    void hold(const HeldAnswer &answer)
    {
        const QMutexLocker lock(&m_mutex);
        m_answers.push_back(answer);
    }
    std::vector<HeldAnswer> take()
    {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_answers, {});
    }

private:
    QMutex m_mutex;
    std::vector<HeldAnswer> m_answers;
};

HeldAnswers &heldAnswers()
{
    static HeldAnswers answers;
    return answers;
}

// Runs on the sound server's thread when it answers.
void holdAnswer(pa_stream *, int success, void *request)
{
    const std::unique_ptr<HeldAnswer> answer(static_cast<HeldAnswer *>(request));
    answer->success = success;
    heldAnswers().hold(*answer);
}

} // namespace

// Exported from the test (see CMake), so Qt Multimedia's calls come here first.
extern "C" pa_operation *pa_stream_drain(pa_stream *stream, pa_stream_success_cb_t callback, void *userdata)
{
    static const auto serverDrain = reinterpret_cast<decltype(&pa_stream_drain)>(dlsym(RTLD_NEXT, "pa_stream_drain"));
    if (!userdata)
        return serverDrain(stream, callback, userdata);
    // The only caller that addresses its answer is Qt's output, to itself, while alive.
    auto *request = new HeldAnswer{callback, userdata, static_cast<QObject *>(userdata)};
    return serverDrain(stream, holdAnswer, request);
}

class TestLateServerAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void noAnswerOutlivesItsOutput_data();
    void noAnswerOutlivesItsOutput();

private:
    WavFolder m_folder;
};

void TestLateServerAnswer::initTestCase_data()
{
    AddDeviceOrigins();
}

void TestLateServerAnswer::noAnswerOutlivesItsOutput_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("song closed") << u"close"_s;
    QTest::newRow("another song opened") << u"open"_s;
    QTest::newRow("player gone") << u"delete"_s;
}

void TestLateServerAnswer::noAnswerOutlivesItsOutput()
{
    QFETCH(QString, then);
    std::unique_ptr<AudioDevice> device = MakeDeviceUnderTest();
    QSignalSpy notices(device.get(), &AudioDevice::notify);
    const QString song = m_folder.write(u"end.wav"_s, ToneWav(ToneSpec{.milliseconds = 300}));
    device->open(song);
    device->play();
    QVERIFY(notices.wait(5000));
    QCOMPARE(notices.first().first().value<Notice>(), Notice::Successful);
    // Whatever the output asked at the end of the play has been answered by now.
    QTest::qWait(1000);

    if (then == u"close"_s)
        device->close();
    else if (then == u"open"_s)
        device->open(song);
    else
        device.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The answers arrive now, late.
    for (const HeldAnswer &answer : heldAnswers().take()) {
        QVERIFY2(answer.output, "the sound server's answer would reach a deleted sound output");
        answer.callback(nullptr, answer.success, answer.userdata);
    }
}

QTEST_GUILESS_MAIN(TestLateServerAnswer)
#include "tst_lateserveranswer.moc"
