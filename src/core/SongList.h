#pragma once
// The model behind both song lists: ordered SongItems, their selection, and the
// suspend/resume brackets of bulk changes (which re-sort a list that has a sort order).

#include "SongItem.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>

#include <functional>
#include <optional>
#include <vector>

class SongList final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The caption, then the sub-items in their order.
    enum Column {
        NameColumn,
        TimeColumn = SongItem::TimeSubItem + 1,
        FileColumn = SongItem::PathSubItem + 1,
        SizeColumn = SongItem::SizeSubItem + 1,
        ColumnCount = SongItem::SubItemCount + 1
    };
    // Negative when the first item belongs before the second.
    using Comparison = std::function<int(const SongItem &, const SongItem &)>;

    explicit SongList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int count() const { return int(m_items.size()); }
    const SongItem &item(int row) const { return m_items[size_t(row)]; }

    // Insert `item` before `row` (count() appends); returns its row. New items are unselected.
    int insert(int row, SongItem item);
    int append(SongItem item) { return insert(count(), std::move(item)); }
    // One contiguous block, one insert notification; returns the block's first row.
    int insertBlock(int row, std::vector<SongItem> items);
    void remove(int row);
    void clear();

    QItemSelectionModel *selectionModel() { return &m_selection; }
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    void selectAll();
    void deselectAll();
    // Rows `first` to `last` become the whole selection, in one change; none when last < first.
    void selectOnly(int first, int last);
    std::optional<int> firstSelected() const;
    std::optional<int> nextSelected(int row) const;       // the next selected row below `row`
    int selectedCount() const { return m_selectedCount; } // kept up to date, no walk
    std::vector<int> selectedRows() const;                // ascending
    void removeSelected();

    // Bulk-change brackets; they nest. The outermost endUpdate() redraws and, when a
    // sort order has been chosen, sorts the list again.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    void setSortOrder(Comparison compare);
    bool hasSortOrder() const { return bool(m_compare); }
    // The list's own order, not a column's: the base class's column sort stays unused.
    using QAbstractTableModel::sort;
    void sort(); // stable: equal items keep their order

Q_SIGNALS:
    void redrawSuspended();
    void redrawResumed();

private:
    struct RowRange
    {
        int first;
        int last;
    };
    std::vector<RowRange> selectedRanges() const; // merged, ascending
    void removeRanges(const std::vector<RowRange> &ranges);
    void countSelectionChange(const QItemSelection &selected, const QItemSelection &deselected);

    std::vector<SongItem> m_items;
    QItemSelectionModel m_selection;
    int m_selectedCount = 0;
    int m_updateDepth = 0;
    Comparison m_compare;
};
