#include "SongListWindow.h"

#include "DesktopShell.h"
#include "FileDialogs.h"
#include "PathCodec.h"
#include "SongList.h"
#include "SongListView.h"
#include "Unit6.h"

#include <QDropEvent>
#include <QScopeGuard>
#include <QUrl>

using namespace Qt::StringLiterals;

SongListWindow::SongListWindow(const Services &services, const QString &listName, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
{
    ListView1 = new SongListView(this);
    ListView1->setObjectName(listName);
    setCentralWidget(ListView1);
    // Desktop drops are taken over the whole window, not only over the list.
    setAcceptDrops(true);

    connect(ListView1, &SongListView::songsDropped, this, guarded(this, &SongListWindow::ListView1DragDrop));
    connect(ListView1, &SongListView::filesDropped, this, guarded(this, &SongListWindow::WMDropFiles));
    connect(ListView1, &SongListView::pointerMoved, this, &SongListWindow::ListView1MouseMove);
    connect(ListView1, &SongListView::listDoubleClicked, this, guarded(this, &SongListWindow::ListView1DblClick));
}

SongList &SongListWindow::songs() const
{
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
    SongList &list = songs();
    list.beginUpdate();
    for (const QString &file : files)
        InsertSongItem(list, std::nullopt, file);
    DeselectAllItems(list);
    list.endUpdate();
}

void SongListWindow::ListView1DragDrop(SongListView *source, QPoint point)
{
    SongList &target = songs();
    SongList &from = *source->songs();
    target.beginUpdate();
    MoveSelectedItems(from, target, ListView1->itemAt(point));
    target.endUpdate();
    listChanged(ListChange::DragDrop, source);
    bringToFront();
}

void SongListWindow::WMDropFiles(const QStringList &paths)
{
    Dropping = true;
    const auto clearDropping = qScopeGuard([this] { Dropping = false; });
    SongList &list = songs();
    const std::optional<int> successor = ListView1->itemAt(QPoint(MouseX, MouseY));
    bringToFront();
    // One insert and one selection change however many files come: the view and the
    // selection then do their work once, not once per song.
    std::vector<SongItem> accepted = ProbeSongItems(paths);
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
