/*
 * Holds the songs as rows of a table model together with their selection, and keeps both in step.
 * Each change of the rows is announced through the model's begin and end calls or layout signals,
 * from which the selection model adjusts its ranges; its own change signal feeds the running count
 * of selected rows. Removal and the selection queries work on the sorted, merged ranges of
 * selectedRanges(). Updates may nest, and the outermost end sorts once before redrawing resumes.
 */
#include "SongList.h"

#include "PathCodec.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
// Beyond this many separate blocks a removal rebuilds the list in one pass instead of
// shifting the rows once per block.
constexpr size_t MaxBlockRemovals = 16;

// The rows a selection covers, counted by their first column as selectedRanges() does.
int selectedRowsIn(const QItemSelection &selection)
{
    int rows = 0;
    for (const QItemSelectionRange &range : selection) {
        if (range.isValid() && range.left() == 0)
            rows += range.height();
    }
    return rows;
}
} // namespace

SongList::SongList(QObject *parent)
    : QAbstractTableModel(parent)
    , m_selection(this)
{
    // Every change of the selection, a removal of selected rows included, comes with its
    // difference; a reset drops the selection without one.
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this, &SongList::countSelectionChange);
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_selectedCount = 0; });
}

void SongList::countSelectionChange(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Going from rows 0-4 to rows 3-6 reports two rows selected and three deselected: 5 + 2 - 3 =
    // 4.
    m_selectedCount += selectedRowsIn(selected) - selectedRowsIn(deselected);
}

int SongList::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows, so a valid parent must report none.
    return parent.isValid() ? 0 : count();
}

int SongList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SongList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SongItem &song = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == NameColumn)
            return song.caption;
        // Only the display text loses the undecodable bytes; the item keeps the path that encodes
        // back to the file's real name.
        if (index.column() == FileColumn)
            return ShownPath(song.path());
        // The sub-items start after the name column, hence the shift by one.
        return song.subItems[size_t(index.column() - 1)];
    case Qt::TextAlignmentRole:
        if (index.column() == TimeColumn || index.column() == SizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SongList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const QString captions[ColumnCount] = {u"名前"_s, u"時間"_s, u"ﾌｧｲﾙ"_s, u"ｻｲｽﾞ"_s};
        return section >= 0 && section < ColumnCount ? captions[section] : QVariant();
    }
    if (role == Qt::TextAlignmentRole && (section == TimeColumn || section == SizeColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SongList::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself; accepting drops there lets songs land between
    // rows or in the empty area.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

int SongList::insert(int row, SongItem song)
{
    // A row out of range is moved to the nearest end, so the returned row, not the one asked for,
    // is where the song went.
    row = std::clamp(row, 0, count());
    beginInsertRows({}, row, row);
    m_items.insert(m_items.begin() + row, std::move(song));
    endInsertRows();
    return row;
}

int SongList::insertBlock(int row, std::vector<SongItem> songs)
{
    row = std::clamp(row, 0, count());
    // An empty block would announce a last row before its first, which beginInsertRows() does not
    // allow.
    if (songs.empty())
        return row;
    beginInsertRows({}, row, row + int(songs.size()) - 1);
    m_items.insert(m_items.begin() + row, std::make_move_iterator(songs.begin()), std::make_move_iterator(songs.end()));
    endInsertRows();
    return row;
}

void SongList::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}

void SongList::clear()
{
    if (m_items.empty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

bool SongList::isSelected(int row) const
{
    return m_selection.isSelected(index(row, 0));
}

void SongList::setSelected(int row, bool selected)
{
    if (row < 0 || row >= count())
        return;
    const auto command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    // The Rows flag widens the one index to the full row, so the range starts at the first column,
    // where the counting and selectedRanges() look for it.
    m_selection.select(index(row, 0), command | QItemSelectionModel::Rows);
}

void SongList::selectAll()
{
    if (m_items.empty())
        return;
    const QItemSelection all(index(0, 0), index(count() - 1, ColumnCount - 1));
    m_selection.select(all, QItemSelectionModel::ClearAndSelect);
}

void SongList::deselectAll()
{
    m_selection.clearSelection();
}

void SongList::selectOnly(int first, int last)
{
    // In a list of ten rows, -3 to 2 selects rows 0 to 2, while 12 to 20 leaves nothing and clears
    // the selection.
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first > last)
        return deselectAll();
    const QItemSelection rows(index(first, 0), index(last, ColumnCount - 1));
    m_selection.select(rows, QItemSelectionModel::ClearAndSelect);
}

std::vector<SongList::RowRange> SongList::selectedRanges() const
{
    std::vector<RowRange> ranges;
    for (const QItemSelectionRange &range : m_selection.selection()) {
        if (range.isValid() && range.left() == 0)
            ranges.push_back({range.top(), range.bottom()});
    }
    // The selection model keeps its ranges in no promised row order, and merging needs them
    // ascending.
    std::sort(ranges.begin(), ranges.end(), [](RowRange a, RowRange b) { return a.first < b.first; });
    std::vector<RowRange> merged;
    for (const RowRange r : ranges) {
        // Touching ranges join as well as overlapping ones: 2-4 and 5-7 become 2-7, so a removal
        // handles them as one block.
        if (!merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, r.last);
        else
            merged.push_back(r);
    }
    return merged;
}

std::optional<int> SongList::firstSelected() const
{
    const auto ranges = selectedRanges();
    if (ranges.empty())
        return std::nullopt;
    return ranges.front().first;
}

std::optional<int> SongList::nextSelected(int row) const
{
    for (const RowRange r : selectedRanges()) {
        // With 2-7 and 10-11 selected, row 5 leads to 6 and row 7 to 10; a row of -1 finds the
        // first selected one.
        if (r.last > row)
            return std::max(r.first, row + 1);
    }
    return std::nullopt;
}

std::vector<int> SongList::selectedRows() const
{
    std::vector<int> rows;
    for (const RowRange r : selectedRanges()) {
        for (int row = r.first; row <= r.last; ++row)
            rows.push_back(row);
    }
    return rows;
}

void SongList::removeSelected()
{
    // The ranges are a finished copy, which matters because the removal changes the selection they
    // were taken from.
    removeRanges(selectedRanges());
}

// The ranges must be ascending, disjoint and inside the list, as selectedRanges() gives them; both
// ways of removing rely on it.
void SongList::removeRanges(const std::vector<RowRange> &ranges)
{
    if (ranges.empty())
        return;
    if (ranges.size() <= MaxBlockRemovals) {
        // From the back, so that the rows still to be removed keep their numbers: taking out 5-6
        // first leaves 1-2 where it was.
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
            beginRemoveRows({}, r->first, r->last);
            m_items.erase(m_items.begin() + r->first, m_items.begin() + r->last + 1);
            endRemoveRows();
        }
        return;
    }
    // Many scattered rows: compact in one pass. The reset also clears the selection,
    // which is what is left once the selected rows are gone.
    beginResetModel();
    std::vector<SongItem> kept;
    kept.reserve(m_items.size());
    // The first row not yet dealt with. Removing 1-2 and 5 from eight rows moves over 0, then 3-4,
    // then 6-7 after the loop.
    size_t next = 0;
    for (const RowRange r : ranges) {
        std::move(m_items.begin() + qsizetype(next), m_items.begin() + r.first, std::back_inserter(kept));
        next = size_t(r.last) + 1;
    }
    std::move(m_items.begin() + qsizetype(next), m_items.end(), std::back_inserter(kept));
    m_items = std::move(kept);
    endResetModel();
}

void SongList::beginUpdate()
{
    // Only the outermost call signals, so nested updates cause one suspension.
    if (m_updateDepth++ == 0)
        Q_EMIT redrawSuspended();
}

void SongList::endUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    // Sorting comes before the signal, so that whoever redraws on it finds the rows in their final
    // order.
    if (hasSortOrder())
        sort();
    Q_EMIT redrawResumed();
}

void SongList::setSortOrder(Comparison compare)
{
    // Storing the order moves no rows; it takes effect at the next sort() or outermost
    // endUpdate().
    m_compare = std::move(compare);
}

void SongList::sort()
{
    if (!m_compare || m_items.size() < 2)
        return;
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted instead of songs, which gives the old-to-new mapping needed below;
    // being stable, it leaves songs that compare equal in their present order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_compare(m_items[size_t(a)], m_items[size_t(b)]) < 0; });
    // Ascending row numbers mean that nothing would move, so views are spared a layout change.
    if (std::is_sorted(order.begin(), order.end()))
        return;

    // Must go out before any song moves: views and the selection model use it to note what they
    // hold as persistent indexes.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<SongItem> sorted;
    sorted.reserve(m_items.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // The inverse of `order`: for {2, 0, 1} it becomes {1, 2, 0}, so old row 0 is found at new
        // row 1.
        newRowOf[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_items[size_t(order[i])]));
    }
    m_items = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.push_back(index(newRowOf[size_t(old.row())], old.column()));
    // Makes the selection follow its songs; without it the same row numbers would stay selected
    // with other songs in them.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
