#pragma once
// The orders the pool can be sorted in: a signed key per column and its comparison.

#include "SongItem.h"
#include "SongList.h"

#include <QCollator>
#include <QLocale>
#include <QStringView>

#include <optional>

// A sort key names a list column: its index + 1 sorts ascending, the negative of that
// descending; 0 leaves the list unsorted.
enum SongSortKey : int {
    Unsorted = 0,
    SortByName = SongList::NameColumn + 1,
    SortByTime = SongList::TimeColumn + 1,
    SortByPath = SongList::FileColumn + 1,
    SortBySize = SongList::SizeColumn + 1,
};
constexpr int SortKeyOfColumn(int column)
{
    return column + 1;
}

class SongComparison final
{
public:
    explicit SongComparison(int sortKey = 0, const QLocale &locale = QLocale());

    int sortKey() const { return m_sortKey; }
    // Negative when item1 belongs before item2, zero when their keys are equal.
    int operator()(const SongItem &item1, const SongItem &item2) const;

private:
    int ascending(const SongItem &item1, const SongItem &item2) const;
    int compareText(const QString &text1, const QString &text2) const;
    template<typename Parse>
    int compareValues(const QString &text1, const QString &text2, Parse parse) const;

    int m_sortKey;
    QCollator m_collator;
};

// The key after the user picks column number `chosen`: the current column again
// reverses the direction, another column sorts by that one ascending.
int NextSortKey(int sortKey, int chosen);

// Whole seconds of a time text "m:ss"; none when the text is not one.
std::optional<quint64> TimeTextSeconds(QStringView text);
// Bytes of a size text, whatever digit grouping the locale wrote it with.
std::optional<quint64> SizeTextBytes(QStringView text);
