#include "SongListView.h"

#include "FileUrl.h"
#include "Fonts.h"
#include "SongList.h"

#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Draws the cell, figures in their narrow font, then the grid line along its right and
// bottom edges when asked to.
class GridDelegate final : public QStyledItemDelegate
{
public:
    explicit GridDelegate(const SongListView *view)
        : QStyledItemDelegate(const_cast<SongListView *>(view))
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_view->gridLines())
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == SongList::TimeColumn || index.column() == SongList::SizeColumn) {
            option->font = FigureFont(option->font);
            option->fontMetrics = QFontMetrics(option->font);
        }
    }

private:
    const SongListView *m_view;
};

// The column titles, measured in the font they are drawn in. Qt measures each title in
// the bold cut of the header's font, in case the column is highlighted; these never are,
// and loading the Japanese font's bold cut only for that measure takes megabytes and
// milliseconds of the start-up. Its cuts have the same line height, so nothing moves.
class SongListHeader final : public QHeaderView
{
public:
    explicit SongListHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        // As the tree view's own header.
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.fontMetrics = fontMetrics();
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
        if (isSortIndicatorShown())
            size.rwidth() += size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
        return size;
    }
};

} // namespace

SongListView::SongListView(QWidget *parent)
    : QTreeView(parent)
    , m_songs(new SongList(this))
{
    setHeader(new SongListHeader(this));
    setModel(m_songs);
    setSelectionModel(m_songs->selectionModel());
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new GridDelegate(this));
    header()->setStretchLastSection(false);
    // Columns keep the widths they are given, whatever the font's widest glyph.
    header()->setMinimumSectionSize(0);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(false);

    connect(m_songs, &SongList::redrawSuspended, this, [this] { viewport()->setUpdatesEnabled(false); });
    connect(m_songs, &SongList::redrawResumed, this, [this] { viewport()->setUpdatesEnabled(true); });
}

void SongListView::setGridLines(bool shown)
{
    m_gridLines = shown;
    viewport()->update();
}

void SongListView::setColumnWidths(std::initializer_list<int> widths)
{
    int column = 0;
    for (const int width : widths)
        setColumnWidth(column++, width);
}

std::optional<int> SongListView::itemAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    return index.row();
}

void SongListView::startDrag(Qt::DropActions)
{
    if (m_songs->selectedCount() == 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(RowsMimeType, objectName().toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drop handler moves the rows itself; nothing is removed here.
    drag->exec(Qt::MoveAction);
}

QStringList DroppedLocalFiles(const QMimeData *mime)
{
    // Read from the bytes the desktop sent: Qt's reading would replace each byte of a
    // line that is not UTF-8 unnoticed, and so name another file.
    return UriListFilePaths(mime->data(u"text/uri-list"_s));
}

bool IsSongDrop(const QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(SongListView::RowsMimeType))
        return qobject_cast<const SongListView *>(event->source()) != nullptr;
    return !DroppedLocalFiles(mime).isEmpty();
}

void SongListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!IsSongDrop(event))
        return event->ignore();
    event->setDropAction(event->mimeData()->hasFormat(RowsMimeType) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void SongListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!IsSongDrop(event))
        return event->ignore();
    // During a desktop drag the pointer is reported only here.
    if (!event->mimeData()->hasFormat(RowsMimeType))
        Q_EMIT pointerMoved(event->position().toPoint());
    event->setDropAction(event->mimeData()->hasFormat(RowsMimeType) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    const QRect inner = viewport()->rect().adjusted(0, autoScrollMargin(), 0, -autoScrollMargin());
    if (!inner.contains(event->position().toPoint()))
        startAutoScroll();
}

void SongListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    stopAutoScroll();
    event->accept();
}

void SongListView::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    if (!IsSongDrop(event))
        return event->ignore();
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(RowsMimeType)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        auto *source = qobject_cast<SongListView *>(event->source());
        Q_EMIT songsDropped(source, event->position().toPoint());
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT filesDropped(DroppedLocalFiles(mime));
}

void SongListView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

void SongListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT listDoubleClicked();
}

void SongListView::keyPressEvent(QKeyEvent *event)
{
    // Select all belongs to the window's command, which may be disabled.
    if (event->matches(QKeySequence::SelectAll))
        return event->ignore();
    // The view copies the current cell's text, and asks the list for it even when there is
    // no current cell, with an index that names none.
    if (event->matches(QKeySequence::Copy) && !currentIndex().isValid())
        return event->ignore();
    QTreeView::keyPressEvent(event);
}

void SongListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // QTreeView lists every selected cell to announce the first one. One announcement for
    // the whole list does for any number of rows; a screen reader then asks the list
    // which rows are selected.
    QAbstractItemView::selectionChanged(selected, deselected);
    // Rows inserted above selected ones move them with an empty notification: nothing to say.
    if (QAccessible::isActive() && !(selected.isEmpty() && deselected.isEmpty())) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
}
