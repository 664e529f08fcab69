#pragma once
// One row of a song list: texts only; the path is the one link to the file.

#include <QString>

#include <array>

struct SongItem
{
    // In the order of the list's columns after the name (SongList::Column).
    enum SubItem { TimeSubItem = 0, PathSubItem = 1, SizeSubItem = 2, SubItemCount };

    QString caption;                            // the song name
    std::array<QString, SubItemCount> subItems; // time text, full path, size text

    const QString &timeText() const { return subItems[TimeSubItem]; }
    const QString &path() const { return subItems[PathSubItem]; }
    const QString &sizeText() const { return subItems[SizeSubItem]; }

    friend bool operator==(const SongItem &, const SongItem &) = default;
};
