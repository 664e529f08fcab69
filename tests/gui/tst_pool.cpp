// The pool window: its commands, its sorting from headers and menu, and the folder
// search as the user starts it.
#include "AppError.h"
#include "FakeServices.h"
#include "ListInspection.h"
#include "SearchProgressDialog.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit7.h"
#include "WavFixture.h"

#include <QAction>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Drives the real pool window, Form2, by calling its handlers or sending it mouse events, then
// compares song captions, SortKey, selection and cursor with what each step should leave. Each
// test gets a new FormsFixture, which supplies the temporary folder for WAV files and the fake
// dialogs. A dialog's answer has to be queued before the command that opens it, because the
// command runs to its end within the call. Several tests also use Form1, as the source of a drag,
// the owner of the idle handler or the parent of a dialog.
QStringList menuTexts(const QList<QAction *> &actions)
{
    QStringList out;
    // An action without a shortcut still gets the bar, so "削除(D)|Del" and "情報(&I)|" show both
    // cases, and a shortcut added by mistake fails the comparison.
    for (const QAction *action : actions)
        out << (action->isSeparator() ? u"-"_s : action->text() + u'|' + action->shortcut().toString());
    return out;
}

} // namespace

class TestPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndMenus();
    void sizeColumnCanBeOpened();
    void headerClicks();
    void menuSharesTheKey();
    void keyChangesOnEmptyPool();
    void dragsSortWhileShellDropsStay();
    void keyMovesKeepASortedPoolSorted();
    void addFromDialog();
    void infoAndOptionsAreModal();
    void searchAppendsInWalkOrder();
    void searchFolderDialog();
    void cancelKeepsSongsFound();
    void cursorRestoredAfterError();

private:
    TForm2 *pool() const { return Form2; }
    // Goes through the global Form2 on each call, so it follows the window of the current test; a
    // reference must not be kept past cleanup().
    SongList &songs() const { return Form2->songs(); }
    void clickHeader(int column);
    // Songs named after their times, written as WAV files: "name=seconds".
    QStringList writeSongs(const QStringList &specs);

    // Owned here so that cleanup(), which Qt Test also runs after a failed test, ends the fixture
    // before the next one is built.
    std::unique_ptr<FormsFixture> m_forms;
};

void TestPool::initTestCase()
{
    // Set before any form exists, so that text formatted with the default locale does not vary
    // with the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPool::init()
{
    // The assignment would build the new fixture before destroying an old one; the reset in
    // cleanup() keeps two from existing at once.
    m_forms = std::make_unique<FormsFixture>();
    pool()->resize(500, 380); // wide enough that every header is in view
    pool()->show();
    // Header clicks and row rectangles need a window that is laid out. If this wait fails, Qt Test
    // skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(pool()));
}

void TestPool::cleanup()
{
    m_forms.reset();
}

QStringList TestPool::writeSongs(const QStringList &specs)
{
    QStringList paths;
    for (const QString &spec : specs) {
        // A spec must contain "=", since the second part is read without a check. "b=720" gives
        // b.wav with 720 seconds of sound, and the paths keep the order of the specs.
        const QStringList parts = spec.split(u'=');
        paths << m_forms->folder.writeWav(parts[0] + u".wav"_s, CdSpec(parts[1].toUInt()));
    }
    return paths;
}

void TestPool::clickHeader(int column)
{
    QHeaderView *header = pool()->ListView1->header();
    // The middle of a section is clear of the edges that resize it. With the starting widths,
    // column 1 is hit at 128 + 38 / 2 = 147. A section of zero width has no middle to hit, so the
    // size column must be opened before it is clicked.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

void TestPool::windowAndMenus()
{
    QCOMPARE(pool()->windowTitle(), u"Wav Pool"_s);
    const Qt::WindowFlags flags = pool()->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    // "ＭＳ Ｐゴシック", or where it is not installed the face Qt finds from the same names.
    QFont design;
    design.setFamilies({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s, u"IPAPGothic"_s});
    design.setPixelSize(12);
    // QFontInfo gives the face actually matched, so both sides fall back alike where the first
    // family is missing. The pixel size is read from the font itself, as requested.
    QCOMPARE(QFontInfo(pool()->font()).family(), QFontInfo(design).family());
    QCOMPARE(QFontInfo(pool()->font()).styleName(), QFontInfo(design).styleName());
    QCOMPARE(pool()->font().pixelSize(), 12);

    const QList<QAction *> tops = pool()->menuBar()->actions();
    QCOMPARE(menuTexts(tops), (QStringList{u"ﾌｧｲﾙ(&F)|"_s, u"編集(&E)|"_s, u"表示(&V)|"_s}));
    QCOMPARE(menuTexts(tops[0]->menu()->actions()), (QStringList{u"追加(&w)...|"_s, u"-"_s, u"検索追加(&S)...|"_s}));
    QCOMPARE(menuTexts(tops[1]->menu()->actions()), (QStringList{u"削除(D)|Del"_s, u"-"_s, u"すべて選択(A)|Ctrl+A"_s}));
    const QList<QAction *> view = tops[2]->menu()->actions();
    QCOMPARE(menuTexts(view), (QStringList{u"情報|Ctrl+I"_s, u"-"_s, u"ﾌｧｲﾙの整列(&I)|"_s}));
    const QList<QAction *> sort = view[2]->menu()->actions();
    QCOMPARE(menuTexts(sort), (QStringList{u"名前順(&N)|"_s, u"時間順(&T)|"_s, u"ﾌｧｲﾙ順(&P)|"_s, u"ｻｲｽﾞ順(&Z)|"_s}));
    for (int i = 0; i < sort.size(); ++i) {
        // The data is the sort key: the header's column plus one, so column 3 and the size item
        // both stand for 4. Starting at 1 gives each key a distinct negative for the reverse
        // order.
        QCOMPARE(sort[i]->data().toInt(), i + 1);
        QVERIFY(!sort[i]->isCheckable());
    }
    QCOMPARE(menuTexts(pool()->PopupMenu1->actions()),
             (QStringList{u"追加(&w)...|"_s, u"検索追加(&S)...|"_s, u"-"_s, u"演奏(P)|"_s, u"-"_s, u"環境(&E)...|"_s,
                          u"-"_s, u"情報(&I)|"_s}));

    // The idle handler leaves the pool's play item alone, whatever the pool holds.
    pool()->WMDropFiles(writeSongs({u"a=1"_s}));
    // Called directly, so the check does not depend on when the event loop falls idle.
    Form1->ApplicationIdle();
    QVERIFY(!pool()->PopupMenuPlay->isEnabled());
    QVERIFY(pool()->PopupMenuInfo->isEnabled());

    const QHeaderView *header = pool()->ListView1->header();
    QCOMPARE(
        (QList<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2), header->sectionSize(3)}),
        (QList<int>{128, 38, 44, 0}));
    // Zero wide but not hidden: a hidden section would leave the user no edge to drag open.
    QVERIFY(!header->isSectionHidden(3));
    QVERIFY(header->sectionsClickable());
    QVERIFY(!header->isSortIndicatorShown());
    QVERIFY(!pool()->ListView1->gridLines());
}

void TestPool::sizeColumnCanBeOpened()
{
    QHeaderView *header = pool()->ListView1->header();
    const int edge = header->sectionViewportPosition(3);
    const int y = header->height() / 2;
    // Sections 2 and 3 meet at this edge, 128 + 38 + 44 = 210. Pressing one pixel past it takes
    // hold of section 3; the width of section 2 is checked afterwards to show that it was not the
    // one dragged.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 1, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 61, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 61, y));
    QCOMPARE(header->sectionSize(2), 44);
    QVERIFY2(header->sectionSize(3) >= 50, qPrintable(QString::number(header->sectionSize(3))));

    // Once open, its header sorts like the others.
    pool()->WMDropFiles(writeSongs({u"long=300"_s, u"short=5"_s}));
    clickHeader(3);
    QCOMPARE(pool()->SortKey, 4);
    // Both the drop order and the name order would put "long" first, so this order can come only
    // from the sort.
    QCOMPARE(captions(songs()), (QStringList{u"short"_s, u"long"_s}));
}

void TestPool::headerClicks()
{
    // Name order and time order differ, and a time of 12:00 must follow 3:00.
    pool()->WMDropFiles(writeSongs({u"b=720"_s, u"c=180"_s, u"a=599"_s}));
    // The same column again negates the key, and another column starts ascending, even one last
    // left descending, as the final step shows. Compared as text, 12:00 would come before 3:00 and
    // 9:59; compared as times the order is c, a, b.
    const struct
    {
        int column;
        int key;
        QStringList order;
    } steps[] = {
        {0, 1, {u"a"_s, u"b"_s, u"c"_s}},  {0, -1, {u"c"_s, u"b"_s, u"a"_s}}, {1, 2, {u"c"_s, u"a"_s, u"b"_s}},
        {1, -2, {u"b"_s, u"a"_s, u"c"_s}}, {0, 1, {u"a"_s, u"b"_s, u"c"_s}},
    };
    for (const auto &step : steps) {
        clickHeader(step.column);
        QCOMPARE(pool()->SortKey, step.key);
        QCOMPARE(captions(songs()), step.order);
    }
}

void TestPool::menuSharesTheKey()
{
    pool()->WMDropFiles(writeSongs({u"b=10"_s, u"a=20"_s}));
    pool()->SortMenuByName->trigger();
    QCOMPARE(pool()->SortKey, 1);
    // The menu has already set key 1, so this click reverses the order instead of starting a new
    // ascending sort.
    clickHeader(0);
    QCOMPARE(pool()->SortKey, -1);
    QCOMPARE(captions(songs()), (QStringList{u"b"_s, u"a"_s}));
    pool()->SortMenuBySize->trigger();
    QCOMPARE(pool()->SortKey, 4);
    // The shorter song is b, so the order equals that of the previous step; the key tells the two
    // apart, and the next trigger reverses it.
    QCOMPARE(captions(songs()), (QStringList{u"b"_s, u"a"_s}));
    pool()->SortMenuBySize->trigger();
    QCOMPARE(pool()->SortKey, -4);
    QCOMPARE(captions(songs()), (QStringList{u"a"_s, u"b"_s}));
}

void TestPool::keyChangesOnEmptyPool()
{
    clickHeader(0);
    clickHeader(0);
    // The first click set 1 and the second negated it, although there was nothing to sort.
    QCOMPARE(pool()->SortKey, -1);
    // The pool is sorted from now on: songs added with the dialog take their places.
    m_forms->fakes.dialogs.openAnswers.push_back(writeSongs({u"a=1"_s, u"c=1"_s, u"b=1"_s}));
    pool()->FileMenuAddClick();
    QCOMPARE(captions(songs()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    clickHeader(0);
    QCOMPARE(pool()->SortKey, 1);
    QCOMPARE(captions(songs()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

// Alt+Up and Alt+Down move as drops do: a sorted pool sorts them back, with the
// selection and the current row on the same songs.
void TestPool::keyMovesKeepASortedPoolSorted()
{
    pool()->WMDropFiles(writeSongs({u"d=1"_s, u"b=1"_s, u"c=1"_s, u"a=1"_s}));
    pool()->SortMenuByName->trigger();
    // A drop leaves its songs selected, so the selection is cleared first and only c, at row 2
    // once sorted, is selected and current.
    songs().selectionModel()->setCurrentIndex(songs().index(2, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pool()->KeyMoveUpClick();
    pool()->KeyMoveDownClick();
    QCOMPARE(captions(songs()), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // The selection and the current row are separate state in Qt, so each is checked for still
    // being on c.
    QCOMPARE(songs().selectedRows(), std::vector<int>{2});
    QCOMPARE(pool()->ListView1->currentIndex().row(), 2);
}

void TestPool::dragsSortWhileShellDropsStay()
{
    pool()->WMDropFiles(writeSongs({u"b=1"_s, u"d=1"_s, u"f=1"_s}));
    pool()->SortMenuByName->trigger();
    QCOMPARE(captions(songs()), (QStringList{u"b"_s, u"d"_s, u"f"_s}));

    // Two songs dragged in from the selection go to their sorted places.
    SongList &selection = Form1->songs();
    Form1->WMDropFiles(writeSongs({u"e=1"_s, u"a=1"_s}));
    QCOMPARE(selection.selectedCount(), 2);
    // The point lies at the top of the list, yet only a ends up there: the sort overrides the
    // place of the drop. The songs are moved, which leaves the selection window empty.
    pool()->ListView1DragDrop(Form1->ListView1, QPoint(1, 1));
    QCOMPARE(captions(songs()), (QStringList{u"a"_s, u"b"_s, u"d"_s, u"e"_s, u"f"_s}));
    QCOMPARE(selection.count(), 0);
    QCOMPARE(Form1->statusText(1), u"0 Songs"_s);

    // A shell drop stays before the row last under the pointer...
    const QRect firstRow = pool()->ListView1->visualRect(songs().index(0, 0));
    // WMDropFiles receives paths and no position, so the row has to be noted by a mouse move
    // beforehand.
    pool()->ListView1MouseMove(firstRow.center());
    pool()->WMDropFiles(writeSongs({u"c=1"_s}));
    QCOMPARE(captions(songs()), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s, u"e"_s, u"f"_s}));
    QCOMPARE(songs().selectedRows(), std::vector<int>{0});
    // ...until the next bulk change sorts the pool again, keeping the selection.
    pool()->EditMenuSelectAllClick();
    QCOMPARE(captions(songs()), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}));
    QCOMPARE(songs().selectedCount(), 6);
}

void TestPool::addFromDialog()
{
    pool()->WMDropFiles(writeSongs({u"old=1"_s}));
    WavSpec mono = CdSpec(1);
    mono.channels = 1;
    QStringList chosen = writeSongs({u"z=1"_s, u"y=2"_s});
    // The mono file stands between the two good ones, which shows that a song that is not accepted
    // is left out without stopping those after it.
    chosen.insert(1, m_forms->folder.writeWav(u"mono.wav"_s, mono));
    m_forms->fakes.dialogs.openAnswers.push_back(chosen);
    pool()->FileMenuAddClick();
    QCOMPARE(m_forms->fakes.dialogs.openRequests.size(), 1);
    const OpenFilesRequest &request = m_forms->fakes.dialogs.openRequests.constFirst();
    QCOMPARE(request.title, u"wavﾌｧｲﾙの追加"_s);
    QCOMPARE(request.fileName, u"*.wav"_s);
    // Unsorted: appended in the dialog's order, and nothing is left selected.
    QCOMPARE(captions(songs()), (QStringList{u"old"_s, u"z"_s, u"y"_s}));
    // This includes "old", which the drop had selected.
    QCOMPARE(songs().selectedCount(), 0);
}

void TestPool::infoAndOptionsAreModal()
{
    pool()->WMDropFiles(writeSongs({u"a=60"_s, u"b=120"_s, u"c=30"_s}));
    // The drop selected all three, so two remain; the other window has no songs and would give
    // another count.
    songs().setSelected(2, false);
    // Each dialog is looked at while it shows, then closed the way the user would.
    bool infoModal = false;
    // trigger() does not return while the dialog is open, so the check is queued first and runs
    // inside the dialog's own event loop. Without the reject() the test would wait there for good.
    // The flag stays false if the dialog never shows.
    QTimer::singleShot(0, Form7, [&infoModal] {
        infoModal = Form7->isModal() && Form7->isVisible();
        Form7->reject();
    });
    pool()->PopupMenuInfo->trigger();
    QVERIFY(infoModal);
    QCOMPARE(Form7->LabelCount->text(), u"2"_s); // the pool's selected songs, not the selection's

    bool optionsModal = false;
    QTimer::singleShot(0, Form3, [&optionsModal] {
        optionsModal = Form3->isModal() && Form3->isVisible();
        Form3->reject();
    });
    pool()->PopMenuEnv->trigger();
    QVERIFY(optionsModal);
}

void TestPool::searchAppendsInWalkOrder()
{
    // A folder of its own, so the walk does not meet the songs already dropped from the fixture's
    // folder.
    WavFolder tree;
    tree.writeWav(u"one/b.wav"_s, CdSpec(1));
    tree.writeWav(u"one/a.wav"_s, CdSpec(1));
    pool()->WMDropFiles(writeSongs({u"z=1"_s, u"m=1"_s}));
    pool()->SortMenuByName->trigger();
    QCOMPARE(songs().selectedCount(), 2);

    // The slash at the end must not be doubled in the paths found, which the startsWith check
    // below relies on.
    m_forms->fakes.dialogs.folderAnswers.push_back(tree.path() + u'/');
    pool()->FileMenuAddSearchClick();
    QCOMPARE(songs().count(), 4);
    // Appended unsorted and unselected; the earlier selection stays.
    QCOMPARE(captions(songs()).mid(0, 2), (QStringList{u"m"_s, u"z"_s}));
    QCOMPARE(songs().selectedRows(), (std::vector<int>{0, 1}));
    QVERIFY(songs().item(2).path().startsWith(tree.path() + u"/one/"_s));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestPool::searchFolderDialog()
{
    m_forms->fakes.dialogs.folderAnswers.push_back(u"/music/"_s);
    // The folder need not exist: this step only asks and drops the slash at the end.
    QCOMPARE(pool()->SelectSearchFolder(), std::optional<QString>(u"/music"_s));
    QCOMPARE(m_forms->fakes.dialogs.folderTitles, QStringList{u"wavﾌｧｲﾙの検索ﾌｫﾙﾀﾞを指定して下さい"_s});
    QCOMPARE(m_forms->fakes.dialogs.folderParents, QList<QWidget *>{Form1});
    // Cancelled: nothing happens and the cursor is never touched.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    pool()->FileMenuAddSearchClick();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(songs().count(), 0);
}

void TestPool::cancelKeepsSongsFound()
{
    WavFolder tree;
    // arg() replaces both markers, giving d0/s0.wav to d5/s5.wav.
    for (int i = 0; i < 6; ++i)
        tree.writeWav(u"d%1/s%1.wav"_s.arg(i), CdSpec(1));
    // With no delay the dialog is already up when the second song arrives, however fast the search
    // is.
    pool()->setSearchDialogDelay(std::chrono::milliseconds(0));
    int shownCount = -1;
    // Runs inside the append itself, so Cancel is pressed in the middle of the search, and no
    // third song may follow.
    connect(&songs(), &QAbstractItemModel::rowsInserted, this, [this, &shownCount] {
        if (songs().count() != 2)
            return;
        auto *dialog = pool()->findChild<SearchProgressDialog *>();
        // A failure here returns only from the lambda; shownCount then stays -1 and the comparison
        // after the search fails as well. A missing label would give 0.
        QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
        shownCount = int(dialog->countsText().contains(u"見つかった曲"_s));
        dialog->cancelButton()->click();
    });
    m_forms->fakes.dialogs.folderAnswers.push_back(tree.path());
    pool()->FileMenuAddSearchClick();
    QCOMPARE(shownCount, 1);
    QCOMPARE(songs().count(), 2);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(pool()->findChild<SearchProgressDialog *>(), nullptr);
}

void TestPool::cursorRestoredAfterError()
{
    WavFolder tree;
    tree.writeWav(u"a.wav"_s, CdSpec(1));
    tree.writeWav(u"sub/b.wav"_s, CdSpec(1));
    // rowsInserted is emitted once the row is in the model, so the first song counts although the
    // error is thrown at that moment.
    connect(&songs(), &QAbstractItemModel::rowsInserted, this, [] { throw AppError(u"disk gone"_s); });
    m_forms->fakes.dialogs.folderAnswers.push_back(tree.path());
    // The error has to reach the caller, with the wait cursor taken off on the way out.
    QVERIFY_THROWS_EXCEPTION(AppError, pool()->FileMenuAddSearchClick());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(songs().count(), 1); // what was appended before the error stays
}

QTEST_MAIN(TestPool)
#include "tst_pool.moc"
