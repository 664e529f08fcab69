// The player dialog on real sound output: songs heard in order, with and without the
// gap and skip play.

#include "AudioDevice_qtmultimedia.h"
#include "AudioMonitor.h"
#include "FakeServices.h"
#include "Forms.h"
#include "SongList.h"
#include "ToneWav.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Plays two tones of different pitch through the real player dialog and device, records the
// output, and judges order, length and silence from the samples alone. Each data row builds the
// forms anew around its own device, fills the song list, shows the player and waits for the second
// song to stop. The recording has to start before the player is shown and end after the last
// sound, and the forms are destroyed while the device they use still exists.
class TestPlayerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsTheSelectionInOrder_data();
    void playsTheSelectionInOrder();

private:
    WavFolder m_folder;
    FakeServices m_fakes;
};

void TestPlayerDialog::playsTheSelectionInOrder_data()
{
    QTest::addColumn<bool>("gap");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<qint64>("songMs");
    QTest::addColumn<double>("heardSeconds"); // of both songs together
    QTest::addColumn<double>("quietAtLeastMs");

    QTest::newRow("straight on") << false << false << qint64(800) << 1.6 << 0.0;
    QTest::newRow("gap") << true << false << qint64(800) << 1.6 << 1800.0;
    // 1 s from the start, then the last 1 s of each 2.5 s song; the jump comes at a tick.
    QTest::newRow("skip 1 and 1") << false << true << qint64(2500) << 4.2 << 0.0;
}

void TestPlayerDialog::playsTheSelectionInOrder()
{
    QFETCH(bool, gap);
    QFETCH(bool, skip);
    QFETCH(qint64, songMs);
    QFETCH(double, heardSeconds);
    QFETCH(double, quietAtLeastMs);
    QtAudioDevice device;
    Services services = m_fakes.services(); // every window may use the shell and the dialogs
    services.audio = &device;
    CreateForms(services);
    Form3->ChkBoxSpace->setChecked(gap);
    Form3->TrackBarBegin->setValue(1);
    Form3->TrackBarEnd->setValue(1);
    Form1->PlayMenuShortSkipMode->setChecked(skip);
    for (const double hz : {440.0, 880.0}) {
        SongItem song;
        song.caption = u"%1 Hz"_s.arg(hz);
        song.subItems[SongItem::PathSubItem] = m_folder.write(
            song.caption + u".wav"_s, ToneWav(ToneSpec{.milliseconds = songMs, .frequency = hz}));
        Form1->songs().append(song);
    }

    MonitorRecording monitor;
    QTest::qWait(200);
    Form5->show();
    // The song number has to be waited for first: a stopped device alone could also mean the end
    // of the first song.
    QTRY_COMPARE_WITH_TIMEOUT(Form5->FSongNo, 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(device.mode() == AudioDevice::Mode::Stopped, 15000);
    // The end of the list leaves the play state as it was; only the device and the timer have
    // stopped.
    QCOMPARE(Form5->FPlayState, psPlaying);
    QVERIFY(!Form5->Timer1->isActive());
    QTest::qWait(200);
    const QList<qint16> samples = monitor.stop();
    Form5->Button1Click();
    DestroyForms();

    const Heard whole = Measure(samples);
    const Heard first = Measure(Head(samples, 0.5));
    const Heard last = Measure(Tail(samples, 0.5));
    const QString what = u"%1 s loud, quiet for up to %2 ms, %3 then %4 crossings a second"_s.arg(whole.loudSeconds)
                             .arg(whole.longestQuietMs)
                             .arg(first.crossingsPerSecond)
                             .arg(last.crossingsPerSecond);
    qInfo().noquote() << QTest::currentDataTag() << what;
    // A tone crosses zero twice a cycle, so 440 Hz gives 880 crossings a second and 880 Hz gives
    // 1760. Songs played in the wrong order would fail both checks.
    QVERIFY2(std::abs(first.crossingsPerSecond - 880) < 20, qPrintable(what));
    QVERIFY2(std::abs(last.crossingsPerSecond - 1760) < 40, qPrintable(what));
    QVERIFY2(std::abs(whole.loudSeconds - heardSeconds) < 0.25, qPrintable(what));
    // Rows without a gap ask for at least 0 ms, which holds for whatever silence was measured.
    QVERIFY2(whole.longestQuietMs >= quietAtLeastMs, qPrintable(what));
}

QTEST_MAIN(TestPlayerDialog)
#include "tst_playerdialog.moc"
