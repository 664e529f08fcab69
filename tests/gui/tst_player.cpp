// The player's dialog: what it shows of the player, and how its controls, the keys and a
// screen reader reach it; on a device without sound.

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

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// No such file is needed: the path is just the key under which the fake device and the song list
// know the same song.
QString SongPath(const QString &name)
{
    return u"/songs/"_s + name + u".wav"_s;
}

// Finds where the style draws the bar's handle by filling in the style option by hand from the
// bar's public state, as QScrollBar's own method for that is protected. The position and range
// must be copied, or the handle would be worked out for some other place.
QRect SliderHandle(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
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

    void showsThePlayersState();
    void buttonsReachThePlayer();
    void listPickPlaysThatSong();
    void barDraggedSeeksOnRelease();
    void barSetByAScreenReaderSeeks();
    void gapWaitsWithTheNewSongShown();
    void failureIsShownAndTheDialogWaits();
    void escapeClosesAndTheLateNoticeChangesNothing();
    void startsOncePerShowing();
    void focusStartsOnCloseAndTabsToTheList();
    void wheelOverTheUnfocusedListKeepsTheSong();
    void glyphButtonsAndBarHaveNames();

private:
    void addSong(const QString &name, qint64 lengthMs);
    void showPlayer();
    void deliverNotices();
    void tickAt(qint64 ms);
    void checkPlaying(int songNo);

    RecordedErrors &m_errors;
    std::unique_ptr<FakeAudioDevice> m_audio;
    FakeServices m_fakes;
};

void TestPlayer::init()
{
    // The device has to exist before the windows, which receive a plain pointer to it through the
    // services.
    m_audio = std::make_unique<FakeAudioDevice>();
    Services services = m_fakes.services(); // every window may use the shell and the dialogs
    services.audio = m_audio.get();
    CreateForms(services);
    // Turns the pause between songs off, so starts are logged as plain "play from 0";
    // gapWaitsWithTheNewSongShown() turns it on again.
    Form3->ChkBoxSpace->setChecked(false);
    // Replaces the real wait with a log entry, so no test spends time in a pause. The label is
    // read at the moment of the wait, which records what the user would be seeing during it.
    Form5->setGapWait([this](int ms) { m_audio->log << u"gap %1 at %2"_s.arg(ms).arg(Form5->Label1->text()); });
    m_errors.messages.clear();
}

void TestPlayer::cleanup()
{
    // The windows go first, because they still hold the pointer to the device that the next line
    // deletes.
    DestroyForms();
    m_audio.reset();
}

void TestPlayer::addSong(const QString &name, qint64 lengthMs)
{
    // The song goes both into the main window's list and into the device, under the same path; the
    // device needs its length as well.
    SongItem item;
    item.caption = name;
    item.subItems[SongItem::PathSubItem] = SongPath(name);
    Form1->songs().append(item);
    m_audio->addSong(SongPath(name), lengthMs);
}

void TestPlayer::showPlayer()
{
    Form5->show();
    // Starting is deferred, so the log is what tells that it has happened. The log must be empty
    // before the call, or this would return at once.
    QTRY_VERIFY(!m_audio->log.isEmpty()); // the first song is opened once the dialog shows
}

// Notices are posted to the device; this hands over the ones posted so far, no timer runs.
void TestPlayer::deliverNotices()
{
    QCoreApplication::sendPostedEvents(m_audio.get(), QEvent::MetaCall);
}

// The sound moves on to `ms`, then the player's own timer ticks once.
void TestPlayer::tickAt(qint64 ms)
{
    // advance() takes a distance, not a position: going from 4000 to 4200 advances by 200.
    m_audio->advance(ms - m_audio->position());
    QSignalSpy ticks(Form5->player().timer(), &QTimer::timeout);
    QVERIFY(ticks.wait(1000));
}

// Checks that the player, the dialog and the device agree. Song numbers count from 1 and the lists
// from 0, so song 2 is index 1. After a resume, a change of song or a seek, call deliverNotices()
// first, as the state is still an intermediate one until then.
void TestPlayer::checkPlaying(int songNo)
{
    const PlayerController &player = Form5->player();
    QCOMPARE(player.playState(), psPlaying);
    QCOMPARE(player.songNo(), songNo);
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), songNo - 1);
    QCOMPARE(Form5->Label1->text(), u"%1/%2"_s.arg(songNo).arg(Form1->songs().count()));
    QCOMPARE(m_audio->openPath(), Form1->songs().item(songNo - 1).path());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Playing);
    QVERIFY(player.timer()->isActive());
}

// The list, the number and the bar show the player's song and position as it goes on.
void TestPlayer::showsThePlayersState()
{
    addSong(u"a"_s, 120000);
    addSong(u"b"_s, 5000);
    showPlayer();
    QCOMPARE(Form5->ComboBoxWavName->count(), 2);
    QCOMPARE(Form5->ComboBoxWavName->itemText(1), u"b"_s);
    checkPlaying(1);
    tickAt(59999);
    // 59999 of 120000 ms is just under 50 percent, so 49 shows that the bar's position is cut off
    // and not rounded.
    QCOMPARE(Form5->ScrollBar1->value(), 49);
    QVERIFY(!m_audio->log.contains(u"stop output"_s)); // the bar moved by the player seeks nothing
    m_audio->finish();
    deliverNotices();
    checkPlaying(2);
    QCOMPARE(Form5->ScrollBar1->value(), 0);
    m_audio->finish();
    deliverNotices();
    // There is no song after the last, so the number stays at 2/2 and the dialog stays open.
    QCOMPARE(Form5->Label1->text(), u"2/2"_s);
    QVERIFY(Form5->isVisible());
}

void TestPlayer::buttonsReachThePlayer()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    const PlayerController &player = Form5->player();
    QTest::mouseClick(Form5->BitBtnPause, Qt::LeftButton);
    QCOMPARE(player.playState(), psPaused);
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::Paused);
    QTest::mouseClick(Form5->BitBtnPlay, Qt::LeftButton);
    // Resuming is not complete until the device's notice arrives; delivering it turns psResumed
    // into psPlaying.
    QCOMPARE(player.playState(), psResumed);
    deliverNotices();
    checkPlaying(1);
    QTest::mouseClick(Form5->BitBtnNext, Qt::LeftButton);
    deliverNotices();
    checkPlaying(2);
    QTest::mouseClick(Form5->BitBtnPrev, Qt::LeftButton);
    deliverNotices();
    checkPlaying(1);
    QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(player.playState(), psIdle);
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);
}

// A pick from the keyboard plays that song; picking the song that plays changes nothing.
void TestPlayer::listPickPlaysThatSong()
{
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        addSong(name, 5000);
    showPlayer();
    QVERIFY(QTest::qWaitForWindowActive(Form5));
    Form5->ComboBoxWavName->setFocus();
    // End picks the last entry, index 2, which is song 3.
    QTest::keyClick(Form5->ComboBoxWavName, Qt::Key_End);
    QCOMPARE(Form5->player().playState(), psSwitched);
    deliverNotices();
    checkPlaying(3);
    // Counts the opens so far, so that picking the current song again can be shown to add none.
    const qsizetype opens = m_audio->log.filter(u"open"_s).size();
    // Emitted by hand to stand for the user picking the entry that is already current.
    Q_EMIT Form5->ComboBoxWavName->activated(2);
    QCOMPARE(m_audio->log.filter(u"open"_s).size(), opens);
    checkPlaying(3);
}

// The bar held by the mouse: the timer stops, the position the bar is let go at is sought.
void TestPlayer::barDraggedSeeksOnRelease()
{
    addSong(u"a"_s, 12345);
    addSong(u"b"_s, 5000);
    showPlayer();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    QScrollBar *bar = Form5->ScrollBar1;
    // The press must hit the handle itself; beside it, the style would page or jump the bar
    // instead of starting a drag.
    const QRect handle = SliderHandle(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
    QCOMPARE(Form5->player().playState(), psSeeking);
    QVERIFY(!Form5->player().timer()->isActive());
    QTest::mouseMove(bar, handle.center() + QPoint(bar->width() / 2, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handle.center() + QPoint(bar->width() / 2, 0));
    const int value = bar->value();
    // The exact value depends on the style's geometry, so just a range is checked, and the
    // expected position below is worked out from the value actually reached.
    QVERIFY2(value > 20 && value < 100, qPrintable(QString::number(value)));
    // Once the release is through: one seek, and one play from there.
    QTRY_COMPARE(m_audio->log.filter(u"play from"_s).size(), 2);
    // The division comes first and drops the remainder: 12345 / 100 = 123, so a value of 50 seeks
    // to 6150 and not to 6172. Changing the order would change the expected position.
    QCOMPARE(m_audio->log.last(), u"play from %1"_s.arg(12345 / 100 * value));
    QCOMPARE(m_audio->log.filter(u"stop output"_s).size(), 1);
    deliverNotices();
    checkPlaying(1);
    QCOMPARE(bar->value(), value);
}

// A screen reader sets the bar's value: a whole move, sought at once, and the bar stays there.
void TestPlayer::barSetByAScreenReaderSeeks()
{
    addSong(u"a"_s, 10000);
    showPlayer();
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(Form5->ScrollBar1);
    QVERIFY(access && access->valueInterface());
    // Sets the value through the accessibility interface, with no press or release around it, so
    // the player cannot wait for a release before seeking.
    access->valueInterface()->setCurrentValue(40);
    QCOMPARE(Form5->player().playState(), psJumped);
    // 10000 / 100 * 40 = 4000, and it is reached before any notice has been delivered.
    QCOMPARE(m_audio->position(), 4000);
    deliverNotices();
    checkPlaying(1);
    tickAt(4200);
    // 4200 ms of 10000 is 42, so the bar goes on from where it was set and does not fall back to
    // the old position.
    QCOMPARE(Form5->ScrollBar1->value(), 42);
    QCOMPARE(m_audio->log.filter(u"play from"_s), (QStringList{u"play from 0"_s, u"play from 4000"_s}));
}

// Each start with the gap: open, play after the pause, and the dialog held through it with
// the new number already showing.
void TestPlayer::gapWaitsWithTheNewSongShown()
{
    // Set before the dialog shows, so that the first song gets the pause too.
    Form3->ChkBoxSpace->setChecked(true);
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        addSong(name, 5000);
    showPlayer();
    m_audio->finish();
    deliverNotices();
    Form5->BitBtnPrevClick();
    deliverNotices();
    // Keeps just the entries that begin a song, leaving out stops and closes. The play entry comes
    // before the gap entry: the device is told to start after 1800 ms, and then the dialog waits
    // that long.
    const QStringList starts = m_audio->log.filter(QRegularExpression(u"^(open|gap|play)"_s));
    QCOMPARE(starts, (QStringList{u"open /songs/a.wav"_s, u"play from 0 after 1800"_s, u"gap 1800 at 1/3"_s,
                                  u"open /songs/b.wav"_s, u"play from 0 after 1800"_s, u"gap 1800 at 2/3"_s,
                                  u"open /songs/a.wav"_s, u"play from 0 after 1800"_s, u"gap 1800 at 1/3"_s}));
}

// A song that cannot be opened: its message is shown, the number stays at it, nothing plays.
void TestPlayer::failureIsShownAndTheDialogWaits()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    // Has to be arranged before the showing, since that is what opens the first song.
    m_audio->failToOpen(SongPath(u"a"_s));
    showPlayer();
    QTRY_COMPARE(m_errors.messages, QStringList{u"cannot open /songs/a.wav"_s});
    QCOMPARE(Form5->Label1->text(), u"1/2"_s);
    QCOMPARE(Form5->ComboBoxWavName->currentIndex(), 0);
    QCOMPARE(Form5->player().playState(), psIdle);
    QVERIFY(Form5->isVisible());
    // After the failure the player is idle but still at song 1, so Next goes on to song 2 and
    // plays it.
    Form5->BitBtnNextClick();
    deliverNotices();
    checkPlaying(2);
}

void TestPlayer::escapeClosesAndTheLateNoticeChangesNothing()
{
    addSong(u"a"_s, 5000);
    addSong(u"b"_s, 5000);
    showPlayer();
    QVERIFY(QTest::qWaitForWindowActive(Form5));
    QTest::keyClick(Form5, Qt::Key_Escape);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);
    // Emptied after closing but before the notices are handed over, so anything a late notice sets
    // off would show up in the log.
    m_audio->log.clear();
    deliverNotices();
    QVERIFY(m_audio->log.isEmpty());
    QCOMPARE(Form5->player().playState(), psIdle);
    QVERIFY(!Form5->player().timer()->isActive());
}

void TestPlayer::startsOncePerShowing()
{
    addSong(u"a"_s, 5000);
    showPlayer();
    QCOMPARE(m_audio->log.filter(u"open"_s).size(), 1);
    // A window can be activated many times during one showing, for instance on return from another
    // window; that must not start the song again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Form5, &activate);
    // Gives a start that had been deferred the time to run, so the unchanged count below means
    // something.
    QTest::qWait(50);
    QCOMPARE(m_audio->log.filter(u"open"_s).size(), 1);

    Form5->Button1Click();
    deliverNotices();
    Form5->show();
    // The log is not cleared between the showings, so the second open brings the count to 2.
    QTRY_COMPARE(m_audio->log.filter(u"open"_s).size(), 2);
    checkPlaying(1);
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
        // Two Tabs lead back to Close, so the list and Close are the only stops; the other buttons
        // and the bar are not in the Tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form5->Button1);
        // Leaves the focus on the list at closing, so the second round shows that each showing
        // resets it.
        Form5->ComboBoxWavName->setFocus();
        Form5->Button1Click();
        deliverNotices();
        // showPlayer() waits for the log to become non-empty, so the entries of this round must be
        // gone before the next.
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
    // Sends one notch of the wheel towards the user straight to the list, which on a focused combo
    // box means the next entry.
    const auto turn = [list] {
        QWheelEvent wheel(QPointF(list->rect().center()), QPointF(list->mapToGlobal(list->rect().center())), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &wheel);
    };
    turn();
    QCOMPARE(Form5->player().songNo(), 1);
    QCOMPARE(list->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus); // a turn gives it no focus
    list->setFocus();
    turn();
    // The same turn does move the list once it has the focus, which proves that the event works
    // and that the first turn was really ignored.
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
    // Declared first and so destroyed last, because the application and the test both keep using
    // it.
    RecordedErrors errors;
    Application app(argc, argv, errors);
    TestPlayer test(errors);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player.moc"
