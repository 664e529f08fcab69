#pragma once
// What a test reads off a song list: its names in order, its selected rows.

#include "SongList.h"

#include <QList>
#include <QStringList>

inline QStringList captions(const SongList &list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.item(row).caption;
    return names;
}

inline QList<int> selectedRows(const SongList &list)
{
    const std::vector<int> rows = list.selectedRows();
    return QList<int>(rows.begin(), rows.end());
}
