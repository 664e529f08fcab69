// An error ends the handler that raised it, however the handler was started: it is shown
// once and the program goes on. This application has no last-resort catch around event
// delivery, so an error that got past a handler's guard would end the test.
#include "FakeAudioDevice.h"
#include "FakeServices.h"
#include "Forms.h"
#include "HandlerGuard.h"
#include "RecordedErrors.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit5.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// SongPath(u"bad") gives /songs/bad.wav, the path that init() tells the fake device to refuse and
// that OpenFailure quotes.
QString SongPath(const QString &name)
{
    return u"/songs/"_s + name + u".wav"_s;
}

// The tests compare this text exactly, and it contains the path queued in clickSaveInMainMenu().
// Changing either one means changing both.
const QString SaveFailure = u"ﾌｧｲﾙ /nonexistent-folder/list.txt を作成できません"_s;
const QString OpenFailure = u"cannot open /songs/bad.wav"_s;

// Returns the first menu among the objects the command was added to, or null when it is in no
// menu. The caller checks for null before it uses the result.
QMenu *menuOf(const QAction *command)
{
    for (QObject *holder : command->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(holder))
            return menu;
    }
    return nullptr;
}

// Clicks a command in its open menu.
void clickInMenu(QMenu *menu, QAction *command)
{
    // The click position comes from the menu's layout, so the menu has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
}

} // namespace

// Every test function, and every data row, gets fresh forms and a fresh device. Only the error
// record comes from outside; main() owns it and it lives through the whole run.
class TestHandlerErrors : public QObject
{
    Q_OBJECT

public:
    explicit TestHandlerErrors(RecordedErrors &shown)
        : m_shown(shown)
    {
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void menuClick();
    void shortcut();
    void popupMenu();
    void buttonInModalDialog();
    void queuedDeviceNotice_data();
    void queuedDeviceNotice();
    void fiftyErrorsInARow();

private:
    void addSongs(const QStringList &names);
    void clickSaveInMainMenu();
    // Runs `steps` while the player shows modally, then closes it with its Close button.
    void whilePlayerShows(const std::function<void()> &steps);
    void checkPlayerClosedAndProgramGoesOn();

    RecordedErrors &m_shown;
    std::unique_ptr<FakeAudioDevice> m_audio;
    FakeServices m_fakes;
};

void TestHandlerErrors::init()
{
    // A new fake drops queued answers and recorded requests, so a count such as
    // openRequests.size() == 1 holds within each test.
    m_fakes.dialogs = FakeFileDialogs();
    m_audio = std::make_unique<FakeAudioDevice>();
    // Refusing the path is set up before the forms exist, so no song can be opened under the old
    // rule.
    m_audio->failToOpen(SongPath(u"bad"_s));
    Services services = m_fakes.services();
    services.audio = m_audio.get();
    CreateForms(services);
    // The replacement returns at once, so a test spends no time in the wait between songs.
    Form5->setGapWait([](int) {});
    // The record outlives each test, so messages from the one before have to go.
    m_shown.messages.clear();
    Form1->show();
    Form1->activateWindow();
    // Simulated shortcuts such as F5 need an active window to work on.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TestHandlerErrors::cleanup()
{
    // The forms were given a raw pointer to the device, so they have to go before it does.
    DestroyForms();
    m_audio.reset();
}

// Puts songs straight into the main window's list and makes each known to the fake device. A song
// named "bad" is added like the others; it fails only because init() marked its path.
void TestHandlerErrors::addSongs(const QStringList &names)
{
    for (const QString &name : names) {
        SongItem item;
        item.caption = name;
        item.subItems[SongItem::PathSubItem] = SongPath(name);
        Form1->songs().append(item);
        m_audio->addSong(SongPath(name), 5000);
    }
    // Called by hand, so the form's idle work is done before the test sends its first click or
    // key.
    Form1->ApplicationIdle();
}

// Queues one answer and uses one up, so it can be called repeatedly. The answer has to be queued
// before the click, because the dialog is asked while the click is being handled.
void TestHandlerErrors::clickSaveInMainMenu()
{
    m_fakes.dialogs.saveAnswers.push_back({u"/nonexistent-folder/list.txt"_s});
    QMenu *file = menuOf(Form1->FileMenuSaveAs);
    QVERIFY(file);
    QMenuBar *bar = Form1->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    clickInMenu(file, Form1->FileMenuSaveAs);
}

// Call this before the action that opens the player: that action returns only once the modal
// player has closed, so the steps have to run from a timer inside the player's own event loop.
void TestHandlerErrors::whilePlayerShows(const std::function<void()> &steps)
{
    // Being a child of Form5, the timer goes away with the forms even if the player never shows.
    auto *watch = new QTimer(Form5);
    watch->setInterval(10);
    connect(watch, &QTimer::timeout, watch, [watch, steps] {
        if (QApplication::activeModalWidget() != Form5)
            return;
        watch->deleteLater();
        // The steps run the event loop themselves; a timer still running would fire again and
        // start them a second time.
        watch->stop();
        if (QTest::qWaitForWindowExposed(Form5))
            steps();
        // A failed check inside the steps leaves only the steps, so this click still comes and the
        // modal player cannot hold up the test.
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    });
    watch->start();
}

void TestHandlerErrors::checkPlayerClosedAndProgramGoesOn()
{
    QVERIFY(!Form5->isVisible());
    QCOMPARE(m_audio->mode(), AudioDevice::Mode::NotReady);
    QVERIFY(Form1->isVisible());
    // The next command runs as ever.
    m_fakes.dialogs.openAnswers.push_back({});
    // The answer is empty because only the request counts here: it shows that a command still
    // reaches its dialog after the error.
    Form1->FileMenuAddClick();
    QCOMPARE(m_fakes.dialogs.openRequests.size(), 1);
}

void TestHandlerErrors::menuClick()
{
    addSongs({u"a"_s});
    clickSaveInMainMenu();
    QCOMPARE(m_shown.messages, QStringList{SaveFailure});
    // The failed save must leave the song list as it was.
    QCOMPARE(Form1->songs().count(), 1);

    const QTemporaryDir dir;
    const QString target = dir.filePath(u"list.txt"_s);
    // The same command, called directly this time, has to succeed after the failure, now with a
    // folder that exists.
    m_fakes.dialogs.saveAnswers.push_back({target});
    Form1->FileMenuSaveAsClick();
    QVERIFY(QFile::exists(target));
}

// F5 starts the player, whose first song cannot be opened.
void TestHandlerErrors::shortcut()
{
    // The bad song comes first, so playing fails at once and the label stays at song 1 of 2,
    // "1/2".
    addSongs({u"bad"_s, u"a"_s});
    whilePlayerShows([this] { QTRY_COMPARE(m_shown.messages.size(), 1); });
    QTest::keyClick(Form1, Qt::Key_F5);
    QCOMPARE(m_shown.messages, QStringList{OpenFailure});
    QCOMPARE(Form5->Label1->text(), u"1/2"_s);
    checkPlayerClosedAndProgramGoesOn();
}

void TestHandlerErrors::popupMenu()
{
    addSongs({u"bad"_s});
    QWidget *viewport = Form1->ListView1->viewport();
    // The signal is emitted directly in place of a right click; the popup menu is then clicked
    // like any other.
    Q_EMIT Form1->ListView1->customContextMenuRequested(viewport->rect().center());
    whilePlayerShows([this] { QTRY_COMPARE(m_shown.messages.size(), 1); });
    clickInMenu(Form1->PopupMenu1, Form1->PopupMenuPlay);
    QCOMPARE(m_shown.messages, QStringList{OpenFailure});
    checkPlayerClosedAndProgramGoesOn();
}

// Next, in the modal player, moves to a song that cannot be opened.
void TestHandlerErrors::buttonInModalDialog()
{
    // Here the bad song is second: "a" has to be playing before Next is clicked, and the label
    // then reads "2/2".
    addSongs({u"a"_s, u"bad"_s});
    whilePlayerShows([this] {
        QTRY_COMPARE(m_audio->mode(), AudioDevice::Mode::Playing);
        QTest::mouseClick(Form5->BitBtnNext, Qt::LeftButton);
        QCOMPARE(m_shown.messages, QStringList{OpenFailure});
        QCOMPARE(Form5->Label1->text(), u"2/2"_s);
    });
    Form1->PlayMenuPlay->trigger();
    // Checked again after the player has closed, so an error raised by closing it would show up as
    // an extra message.
    QCOMPARE(m_shown.messages, QStringList{OpenFailure});
    checkPlayerClosedAndProgramGoesOn();
}

// Both rows raise the error from a notice by the device and not from a click or key: one when a
// song ends, the other when the output fails in mid-song.
void TestHandlerErrors::queuedDeviceNotice_data()
{
    QTest::addColumn<bool>("breakOff");
    QTest::addColumn<QString>("message");
    QTest::newRow("end of a song, the next cannot be opened") << false << OpenFailure;
    QTest::newRow("the output breaks off") << true << u"the sound server went away"_s;
}

void TestHandlerErrors::queuedDeviceNotice()
{
    QFETCH(bool, breakOff);
    QFETCH(QString, message);
    addSongs({u"a"_s, u"bad"_s});
    whilePlayerShows([this, breakOff] {
        QTRY_COMPARE(m_audio->mode(), AudioDevice::Mode::Playing);
        if (breakOff)
            m_audio->breakOff(u"the sound server went away"_s);
        else
            m_audio->finish();
        QTRY_COMPARE(m_shown.messages.size(), 1);
        // Leaves time for a second message to arrive. The comparison after the player closes wants
        // exactly one, so a repeated error would fail there.
        QTest::qWait(50);
    });
    Form1->PlayMenuPlay->trigger();
    QCOMPARE(m_shown.messages, QStringList{message});
    checkPlayerClosedAndProgramGoesOn();
}

// Under the leak checker this shows that nothing is left behind by an error.
void TestHandlerErrors::fiftyErrorsInARow()
{
    addSongs({u"a"_s});
    for (int i = 0; i < 50; ++i)
        clickSaveInMainMenu();
    // Fifty clicks must give exactly fifty equal messages, none lost and none doubled.
    QCOMPARE(m_shown.messages, QStringList(50, SaveFailure));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // A plain application object: the windows' errors reach the display through the route.
    RecordedErrors display;
    // Declared after the display and before the test object, so the route is in place for the
    // whole run and is gone before the display it points to.
    const HandlerErrorRoute route(display);
    TestHandlerErrors test(display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_handlererrors.moc"
