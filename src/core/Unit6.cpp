/*
 * Turns WAV files into song items, and moves, deletes and totals the items of a list. An item is
 * filled from the file's header and keeps the path, through which moving and totalling go back to
 * the file instead of relying on the item's time and size texts. A move probes the selected songs,
 * inserts the results as one block and only then deletes the selection.
 */
#include "Unit6.h"

#include "Global.h"
#include "PathCodec.h"
#include "SongFile.h"
#include "SongList.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Grouped digits even where the locale (the C locale, say) would leave them out.
// Kept between calls, as changing the options copies the locale's data; rebuilt when
// the default locale changes.
QLocale numberLocale()
{
    // Each thread keeps its own pair, so no lock guards them.
    thread_local QLocale source = QLocale::c();
    thread_local QLocale grouped = QLocale::c();
    const QLocale current;
    if (current != source) {
        source = current;
        grouped = current;
        grouped.setNumberOptions(current.numberOptions() & ~QLocale::OmitGroupSeparator);
    }
    return grouped;
}

} // namespace

QString SongName(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so the name starts at 0 and is the whole path.
    const QStringView name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The dot is sought in the name alone, so one in a folder name does not count. Only the last
    // extension goes: "a.b.wav" becomes "a.b".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return ShownPath(dot < 0 ? name : name.left(dot));
}

QString SongSizeText(quint64 bytes)
{
    return numberLocale().toString(bytes);
}

QString TotalSizeText(quint64 bytes)
{
    constexpr quint64 MiB = 1048576;
    // The unit is chosen before rounding, so 1048575 bytes show as 1024.00 KB, with the locale's
    // separators, and one byte more as 1.00 MB.
    if (bytes < MiB)
        return numberLocale().toString(double(bytes) / 1024.0, 'f', 2) + u"KB"_s;
    return numberLocale().toString(double(bytes) / double(MiB), 'f', 2) + u"MB"_s;
}

std::optional<SongItem> ProbeSongItem(const QString &path)
{
    // The temporary file object lives until the call returns, so the reference passed stays valid
    // throughout.
    return ProbeSongItem(SongFile(path), path);
}

std::optional<SongItem> ProbeSongItem(const SongFile &file, const QString &path)
{
    const auto header = ReadWavHeader(file);
    if (!header || !header->isCdFormat())
        return std::nullopt;
    const auto seconds = SongSeconds(*header);
    if (!seconds)
        return std::nullopt;
    SongItem song;
    song.caption = SongName(path);
    song.subItems[SongItem::TimeSubItem] = TimeText(*seconds);
    // The path is stored unaltered, unlike the caption, because later reads open the file by it.
    song.subItems[SongItem::PathSubItem] = path;
    // The size column holds the data size from the header, not the size of the file.
    song.subItems[SongItem::SizeSubItem] = SongSizeText(header->dataSize());
    return song;
}

std::vector<SongItem> ProbeSongItems(const QStringList &paths)
{
    std::vector<SongItem> songs;
    songs.reserve(size_t(paths.size()));
    for (const QString &path : paths) {
        if (auto song = ProbeSongItem(path))
            songs.push_back(std::move(*song));
    }
    return songs;
}

std::optional<int> InsertSongItem(SongList &list, std::optional<int> successor, const QString &path)
{
    auto song = ProbeSongItem(path);
    if (!song)
        return std::nullopt;
    return list.insert(successor.value_or(list.count()), std::move(*song));
}

MovedRows MoveSelectedItems(SongList &source, SongList &target, std::optional<int> successor)
{
    // The copies go in as one block before the successor, so the source's selection
    // is walked undisturbed and its rows are deleted afterwards.
    const std::vector<int> rows = source.selectedRows();
    std::vector<SongItem> copies;
    for (const int row : rows) {
        if (auto song = ProbeSongItem(source.item(row).path()))
            copies.push_back(std::move(*song));
    }
    // Taken before the vector is moved from. It can be less than the number of selected rows, as
    // songs that fail the probe give no copy.
    const int count = int(copies.size());
    // Example within one list: rows 1 and 4 are selected and the successor is 3. The block lands
    // at 3 and 4, one selected row lies above it, and so it ends up starting at 2.
    int first = target.insertBlock(successor.value_or(target.count()), std::move(copies));
    // Within one list, the rows deleted above the block move it up.
    if (&source == &target)
        first -= int(std::lower_bound(rows.begin(), rows.end(), first) - rows.begin());
    // This goes by the live selection, not by `rows`, whose numbers are out of date once a block
    // has been inserted above them in the same list.
    DeleteSelectedItems(source);
    return {first, count};
}

void DeselectAllItems(SongList &list)
{
    list.deselectAll();
}

void DeleteSelectedItems(SongList &list)
{
    list.removeSelected();
}

SongTotals TotalSongs(const SongList &list)
{
    SongTotals totals;
    totals.count = list.count();
    if (totals.count == 0) {
        totals.totalTimeText = u"00:00"_s;
        totals.remainingTimeText = u"74:00"_s;
        totals.sizeText = u"0KB"_s;
        return totals;
    }
    quint64 seconds = 0;
    quint64 bytes = 0;
    for (int row = 0; row < totals.count; ++row) {
        const SongItem &item = list.item(row);
        const auto song = ReadSongLength(item.path());
        // A song that cannot be read still reaches the fit, without a sample count, and stays in
        // the item count, but adds no time or bytes.
        totals.fit.add(item.caption, song ? song->cdSamples : std::nullopt);
        if (song) {
            seconds += song->seconds;
            bytes += song->bytes;
        }
    }
    // Signed, so that an overfull list goes negative: 4500 seconds leave -60, shown as a minus
    // before the text for 60. isWarning() looks for that minus; exactly 4440 seconds leave 0 and
    // show none.
    const qint64 remaining = qint64(DiscSeconds) - qint64(seconds);
    totals.totalTimeText = TimeText(seconds);
    totals.remainingTimeText = remaining < 0 ? u"-"_s + TimeText(quint64(-remaining)) : TimeText(quint64(remaining));
    totals.sizeText = TotalSizeText(bytes);
    return totals;
}
