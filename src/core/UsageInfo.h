#pragma once
// What the selected songs of a list fill of the disc: the figures of the usage dialog.

#include "DiscFit.h"

#include <QString>

#include <vector>

class SongList;

struct UsageSlice
{
    QString label;
    quint64 seconds = 0; // the slice's share of the pie
    int x = 0;           // rises with every slice, so the order of addition holds

    friend bool operator==(const UsageSlice &, const UsageSlice &) = default;
};

struct UsageFigures
{
    int count = 0; // every selected item, whether its file still opens or not
    quint64 seconds = 0;
    quint64 bytes = 0; // 64-bit: a large selection passes 4 GiB
    std::vector<UsageSlice> slices;
    DiscFit fit; // of the selected songs, from the same reads

    QString timeText() const;
    QString sizeText() const;
};

// Reads the header of every selected song once. Songs whose files cannot be read, or
// whose headers no longer give a length, count but add no time, size or slice.
// `detail` gives a slice per song instead of one for the whole selection.
UsageFigures ComputeUsage(const SongList &list, bool detail);
