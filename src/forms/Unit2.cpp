/*
 * Builds a song list window with its menus, popup menu, shortcuts and columns, then fills,
 * searches and sorts its songs on command. The constructor runs the setup steps once; after that
 * control comes from actions, keys and header clicks. Column clicks and the sort items both end in
 * sortBy, which keeps the key, the comparison and the list's sort order in step. A folder search
 * runs from FileMenuAddSearchClick through SelectSearchFolder to SearchWavFiles. Form1 is tested
 * for null before use, but Form3 and Form7 are not, so those two must exist before their commands
 * run.
 */
#include "Unit2.h"

#include "BusyCursor.h"
#include "ClosedColumnGrip.h"
#include "FileDialogs.h"
#include "FolderSearch.h"
#include "Forms.h"
#include "SearchProgressDialog.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit7.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// Minimise and maximise but no close box: the pool is hidden and shown from the
// main window's view menu.
constexpr Qt::WindowFlags PoolWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowMinMaxButtonsHint;

} // namespace

TForm2::TForm2(const Services &services, QWidget *parent)
    : SongListWindow(services, u"pool"_s, parent)
{
    // setWindowFlags hides a widget that is already showing, so it belongs here, before the window
    // is first shown.
    setWindowFlags(PoolWindowFlags);
    setWindowTitle(u"Wav Pool"_s);
    PlaceWindow(this, QRect(6, 54, 222, 380));
    setupMenus();
    setupPopupMenu();
    setupKeys();
    setupList();
    FormCreate();
}

void TForm2::setupMenus()
{
    const auto add = [this](QMenu *menu, const QString &caption, void (TForm2::*handler)(),
                            const QKeySequence &key = {}) { return addCommand(menu, caption, handler, key); };

    QMenu *file = menuBar()->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    FileMenuAdd = add(file, u"追加(&w)..."_s, &TForm2::FileMenuAddClick);
    file->addSeparator();
    FileMenuAddSearch = add(file, u"検索追加(&S)..."_s, &TForm2::FileMenuAddSearchClick);

    QMenu *edit = menuBar()->addMenu(u"編集(&E)"_s);
    EditMenuDelete = add(edit, u"削除(D)"_s, &TForm2::EditMenuDeleteClick, QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    EditMenuSelectAll = add(edit, u"すべて選択(A)"_s, &TForm2::EditMenuSelectAllClick,
                            QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu *view = menuBar()->addMenu(u"表示(&V)"_s);
    ViewMenuInfo = add(view, u"情報"_s, &TForm2::ViewMenuInfoClick, QKeySequence(Qt::CTRL | Qt::Key_I));
    view->addSeparator();
    setupSortMenu(view->addMenu(u"ﾌｧｲﾙの整列(&I)"_s));
}

void TForm2::setupSortMenu(QMenu *menu)
{
    // One handler for the four items; each item's data is its sort key.
    auto add = [this, menu](const QString &caption, int tag) {
        QAction *action = menu->addAction(caption);
        action->setData(tag);
        // The lambda copies the action pointer, since `action` is local to this call. The menu
        // owns the action, and the connection ends with it.
        connect(action, &QAction::triggered, this, guarded([this, action] { SortMenuByXXClick(action); }));
        return action;
    };
    SortMenuByName = add(u"名前順(&N)"_s, SortByName);
    SortMenuByTime = add(u"時間順(&T)"_s, SortByTime);
    SortMenuByPath = add(u"ﾌｧｲﾙ順(&P)"_s, SortByPath);
    SortMenuBySize = add(u"ｻｲｽﾞ順(&Z)"_s, SortBySize);
}

void TForm2::setupPopupMenu()
{
    // The menu has to exist before `add` is called, because each call hands PopupMenu1 on to
    // addCommand.
    PopupMenu1 = createListPopupMenu();
    const auto add = [this](const QString &caption, void (TForm2::*handler)()) {
        return addCommand(PopupMenu1, caption, handler);
    };
    // These items share their handlers with the menu bar, so a change to a handler reaches both
    // menus.
    PopupMenuAdd = add(u"追加(&w)..."_s, &TForm2::FileMenuAddClick);
    PopupMenuAddSearch = add(u"検索追加(&S)..."_s, &TForm2::FileMenuAddSearchClick);
    PopupMenu1->addSeparator();
    PopupMenuPlay = PopupMenu1->addAction(u"演奏(P)"_s);
    PopupMenuPlay->setEnabled(false);
    PopupMenu1->addSeparator();
    PopMenuEnv = add(u"環境(&E)..."_s, &TForm2::PopMenuEnvClick);
    PopupMenu1->addSeparator();
    PopupMenuInfo = add(u"情報(&I)"_s, &TForm2::ViewMenuInfoClick);
}

void TForm2::setupKeys()
{
    // Alt+Right is the counterpart of Alt+Left in the selection window, and F6 moves the focus
    // between the two lists, so change the pairs together.
    addKey(QKeySequence(Qt::ALT | Qt::Key_Right), &TForm2::KeySendToSelectionClick);
    addKey(QKeySequence(Qt::Key_F6), &TForm2::KeyOtherWindowClick);
}

void TForm2::setupList()
{
    QHeaderView *header = ListView1->header();
    // The size column is there but closed, and the user can pull it open.
    ListView1->setColumnWidths({128, 38, 44, 0});
    ListView1->setGridLines(false);
    new ClosedColumnGrip(header);
    // sectionClicked comes only from clickable sections, so sorting by a column title rests on
    // this line.
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, guarded(this, &TForm2::ListView1ColumnClick));
}

void TForm2::FormCreate()
{
    songs().clear();
    SortKey = 0;
}

void TForm2::listChanged(ListChange change, const SongListView *source)
{
    // Only songs leaving the selection change what the selection's status bar shows.
    if (change == ListChange::DragDrop && Form1 && source == Form1->ListView1)
        Form1->UpdateStatusBar();
}

void TForm2::FileMenuAddClick()
{
    const QStringList files = chooseWavFiles(u"wavﾌｧｲﾙの追加"_s);
    // An empty list, as after a cancelled dialog, leaves the pool unchanged and the window where
    // it is.
    if (files.isEmpty())
        return;
    bringToFront();
    appendSongs(files);
}

void TForm2::ViewMenuInfoClick()
{
    // Filled first, because exec returns only once the dialog has closed.
    FillUsageInfo(Form7, songs());
    Form7->exec();
}

void TForm2::PopMenuEnvClick()
{
    Form3->exec();
}

void TForm2::KeySendToSelectionClick()
{
    if (!Form1 || songs().selectedCount() == 0)
        return;
    // The row travels in an optional so that row 0, a valid place at the top, stays distinct from
    // having no current row.
    const QModelIndex current = Form1->ListView1->currentIndex();
    Form1->takeSelectedSongs(ListView1, current.isValid() ? std::optional(current.row()) : std::nullopt, true);
}

void TForm2::KeyOtherWindowClick()
{
    if (Form1)
        Form1->focusList();
}

void TForm2::ListView1ColumnClick(int column)
{
    sortBy(SortKeyOfColumn(column));
}

void TForm2::SortMenuByXXClick(const QAction *sender)
{
    // The key is the number stored by setupSortMenu; an action without data would give 0.
    sortBy(sender->data().toInt());
}

void TForm2::sortBy(int chosen)
{
    // The new key depends on the present one as well as on the choice, and its sign carries the
    // direction, so `chosen` is not stored directly.
    SortKey = NextSortKey(SortKey, chosen);
    // Rebuilt before list.sort(), because the order set below reads this member at each
    // comparison; a stale one would sort by the previous key.
    m_comparison = SongComparison(SortKey);
    // From the first sort on, every bulk change of the pool sorts it again.
    SongList &list = songs();
    // The order captures `this`, so the list must not sort once this window is gone.
    list.setSortOrder([this](const SongItem &a, const SongItem &b) { return ListView1Compare(a, b); });
    list.sort();
}

int TForm2::ListView1Compare(const SongItem &Item1, const SongItem &Item2) const
{
    return m_comparison(Item1, Item2);
}

std::optional<QString> TForm2::SelectSearchFolder()
{
    // The cast gives both branches one pointer type, since TForm1 * and TForm2 * do not convert to
    // each other.
    QWidget *owner = Form1 ? static_cast<QWidget *>(Form1) : this;
    const QString chosen = services().dialogs->existingFolder(owner, u"wavﾌｧｲﾙの検索ﾌｫﾙﾀﾞを指定して下さい"_s);
    return ChosenSearchFolder(chosen);
}

void TForm2::FileMenuAddSearchClick()
{
    // Asked before the busy cursor is set, so the folder dialog is not shown under it.
    const std::optional<QString> folder = SelectSearchFolder();
    if (!folder)
        return;
    // Restored on every way out, an error or a cancelled search included.
    const BusyCursor busy;
    bringToFront();
    SearchWavFiles(*folder);
}

void TForm2::SearchWavFiles(const QString &folder)
{
    // Declared before the search, whose callback refers to it: locals are destroyed in reverse
    // order, so it outlives the search. The result of keepGoing goes back to the search with each
    // progress report.
    SearchFeedback feedback(this, m_searchDialogDelay);
    FolderSearch search(songs(),
                        [&feedback](const FolderSearchProgress &progress) { return feedback.keepGoing(progress); });
    search.run(folder);
}
