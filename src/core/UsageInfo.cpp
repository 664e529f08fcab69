/*
 * Adds up the selected songs and lays their time out as slices of the disc. One read per song
 * feeds the sums, the fit and, with detail, the song's own slice; free time is added last.
 */
#include "UsageInfo.h"

#include "Global.h"
#include "SongList.h"
#include "Unit6.h"

using namespace Qt::StringLiterals;

QString UsageFigures::timeText() const
{
    return TimeText(seconds);
}

QString UsageFigures::sizeText() const
{
    return TotalSizeText(bytes);
}

UsageFigures ComputeUsage(const SongList &list, bool detail)
{
    UsageFigures usage;
    // One pass over the selection: stepping with nextSelected() rescans it every time.
    const std::vector<int> rows = list.selectedRows();
    usage.count = int(rows.size());
    // The ordinal also counts unreadable songs, so x can skip: if the second of three fails, the
    // slices get 0 and 2, and free time gets 3.
    for (int ordinal = 0; ordinal < usage.count; ++ordinal) {
        const SongItem &song = list.item(rows[size_t(ordinal)]);
        const auto length = ReadSongLength(song.path());
        usage.fit.add(song.caption, length ? length->cdSamples : std::nullopt);
        if (!length)
            continue;
        usage.seconds += length->seconds;
        usage.bytes += length->bytes;
        if (detail)
            usage.slices.push_back({song.caption, length->seconds, ordinal});
    }
    if (!detail)
        usage.slices.push_back({u"選択 "_s + usage.timeText(), usage.seconds, 0});
    // The test keeps the unsigned subtraction from wrapping; a full disc gets no free slice.
    if (usage.seconds < DiscSeconds) {
        const quint64 free = DiscSeconds - usage.seconds;
        usage.slices.push_back({u"空き "_s + TimeText(free), free, detail ? usage.count : 1});
    }
    return usage;
}
