// The player's state machine against a device without sound.

#include "AppError.h"
#include "Application.h"
#include "FakeAudioDevice.h"
#include "FakeServices.h"
#include "Forms.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString SongPath(const QString &name)
{
    return u"/songs/"_s + name + u".wav"_s;
}

} // namespace

class TestPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TestPlayer(RecordedErrors &errors)
        : m_errors(errors)
    {
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void oneSongEndsSilentAndOpen();
    void afterTheLastSongPlayDoesNothingButPauseThenPlayReplays();
    void prevOnFirstAndNextOnLastChangeNothing();
    void skipPlay_data();
    void skipPlay();
    void barMoveCancelsTheSkipOfThisSongOnly();
    void barRelease_data();
    void barRelease();
    void barShowsTruncatedPercent();
    void gapBeforeEverySongStart();
    void gapCountsFromTheHeardEnd();
    void closeDuringASongIgnoresTheLateNotice();
    void openFailureAtTheStart();
    void openFailureAtTheAdvance();
    void openFailureAtAPick();
    void songsFollowAgainAfterPrevFromTheEnd();
    void startsOncePerShowing();
    void outputFailureStopsAndWaits();
    void eachShowingStartsAfreshAfterAFailure();
    void focusStartsOnCloseAndTabsToTheList();
    void wheelOverTheUnfocusedListKeepsTheSong();
    void glyphButtonsAndBarHaveNames();

private:
    void addSong(const QString &name, qint64 lengthMs);
    void showPlayer();
    void deliverNotices();
    void tickAt(qint64 ms);
    void checkPlaying(int songNo);
    QStringList log(const QString &prefix) const;

    RecordedErrors &m_errors;
    std::unique_ptr<FakeAudioDevice> m_audio;
    FakeServices m_fakes;
};

void TestPlayer::init()
{
    m_audio = std::make_unique<FakeAudioDevice>();
    Services services = m_fakes.services(); // every window may use the shell and the dialogs
    services.audio = m_audio.get();
    CreateForms(services);
    Form5->setGapWait([this](int ms) { m_audio->log << u"gap %1 at %2"_s.arg(ms).arg(Form5->Label1->text()); });
    m_errors.messages.clear();
}

void TestPlayer::cleanup()
{
    DestroyForms();
    m_audio.reset();
}

void TestPlayer::addSong(const QString &name, qint64 lengthMs)
{
    SongItem item;
    item.caption = name;
    item.subItems[SongItem::PathSubItem] = SongPath(name);
    Form1->songs().append(item);
    m_audio->addSong(SongPath(name), lengthMs);
}

void TestPlayer::showPlayer()
{
    Form5->show();
    QTRY_VERIFY(!m_audio->log.isEmpty()); // the first song is opened once the dialog shows
}

// Notices are posted to the device; this hands over the ones posted so far, no timer runs.
void TestPlayer::deliverNotices()
{
    QCoreApplication::sendPostedEvents(m_audio.get(), QEvent::MetaCall);
}

void TestPlayer::tickAt(qint64 ms)
{
    m_audio->advance(ms - m_audio->position());
    Form5->Timer1Timer();
}

void TestPlayer::checkPlaying(int songNo)
{
    QCOMPARE(Form5->FPlayState, psPlaying);
    QCOMPARE(Form5->FSongNo, songNo);
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), songNo - 1);
    QCOMPARE(m_audio->openPath(), Form1->songs().item(songNo - 1).path());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Playing);
    QVERIFY(Form5->Timer1->isActive());
}

QStringList TestPlayer::log(const QString &prefix) const
{
    return m_audio->log.filter(QRegularExpression(u"^"_s + prefix));
}

void TestPlayer::oneSongEndsSilentAndOpen()
{
    addSong(u"a"_s, 5000);
    showPlayer();
    QCOMPARE(Form5->Label1->text(), u"1/1"_s);
    QCOMPARE(Form5->ComboBoxWavName->count(), 1);
    checkPlaying(1);

    m_audio->finish();
    deliverNotices();
    QCOMPARE(Form5->FPlayState, psPlaying);
    QVERIFY(!Form5->Timer1->isActive());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Stopped);
    QCOMPARE(m_audio->openPath(), SongPath(u"a"_s));
    QCOMPARE(Form5->Label1->text(), u"1/1"_s);
    QVERIFY(Form5->isVisible());
}

void TestPlayer::afterTheLastSongPlayDoesNothingButPauseThenPlayReplays()
{
    addSong(u"a"_s, 5000);
    showPlayer();
    m_audio->finish();
    deliverNotices();
    m_audio->log.clear();

    Form5->BitBtnPlayClick();
    QVERIFY(m_audio->log.isEmpty());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Stopped);

    Form5->BitBtnPauseClick();
    QCOMPARE(Form5->FPlayState, psPaused);
    Form5->BitBtnPlayClick();
    QCOMPARE(m_audio->log, QStringList{u"play from 0"_s});
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Playing);
    m_audio->finish();
    deliverNotices();
    QCOMPARE(Form5->FPlayState, psPlaying);
    QCOMPARE(Form5->FSongNo, 1);
}

void TestPlayer::prevOnFirstAndNextOnLastChangeNothing()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    m_audio->log.clear();
    Form5->BitBtnPrevClick();
    QVERIFY(m_audio->log.isEmpty());
    checkPlaying(1);

    Form5->BitBtnNextClick();
    QCOMPARE(Form5->FPlayState, psSwitched);
    deliverNotices();
    checkPlaying(2);
    m_audio->log.clear();
    Form5->BitBtnNextClick();
    QVERIFY(m_audio->log.isEmpty());
    checkPlaying(2);
}

void TestPlayer::skipPlay_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("beginSeconds");
    QTest::addColumn<int>("endSeconds");
    QTest::addColumn<bool>("jumps");
    QTest::addColumn<qint32>("skipEnd");
    QTest::addColumn<qint64>("playsFrom"); // after the jump

    QTest::newRow("3:00, 30 and 30") << qint64(180000) << 30 << 30 << true << 150000 << qint64(150000);
    QTest::newRow("1:00 plays whole") << qint64(60000) << 30 << 30 << false << 30000 << qint64(0);
    QTest::newRow("0:50 plays whole") << qint64(50000) << 30 << 30 << false << 20000 << qint64(0);
    QTest::newRow("begin 0 jumps at once") << qint64(180000) << 0 << 30 << true << 150000 << qint64(150000);
    // Moved to the very end, and play from the end starts again from the start.
    QTest::newRow("end 0 replays whole") << qint64(180000) << 30 << 0 << true << 180000 << qint64(0);
}

void TestPlayer::skipPlay()
{
    QFETCH(qint64, length);
    QFETCH(int, beginSeconds);
    QFETCH(int, endSeconds);
    QFETCH(bool, jumps);
    QFETCH(qint32, skipEnd);
    QFETCH(qint64, playsFrom);
    Form1->PlayMenuShortSkipMode->setChecked(true);
    Form3->TrackBarBegin->setValue(beginSeconds);
    Form3->TrackBarEnd->setValue(endSeconds);
    addSong(u"a"_s, length);
    addSong(u"b"_s, 180000);
    showPlayer();
    QCOMPARE(Form5->FSkipPending, jumps);
    QCOMPARE(Form5->FSkipBegin, beginSeconds * 1000);
    QCOMPARE(Form5->FSkipEnd, skipEnd);

    const qint64 begin = beginSeconds * 1000;
    if (begin > 0) {
        tickAt(begin - 150);
        QCOMPARE(Form5->FPlayState, psPlaying);
    }
    m_audio->log.clear();
    tickAt(begin + 150);
    if (jumps) {
        QCOMPARE(Form5->FPlayState, psJumped);
        QCOMPARE(Form5->FSavedState, psPlaying);
        QCOMPARE(m_audio->log.last(), u"play from %1"_s.arg(playsFrom));
        deliverNotices();
        checkPlaying(1);
        QVERIFY(!Form5->FSkipPending);
    } else {
        QVERIFY(m_audio->log.isEmpty());
    }
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
    QVERIFY(Form5->FSkipPending); // read again for the next song
}

void TestPlayer::barMoveCancelsTheSkipOfThisSongOnly()
{
    Form1->PlayMenuShortSkipMode->setChecked(true);
    addSong(u"a"_s, 180000);
    addSong(u"b"_s, 180000);
    showPlayer();
    Form5->ScrollBar1Scroll(TForm5::scTrack);
    QCOMPARE(Form5->FPlayState, psSeeking);
    QVERIFY(!Form5->FSkipPending);
    QVERIFY(!Form5->Timer1->isActive());
    Form5->ScrollBar1Scroll(TForm5::scTrack);
    Form5->ScrollBar1->setValue(10);
    Form5->ScrollBar1Scroll(TForm5::scEndScroll);
    QCOMPARE(Form5->FPlayState, psJumped);
    deliverNotices();
    checkPlaying(1);
    QCOMPARE(m_audio->position(), 18000);

    m_audio->log.clear();
    tickAt(40000);
    QVERIFY(m_audio->log.isEmpty());
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
    QVERIFY(Form5->FSkipPending);
}

void TestPlayer::barRelease_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
}

void TestPlayer::barRelease()
{
    QFETCH(bool, paused);
    addSong(u"a"_s, 12345);
    addSong(u"b"_s, 5000);
    showPlayer();
    if (paused)
        Form5->BitBtnPauseClick();
    Form5->ScrollBar1Scroll(TForm5::scTrack);
    QCOMPARE(Form5->FSavedState, paused ? psPaused : psPlaying);
    Form5->ScrollBar1->setValue(50);
    m_audio->log.clear();
    Form5->ScrollBar1Scroll(TForm5::scEndScroll);
    QCOMPARE(m_audio->position(), 6150); // 12345 / 100 * 50, the division first
    deliverNotices();
    if (paused) {
        QCOMPARE(Form5->FPlayState, psSeeking);
        QVERIFY(!Form5->Timer1->isActive());
        QCOMPARE(m_audio->mode(), AudioDevice::Mode::Stopped);
        Form5->BitBtnPlayClick();
    }
    QCOMPARE(m_audio->log.last(), u"play from 6150"_s);
    checkPlaying(1);
    // The song ends and the next follows, also after a move while paused.
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
}

void TestPlayer::barShowsTruncatedPercent()
{
    addSong(u"a"_s, 120000);
    showPlayer();
    tickAt(59999);
    QCOMPARE(Form5->ScrollBar1->value(), 49);
    QVERIFY(Form5->Timer1->isActive());
}

void TestPlayer::gapBeforeEverySongStart()
{
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        addSong(name, 5000);
    showPlayer();
    m_audio->finish();
    deliverNotices();
    Form5->BitBtnPrevClick();
    deliverNotices();
    Form5->ComboBoxWavName->setCurrentIndex(2);
    Form5->ComboBoxWavNameOnChange(2);
    deliverNotices();
    checkPlaying(3);
    // Each start: open, then the wait with the new number already showing, then play.
    QCOMPARE(log(u"open|gap|play"_s),
             (QStringList{u"open /songs/a.wav"_s, u"gap 1800 at 1/3"_s, u"play from 0"_s, u"open /songs/b.wav"_s,
                          u"gap 1800 at 2/3"_s, u"play from 0"_s, u"open /songs/a.wav"_s, u"gap 1800 at 1/3"_s,
                          u"play from 0"_s, u"open /songs/c.wav"_s, u"gap 1800 at 3/3"_s, u"play from 0"_s}));

    Form3->ChkBoxSpace->setChecked(false);
    m_audio->log.clear();
    Form5->BitBtnPrevClick();
    QVERIFY(log(u"gap"_s).isEmpty());
    QCOMPARE(log(u"play"_s).size(), 1);
}

// Where the device knows when a song's last sample was heard, the silence since then counts
// into the gap before the next song, however late the notice came; a song the user picks
// waits the whole gap.
void TestPlayer::gapCountsFromTheHeardEnd()
{
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        addSong(name, 5000);
    showPlayer();
    m_audio->log.clear();
    m_audio->finishHeardAgo(300);
    deliverNotices();
    m_audio->finishHeardAgo(5000);
    deliverNotices();
    Form5->BitBtnPrevClick();
    deliverNotices();
    const QStringList gaps = log(u"gap"_s);
    QCOMPARE(gaps.size(), 3);
    const QStringList first = gaps[0].split(u' ');
    QCOMPARE(first.last(), u"2/3"_s);
    // The notice's own way through the event loop counts as silence too.
    QVERIFY2(first[1].toInt() <= 1500 && first[1].toInt() >= 1400, qPrintable(gaps[0]));
    QCOMPARE(gaps[1], u"gap 0 at 3/3"_s);
    QCOMPARE(gaps[2], u"gap 1800 at 2/3"_s);
}

void TestPlayer::closeDuringASongIgnoresTheLateNotice()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    Form5->Button1Click();
    QVERIFY(!Form5->isVisible());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);
    QCOMPARE(Form5->FPlayState, psIdle);
    QVERIFY(m_audio->noticePending());
    m_audio->log.clear();
    deliverNotices();
    QVERIFY(m_audio->log.isEmpty());
    QCOMPARE(Form5->FPlayState, psIdle);
    QVERIFY(!Form5->Timer1->isActive());
}

void TestPlayer::openFailureAtTheStart()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    m_audio->failToOpen(SongPath(u"a"_s));
    showPlayer();
    QCOMPARE(m_errors.messages, QStringList{u"cannot open /songs/a.wav"_s});
    QCOMPARE(Form5->Label1->text(), u"1/2"_s);
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), 0);
    QCOMPARE(Form5->FPlayState, psIdle);
    QVERIFY(!Form5->Timer1->isActive());
    QVERIFY(log(u"gap|play"_s).isEmpty());

    // Play with no song open fails, and stays waiting for a play that never came.
    QVERIFY_THROWS_EXCEPTION(AppError, Form5->BitBtnPlayClick());
    QCOMPARE(Form5->FPlayState, psResumed);
    QVERIFY(!Form5->Timer1->isActive());
    Form5->BitBtnNextClick();
    deliverNotices();
    checkPlaying(2);
}

void TestPlayer::openFailureAtTheAdvance()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    m_audio->failToOpen(SongPath(u"b"_s));
    showPlayer();
    m_audio->finish();
    deliverNotices();
    QCOMPARE(m_errors.messages, QStringList{u"cannot open /songs/b.wav"_s});
    QCOMPARE(Form5->FPlayState, psIdle);
    QCOMPARE(Form5->FSongNo, 2);
    QCOMPARE(Form5->Label1->text(), u"2/2"_s);
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), 1);
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);
    QVERIFY(!Form5->Timer1->isActive());
}

void TestPlayer::openFailureAtAPick()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    m_audio->failToOpen(SongPath(u"b"_s));
    showPlayer();
    Form5->ComboBoxWavName->setCurrentIndex(1);
    QVERIFY_THROWS_EXCEPTION(AppError, Form5->ComboBoxWavNameOnChange(1));
    QCOMPARE(Form5->FSongNo, 2);
    QCOMPARE(Form5->Label1->text(), u"2/2"_s);
    QCOMPARE(Form5->FPlayState, psPlaying);
    QVERIFY(!Form5->Timer1->isActive());
    deliverNotices(); // of the stopped song: nothing plays
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);

    QVERIFY_THROWS_EXCEPTION(AppError, Form5->BitBtnPauseClick());
    QCOMPARE(Form5->FPlayState, psPaused);
    QVERIFY_THROWS_EXCEPTION(AppError, [] {
        Form5->ScrollBar1Scroll(TForm5::scTrack);
        Form5->ScrollBar1Scroll(TForm5::scEndScroll);
    }());
    QCOMPARE(Form5->FPlayState, psSeeking);
    QVERIFY(!Form5->Timer1->isActive());
}

// The notice of the last song was handled when it ended, so the song chosen afterwards
// must not wait for one: its own end moves on to the next song.
void TestPlayer::songsFollowAgainAfterPrevFromTheEnd()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    m_audio->finish();
    deliverNotices();
    m_audio->finish();
    deliverNotices();
    QCOMPARE(Form5->FSongNo, 2);
    QVERIFY(!Form5->Timer1->isActive());

    Form5->BitBtnPrevClick();
    checkPlaying(1);
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
}

void TestPlayer::startsOncePerShowing()
{
    addSong(u"a"_s, 5000);
    showPlayer();
    QCOMPARE(log(u"open"_s).size(), 1);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Form5, &activate);
    QTest::qWait(50);
    QCOMPARE(log(u"open"_s).size(), 1);

    Form5->Button1Click();
    deliverNotices();
    Form5->show();
    QTRY_COMPARE(log(u"open"_s).size(), 2);
    checkPlaying(1);
}

void TestPlayer::outputFailureStopsAndWaits()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    addSong(u"c"_s, 5000);
    showPlayer();
    tickAt(1000);
    m_audio->breakOff(u"the sound server went away"_s);
    deliverNotices();
    QCOMPARE(m_errors.messages, QStringList{u"the sound server went away"_s});
    QCOMPARE(Form5->FPlayState, psIdle);
    QCOMPARE(Form5->FSongNo, 1);
    QCOMPARE(Form5->Label1->text(), u"1/3"_s);
    QVERIFY(!Form5->Timer1->isActive());
    QCOMPARE(log(u"open"_s).size(), 1);

    // Play takes the song up where it broke off.
    Form5->BitBtnPlayClick();
    checkPlaying(1);
    QCOMPARE(m_audio->log.last(), u"play from 1000"_s);
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
    QCOMPARE(m_errors.messages.size(), 1);
}

void TestPlayer::eachShowingStartsAfreshAfterAFailure()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
    Form5->Button1Click();
    deliverNotices();

    // The server went away while the player was closed.
    m_audio->failOutput(u"no sound server"_s);
    Form5->show();
    QTRY_COMPARE(m_errors.messages, QStringList{u"no sound server"_s});
    deliverNotices();
    QCOMPARE(m_errors.messages.size(), 1);
    QCOMPARE(Form5->Label1->text(), u"1/2"_s);
    QCOMPARE(Form5->FSongNo, 1);
    QCOMPARE(Form5->FPlayState, psIdle);
    QCOMPARE(log(u"open"_s).size(), 3);
    Form5->Button1Click();
    deliverNotices();

    // It is back: the next showing plays from the first song.
    m_audio->failOutput({});
    Form5->show();
    QTRY_COMPARE(log(u"open"_s).size(), 4);
    checkPlaying(1);
    QCOMPARE(Form5->Label1->text(), u"1/2"_s);
    QCOMPARE(m_errors.messages.size(), 1);
}

// Each showing starts on Close, even when the list had the focus when it last closed.
void TestPlayer::focusStartsOnCloseAndTabsToTheList()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    for (int showing = 0; showing < 2; ++showing) {
        showPlayer();
        QVERIFY(QTest::qWaitForWindowActive(Form5));
        QCOMPARE(QApplication::focusWidget(), Form5->Button1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form5->ComboBoxWavName);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form5->Button1);
        Form5->ComboBoxWavName->setFocus();
        Form5->Button1Click();
        deliverNotices();
        m_audio->log.clear();
    }
}

void TestPlayer::wheelOverTheUnfocusedListKeepsTheSong()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    QVERIFY(QTest::qWaitForWindowActive(Form5));
    deliverNotices();
    QWidget *list = Form5->ComboBoxWavName;
    const auto turn = [list] {
        QWheelEvent wheel(QPointF(list->rect().center()), QPointF(list->mapToGlobal(list->rect().center())), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &wheel);
    };
    turn();
    QCOMPARE(Form5->FSongNo, 1);
    QCOMPARE(list->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus); // a turn gives it no focus
    list->setFocus();
    turn();
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), 1);
}

void TestPlayer::glyphButtonsAndBarHaveNames()
{
    QCOMPARE(Form5->BitBtnPause->accessibleName(), u"一時停止"_s);
    QCOMPARE(Form5->BitBtnPlay->accessibleName(), u"演奏"_s);
    QCOMPARE(Form5->BitBtnPrev->accessibleName(), u"前の曲"_s);
    QCOMPARE(Form5->BitBtnNext->accessibleName(), u"次の曲"_s);
    QCOMPARE(Form5->ScrollBar1->accessibleName(), u"演奏位置"_s);
    for (const QWidget *control :
         {static_cast<QWidget *>(Form5->BitBtnPause), static_cast<QWidget *>(Form5->BitBtnPlay),
          static_cast<QWidget *>(Form5->BitBtnPrev), static_cast<QWidget *>(Form5->BitBtnNext),
          static_cast<QWidget *>(Form5->ScrollBar1)})
        QVERIFY(control->toolTip().isEmpty());
}

int main(int argc, char **argv)
{
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestPlayer test(errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player.moc"
