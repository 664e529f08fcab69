/*
 * Turns the list's signals, the window's own drop events and the move keys into changes of the
 * song list. Moves of song rows, by drag or by key, meet in takeSelectedSongs, while desktop files
 * reach WMDropFiles whether the list or the window around it took the drop. Both end in
 * listChanged, through which the derived window brings its display up to date. WMDropFiles gets no
 * position with its paths: it relies on the last pointer position that ListView1MouseMove stored
 * in MouseX and MouseY.
 */
#include "SongListWindow.h"

#include "DesktopShell.h"
#include "FileDialogs.h"
#include "FileUrl.h"
#include "Fonts.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit6.h"

#include <QDropEvent>
#include <QItemSelectionModel>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

SongListWindow::SongListWindow(const Services &services, const QString &listName, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
{
    // Before the children are made, which then start with it instead of taking it over.
    setFont(WindowFont());
    ListView1 = new SongListView(this);
    ListView1->setObjectName(listName);
    setCentralWidget(ListView1);
    // Desktop drops are taken over the whole window, not only over the list.
    setAcceptDrops(true);

    connect(ListView1, &SongListView::songsDropped, this, guarded(this, &SongListWindow::ListView1DragDrop));
    connect(ListView1, &SongListView::filesDropped, this, guarded(this, &SongListWindow::WMDropFiles));
    connect(ListView1, &SongListView::pointerMoved, this, &SongListWindow::ListView1MouseMove);
    connect(ListView1, &SongListView::listDoubleClicked, this, guarded(this, &SongListWindow::ListView1DblClick));
    addKey(QKeySequence(Qt::ALT | Qt::Key_Up), &SongListWindow::KeyMoveUpClick);
    addKey(QKeySequence(Qt::ALT | Qt::Key_Down), &SongListWindow::KeyMoveDownClick);
}

SongList &SongListWindow::songs() const
{
    // Usable from a derived window's constructor on, since the base constructor has made the list
    // by then.
    return *ListView1->songs();
}

void SongListWindow::bringToFront()
{
    raise();
    activateWindow();
}

QMenu *SongListWindow::createListPopupMenu()
{
    auto *menu = new QMenu(this);
    // A scroll area reports this point in viewport coordinates, so the viewport, not the list
    // widget, has to map it to the screen.
    connect(ListView1, &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint point) { menu->popup(ListView1->viewport()->mapToGlobal(point)); });
    return menu;
}

QStringList SongListWindow::chooseWavFiles(const QString &title)
{
    // The pattern names both cases: this file system tells them apart.
    const OpenFilesRequest request{title, u"*.wav"_s, u"WAVE ｻｳﾝﾄﾞ(*.wav) (*.WAV *.wav)"_s};
    return m_services.dialogs->openFiles(this, request);
}

void SongListWindow::appendSongs(const QStringList &files)
{
    // Does not call listChanged; a caller that shows totals refreshes them itself afterwards.
    SongList &list = songs();
    list.beginUpdate();
    for (const QString &file : files)
        InsertSongItem(list, std::nullopt, file);
    DeselectAllItems(list);
    list.endUpdate();
}

void SongListWindow::ListView1DragDrop(SongListView *source, QPoint point)
{
    // A drop below the last row finds no item, and the songs then go to the end.
    takeSelectedSongs(source, ListView1->itemAt(point), false);
    bringToFront();
}

void SongListWindow::takeSelectedSongs(SongListView *source, std::optional<int> successor, bool selectMoved)
{
    SongList &target = songs();
    // Taken before the move, while the old selection still stands. It is a position among the
    // selected rows, not a row number: with rows 2, 5 and 7 selected and 5 current it is 1, so a
    // block landing at row 4 makes row 5 current.
    const std::optional<int> carried = source == ListView1 ? currentAmongSelected() : std::nullopt;
    target.beginUpdate();
    const MovedRows moved = MoveSelectedItems(*source->songs(), target, successor);
    if (selectMoved) {
        target.selectOnly(moved.first, moved.first + moved.count - 1);
        if (carried && *carried < moved.count)
            target.selectionModel()->setCurrentIndex(target.index(moved.first + *carried, 0),
                                                     QItemSelectionModel::NoUpdate);
    }
    // Inside the bracket: a sorted pool takes the selection and the current row along.
    target.endUpdate();
    // Waits for endUpdate, because until then a sorted list may still change the row's place.
    if (selectMoved)
        ListView1->scrollTo(ListView1->currentIndex());
    listChanged(ListChange::DragDrop, source);
}

std::optional<int> SongListWindow::currentAmongSelected() const
{
    const int current = ListView1->currentIndex().row();
    const std::vector<int> rows = songs().selectedRows();
    // With no current item the row is -1, which matches no selected row.
    const auto at = std::find(rows.begin(), rows.end(), current);
    if (at == rows.end())
        return std::nullopt;
    return int(at - rows.begin());
}

void SongListWindow::KeyMoveUpClick()
{
    // A selection that includes the top row stays as it is. Otherwise the songs close up into one
    // block: rows 3 and 5 go before row 2 and end as rows 2 and 3.
    const std::optional<int> first = songs().firstSelected();
    if (!first || *first == 0)
        return;
    takeSelectedSongs(ListView1, *first - 1, true);
}

void SongListWindow::KeyMoveDownClick()
{
    // Relies on ascending rows, so that the last entry is the lowest song on screen. With rows 1
    // and 2 selected the successor is 4, and the songs end as rows 2 and 3. If only one row lies
    // below the selection, the successor equals count(), one past the last row.
    const std::vector<int> rows = songs().selectedRows();
    if (rows.empty() || rows.back() == songs().count() - 1)
        return;
    // Before the row after next: past the one row below the last selected song.
    takeSelectedSongs(ListView1, rows.back() + 2, true);
}

void SongListWindow::focusList()
{
    show();
    bringToFront();
    ListView1->setFocus(Qt::ShortcutFocusReason);
}

void SongListWindow::WMDropFiles(const QStringList &paths)
{
    // Keeps ListView1MouseMove from overwriting the drop position; the scope guard lifts this on
    // every way out, exceptions included.
    Dropping = true;
    const auto clearDropping = qScopeGuard([this] { Dropping = false; });
    SongList &list = songs();
    const std::optional<int> successor = ListView1->itemAt(QPoint(MouseX, MouseY));
    bringToFront();
    // One insert and one selection change however many files come: the view and the
    // selection then do their work once, not once per song.
    std::vector<SongItem> accepted = ProbeSongItems(paths);
    // Counted before the vector is moved from. Three songs inserted at row 2 select rows 2 to 4.
    const int added = int(accepted.size());
    const int first = list.insertBlock(successor.value_or(list.count()), std::move(accepted));
    list.selectOnly(first, first + added - 1);
    listChanged(ListChange::ShellDrop, nullptr);
}

void SongListWindow::ListView1MouseMove(QPoint point)
{
    if (Dropping)
        return;
    MouseX = point.x();
    MouseY = point.y();
}

void SongListWindow::EditMenuSelectAllClick()
{
    SongList &list = songs();
    if (list.count() == 0)
        return;
    list.beginUpdate();
    list.selectAll();
    list.endUpdate();
}

void SongListWindow::EditMenuDeleteClick()
{
    DeleteSelectedItems(songs());
    listChanged(ListChange::Delete, nullptr);
}

void SongListWindow::ListView1DblClick()
{
    const SongList &list = songs();
    for (const int row : list.selectedRows())
        m_services.shell->open(LocalFileUrl(list.item(row).path()));
}

void SongListWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Asked again on each move in dragMoveEvent, as Qt lets every move event be accepted or
    // ignored separately.
    if (DroppedLocalFiles(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void SongListWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (DroppedLocalFiles(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void SongListWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedLocalFiles(event->mimeData());
    if (paths.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    callGuarded(&SongListWindow::WMDropFiles, this, paths);
}
