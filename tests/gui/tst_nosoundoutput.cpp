// Without any sound output the player reports it and the program carries on.

#include "AppError.h"
#include "Application.h"
#include "AudioDevice_pulse.h"
#include "FakeServices.h"
#include "Forms.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit5.h"
#include "WavFixture.h"

#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestNoSoundOutput : public QObject
{
    Q_OBJECT

public:
    explicit TestNoSoundOutput(RecordedErrors &errors)
        : m_errors(errors)
    {
    }

private Q_SLOTS:
    void openSaysThereIsNoOutput();
    void playerShowsTheErrorAndStillCloses();

private:
    RecordedErrors &m_errors;
    WavFolder m_folder;
    FakeServices m_fakes;
};

// Run twice: with the system's sound library and no server, and with a library of its name
// that is not it found first (SONGLOFT_SOUND_LIBRARY=unusable): nothing opens, the user is
// told why, and the next open tries again.
void TestNoSoundOutput::openSaysThereIsNoOutput()
{
    const bool unusableLibrary = qEnvironmentVariable("SONGLOFT_SOUND_LIBRARY") == u"unusable"_s;
    PulseAudioDevice device;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            device.open(m_folder.writeWav(u"a.wav"_s, CdSpec(1)));
            QFAIL("opened without any output");
        } catch (const AppError &error) {
            if (unusableLibrary)
                QVERIFY2(error.message().startsWith(u"音声を出力できません: libpulse.so.0 を読み込めません: "_s),
                         qPrintable(error.message()));
            else
                QCOMPARE(error.message(),
                         u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s);
        }
        QCOMPARE(device.mode(), AudioDevice::Mode::NotReady);
    }
}

void TestNoSoundOutput::playerShowsTheErrorAndStillCloses()
{
    PulseAudioDevice device;
    Services services = m_fakes.services(); // every window may use the shell and the dialogs
    services.audio = &device;
    CreateForms(services);
    SongItem song;
    song.caption = u"a"_s;
    song.subItems[SongItem::PathSubItem] = m_folder.writeWav(u"a.wav"_s, CdSpec(1));
    Form1->songs().append(song);

    Form5->show();
    QTRY_COMPARE(m_errors.messages.size(), 1);
    QVERIFY(m_errors.messages.first().startsWith(u"音声を出力できません"_s));
    QCOMPARE(Form5->player().playState(), psIdle);
    QVERIFY(!Form5->player().timer()->isActive());
    Form5->Button1Click();
    QVERIFY(!Form5->isVisible());
    DestroyForms();
}

int main(int argc, char **argv)
{
    // A server address where nothing listens: no sound output at all.
    qputenv("PULSE_SERVER", "unix:/nonexistent/songloft-no-sound");
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestNoSoundOutput test(errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosoundoutput.moc"
