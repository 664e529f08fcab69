// The selection window: start state, idle enabling, adding songs, toggles, saving.
#include "AppError.h"
#include "FakeServices.h"
#include "Forms.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit6.h"
#include "WavFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests call the forms' handlers directly and read the results from the status texts, the song
// lists and the fakes. Dialog answers are queued in m_forms->fakes before the handler that asks
// for them is called.
class TestForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the locale so that formatted numbers do not follow the settings of the machine running
    // the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init();
    void cleanup();

    void startState();
    void idleEnabling_data();
    void idleEnabling();
    void addRejectedFilesStillRefreshes();
    void addAppendsAndDeselects();
    void poolShownOnActivationWithMarkUntouched();
    void toggles();
    void overFullStatusIsRed();
    void timePanelTellsTheExactFit();
    void saveWritesTheStatusTexts();
    void saveCancelledWritesNothing();
    void saveFailureLeavesStateAndRaises();

private:
    QString addSong(const QString &name, quint32 seconds, quint16 channels = 2);

    std::unique_ptr<FormsFixture> m_forms;
};

void TestForm1::init()
{
    m_forms = std::make_unique<FormsFixture>();
}

void TestForm1::cleanup()
{
    // Destroys the old fixture before init() makes the next one. The assignment in init() alone
    // would build the new fixture while the old one was still alive.
    m_forms.reset();
}

// Only writes a WAV file into the fixture's folder and returns its path; no list changes until a
// test inserts the path or queues it as a dialog answer. One channel makes a file that the add
// command rejects.
QString TestForm1::addSong(const QString &name, quint32 seconds, quint16 channels)
{
    WavSpec spec = CdSpec(seconds);
    spec.channels = channels;
    return m_forms->folder.writeWav(name + u".wav"_s, spec);
}

void TestForm1::startState()
{
    QCOMPARE(Form1->windowTitle(), u"Songloft T9/K"_s);
    QCOMPARE(Form1->pos(), QPoint(230, 54));
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    const QStringList texts{Form1->statusText(0), Form1->statusText(1), Form1->statusText(2), Form1->statusText(3)};
    // The start texts are worded differently from refreshed ones: "Remain" and "0.00KB" here,
    // "Remains" and "0KB" later. Other tests use this to tell whether a refresh has happened.
    QCOMPARE(texts, (QStringList{u"Play"_s, u"0 Songs"_s, u"00:00 (Remain 74:00)"_s, u"0.00KB"_s}));
    QVERIFY(Form1->ViewMenuGridLine->isChecked());
    QVERIFY(Form1->ListView1->gridLines());
    QVERIFY(Form1->ViewMenuPool->isChecked());
    QVERIFY(!Form1->PlayMenuShortSkipMode->isChecked());
    QVERIFY(!Form1->PopupMenuAddSearch->isEnabled());
    QCOMPARE(Form1->PlayMenuPlay->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(Form1->PlayMenuShortSkipMode->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QCOMPARE(Form1->EditMenuDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(Form1->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Hints are kept, but no command carries a status tip that would cover the panels.
    QCOMPARE(Form1->MainMenuAdd->property("hint").toString(), u"wavﾌｧｲﾙを追加"_s);
    for (QAction *action : Form1->findChildren<QAction *>())
        QVERIFY(action->statusTip().isEmpty());
}

void TestForm1::idleEnabling_data()
{
    // Both windows get the same number of songs and of selected rows, and the selected count may
    // not exceed the songs.
    QTest::addColumn<int>("songs");
    QTest::addColumn<int>("selected");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("songs, none selected") << 2 << 0;
    QTest::newRow("songs, one selected") << 2 << 1;
}

void TestForm1::idleEnabling()
{
    QFETCH(int, songs);
    QFETCH(int, selected);
    for (int i = 0; i < songs; ++i) {
        InsertSongItem(Form1->songs(), std::nullopt, addSong(u"s%1"_s.arg(i), 10));
        InsertSongItem(Form2->songs(), std::nullopt, addSong(u"p%1"_s.arg(i), 10));
    }
    for (int i = 0; i < selected; ++i) {
        Form1->songs().setSelected(i, true);
        Form2->songs().setSelected(i, true);
    }
    // Called directly, so the test does not depend on when the event loop falls idle.
    Form1->ApplicationIdle();
    // These commands follow the number of songs alone, so playing is possible with nothing
    // selected.
    for (QAction *a : {Form1->FileMenuSaveAs, Form1->EditMenuSelectAll, Form1->PlayMenuPlay, Form1->PopupMenuPlay,
                       Form2->EditMenuSelectAll})
        QCOMPARE(a->isEnabled(), songs > 0);
    // These need a selection; songs in the list are not enough.
    for (QAction *a : {Form1->EditMenuDelete, Form1->ViewMenuInfo, Form1->PopupMenuInfo, Form2->EditMenuDelete,
                       Form2->ViewMenuInfo, Form2->PopupMenuInfo})
        QCOMPARE(a->isEnabled(), selected > 0);
    // These stay enabled even with an empty list.
    for (QAction *a : {Form1->MainMenuAdd, Form1->FileMenuExit, Form1->OptionMenuEnv, Form1->HelpMenuAbout})
        QVERIFY(a->isEnabled());
    QVERIFY(!Form1->PopupMenuAddSearch->isEnabled());
}

void TestForm1::addRejectedFilesStillRefreshes()
{
    InsertSongItem(Form1->songs(), std::nullopt, addSong(u"kept"_s, 10));
    // Selected on purpose: the selection must be gone afterwards, although no file was accepted.
    Form1->songs().setSelected(0, true);
    // One answer with two files: a mono one, and one that does not exist.
    m_forms->fakes.dialogs.openAnswers.push_back({addSong(u"mono"_s, 10, 1), m_forms->folder.path() + u"/gone.wav"_s});
    Form1->FileMenuAddClick();

    QCOMPARE(m_forms->fakes.dialogs.openRequests.size(), 1);
    const OpenFilesRequest request = m_forms->fakes.dialogs.openRequests.first();
    QCOMPARE(request.title, u"wavﾌｧｲﾙを追加"_s);
    QCOMPARE(request.fileName, u"*.wav"_s);
    QVERIFY(request.filter.startsWith(u"WAVE ｻｳﾝﾄﾞ(*.wav)"_s));
    QVERIFY(request.filter.endsWith(u"(*.WAV *.wav)"_s)); // lower-case files listed too
    QCOMPARE(Form1->songs().count(), 1);
    QCOMPARE(Form1->songs().selectedCount(), 0);
    QCOMPARE(Form1->statusText(1), u"1 Songs"_s);
    // Only the 10 seconds of the kept song count: 74:00 - 0:10 = 73:50.
    QCOMPARE(Form1->statusText(2), u"0:10 (Remains 73:50)"_s);
}

void TestForm1::addAppendsAndDeselects()
{
    Form1->FileMenuAddClick(); // cancelled: nothing changes, not even the status texts
    QCOMPARE(Form1->statusText(2), u"00:00 (Remain 74:00)"_s);

    // A file that does not exist adds nothing, yet the texts change to their refreshed wording,
    // unlike after a cancel.
    m_forms->fakes.dialogs.openAnswers.push_back({m_forms->folder.path() + u"/none.wav"_s});
    Form1->FileMenuAddClick();
    QCOMPARE(Form1->statusText(1), u"0 Songs"_s);
    QCOMPARE(Form1->statusText(2), u"00:00 (Remains 74:00)"_s);
    QCOMPARE(Form1->statusText(3), u"0KB"_s);

    InsertSongItem(Form1->songs(), std::nullopt, addSong(u"first"_s, 10));
    Form1->songs().setSelected(0, true);
    m_forms->fakes.dialogs.openAnswers.push_back({addSong(u"b"_s, 20), addSong(u"a"_s, 30)});
    Form1->FileMenuAddClick();
    // The songs keep the order of the dialog's answer, b before a, and are not sorted by name.
    QCOMPARE(Form1->songs().item(1).caption, u"b"_s);
    QCOMPARE(Form1->songs().item(2).caption, u"a"_s);
    QCOMPARE(Form1->songs().selectedCount(), 0);
    // 10 + 20 + 30 seconds make 1:00, which leaves 73:00 of 74:00.
    QCOMPARE(Form1->statusText(2), u"1:00 (Remains 73:00)"_s);
}

void TestForm1::poolShownOnActivationWithMarkUntouched()
{
    Form1->FormActivate();
    QVERIFY(Form2->isVisible());
    Form1->ViewMenuPool->trigger(); // hide
    QVERIFY(!Form1->ViewMenuPool->isChecked());
    QVERIFY(!Form2->isVisible());
    // Activation shows the pool window but leaves the menu mark alone, so the two can disagree:
    // here the window is visible and the mark is off.
    Form1->FormActivate(); // e.g. after a dialog closed
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->ViewMenuPool->isChecked());
    // The command flips the mark and the window follows the mark, so from the mismatch it turns
    // the mark on and the window stays visible. Hiding it takes one more trigger.
    Form1->ViewMenuPool->trigger();
    QVERIFY(Form1->ViewMenuPool->isChecked());
    QVERIFY(Form2->isVisible());
    Form1->ViewMenuPool->trigger();
    QVERIFY(!Form2->isVisible());
}

void TestForm1::toggles()
{
    Form1->PlayMenuShortSkipMode->trigger();
    QCOMPARE(Form1->statusText(0), u"Skip Play"_s);
    QVERIFY(Form1->PlayMenuShortSkipMode->isChecked());
    Form1->PlayMenuShortSkipMode->trigger();
    QCOMPARE(Form1->statusText(0), u"Play"_s);
    Form1->ViewMenuGridLine->trigger();
    QVERIFY(!Form1->ListView1->gridLines());
    Form1->ViewMenuGridLine->trigger();
    QVERIFY(Form1->ListView1->gridLines());
}

void TestForm1::overFullStatusIsRed()
{
    // 4000 + 441 = 4441 seconds, or 74:01, one second more than the disc holds.
    m_forms->fakes.dialogs.openAnswers.push_back({addSong(u"long"_s, 4000), addSong(u"longer"_s, 441)});
    Form1->FileMenuAddClick();
    QCOMPARE(Form1->statusText(2), u"74:01 (Remains -0:01)"_s);
    QVERIFY(Form1->statusWarning());
    const auto panels = Form1->statusBar()->findChildren<QLabel *>();
    QVERIFY(!panels.isEmpty());
    // The warning colours each panel, not just the one with the time.
    for (const QLabel *panel : panels)
        QCOMPARE(panel->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Row 1 is the 441-second song; without it 4000 seconds are left, which fit again.
    Form1->songs().setSelected(1, true);
    Form1->EditMenuDeleteClick();
    QVERIFY(!Form1->statusWarning());
    // The labels found earlier are checked again, so the colour has to change on the same objects.
    QCOMPARE(panels.first()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The plan in whole seconds stays as it is; hovering the time panel (or asking a screen
// reader for its description) tells what the burner will need.
void TestForm1::timePanelTellsTheExactFit()
{
    QStringList twenty;
    // 20 songs of 222 seconds make 4440, exactly 74:00, so the status bar shows nothing remaining
    // and gives no warning.
    for (int i = 0; i < 20; ++i)
        twenty << addSong(u"s%1"_s.arg(i), 222);
    m_forms->fakes.dialogs.openAnswers.push_back(twenty);
    Form1->FileMenuAddClick();
    QLabel *panel = Form1->statusPanel(TForm1::TotalTimePanel);
    QCOMPARE(panel->text(), u"74:00 (Remains 0:00)"_s);
    QVERIFY(!Form1->statusWarning());
    // The tip counts 2 seconds for each of the 20 songs, 40 in all: 74:40 against 74:00 is 40
    // seconds too long.
    QCOMPARE(panel->toolTip(), u"曲の正確な長さ: 74:00:00\n2 秒の曲間を入れた長さ: 74:40:00\n"
                               u"74 分のディスクの残り: -0:40:00"_s);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel);
    QVERIFY(accessible);
    // The accessible description must equal the tip, so a screen reader gets the same text as the
    // mouse.
    QCOMPARE(accessible->text(QAccessible::Description), panel->toolTip());
    QList<int> widths;
    for (int i = 0; i < TForm1::StatusPanelCount; ++i)
        widths << Form1->statusPanel(i)->width();
    // The long tip and the full time text must not change the widths of the panels.
    QCOMPARE(widths, (QList<int>{65, 64, 194, 64}));

    // The disc as it will be written with the gap off: only the first track's pause, and
    // the tip follows the option at once.
    Form3->ChkBoxSpace->setChecked(false);
    // Only 2 seconds are added now, which gives 74:02 and an excess of 2 seconds.
    QCOMPARE(panel->toolTip(), u"曲の正確な長さ: 74:00:00\n曲間なし、先頭の 2 秒を入れた長さ: 74:02:00\n"
                               u"74 分のディスクの残り: -0:02:00"_s);
    // The panel's own text counts the songs without pauses, so the option does not alter it.
    QCOMPARE(panel->text(), u"74:00 (Remains 0:00)"_s);
    Form3->ChkBoxSpace->setChecked(true);

    // Refreshed with the status bar: a short song added, and the warning names it.
    m_forms->fakes.dialogs.openAnswers.push_back({addSong(u"jingle"_s, 3)});
    Form1->FileMenuAddClick();
    // The songs now last 4443 seconds and the 21 pauses 42, together 4485 or 74:45, so 45 seconds
    // too long. mid(2) skips the two lines of lengths, and the 3-second song brings a warning line
    // of its own.
    QCOMPARE(panel->toolTip().split(u'\n').mid(2),
             (QStringList{u"74 分のディスクの残り: -0:45:00"_s, u"4 秒未満の曲があります: jingle"_s}));
}

void TestForm1::saveWritesTheStatusTexts()
{
    m_forms->fakes.dialogs.openAnswers.push_back({addSong(u"one"_s, 225)});
    Form1->FileMenuAddClick();
    const QString target = m_forms->folder.path() + u"/Songloft.txt"_s;
    m_forms->fakes.dialogs.saveAnswers.push_back({target});
    Form1->FileMenuSaveAsClick();

    const SaveFileRequest request = m_forms->fakes.dialogs.saveRequests.first();
    QCOMPARE(request.title, u"選曲の結果を保存"_s);
    QCOMPARE(request.fileName, u"Songloft"_s);
    QCOMPARE(request.defaultSuffix, u"txt"_s);
    QCOMPARE(request.filters.size(), 4);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read as raw bytes, so the CR LF line ends are part of the check. 225 seconds are 3:45,
    // leaving 70:15; the underline is as long as the 13 characters of the title, and the path is
    // written in the encoding for file names.
    QCOMPARE(file.readAll(), QByteArray("Songloft T9/K\r\n-------------\r\n1 Songs 3:45 (Remains 70:15)\r\n\r\n"
                                        "  1:  3:45 ")
                                 + QFile::encodeName(Form1->songs().item(0).path()) + "\r\n");
}

void TestForm1::saveCancelledWritesNothing()
{
    InsertSongItem(Form1->songs(), std::nullopt, addSong(u"one"_s, 10));
    Form1->FileMenuSaveAsClick();
    // No answer was queued, so the dialog counts as cancelled: it was asked once, and no file may
    // appear.
    QCOMPARE(m_forms->fakes.dialogs.saveRequests.size(), 1);
    QVERIFY(!QFile::exists(m_forms->folder.path() + u"/Songloft.txt"_s));
}

void TestForm1::saveFailureLeavesStateAndRaises()
{
    InsertSongItem(Form1->songs(), std::nullopt, addSong(u"one"_s, 10));
    // The song was inserted without the add command, so the status texts are brought up to date by
    // hand before the failing save.
    Form1->UpdateStatusBar();
    m_forms->fakes.dialogs.saveAnswers.push_back({m_forms->folder.path() + u"/no/such/folder/list.txt"_s});
    // The folder does not exist, so the file cannot be created. The error must leave the handler,
    // while the list and the status texts stay as they were.
    QVERIFY_THROWS_EXCEPTION(AppError, Form1->FileMenuSaveAsClick());
    QCOMPARE(Form1->songs().count(), 1);
    QCOMPARE(Form1->statusText(1), u"1 Songs"_s);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
