#pragma once
// The song routines both list windows share: probing a file into a song item,
// totalling a list against the disc, and the bulk selection helpers.

#include "DiscFit.h"
#include "SongItem.h"

#include <QStringList>

#include <optional>
#include <vector>

class SongFile;
class SongList;

inline constexpr quint32 DiscSeconds = 4440; // a 74-minute CD-R
inline constexpr int SongCountWarning = 100;

// The file name part of `path` without its extension, as it is shown.
QString SongName(const QString &path);
// "#,###,###,##0" in the user's locale: the size column of one song.
QString SongSizeText(quint64 bytes);
// "#,##0.00KB" below 1 MiB, "#,##0.00MB" from there on.
QString TotalSizeText(quint64 bytes);

// The song item for a CD-format WAV file, or none. Reads at most the file's header.
std::optional<SongItem> ProbeSongItem(const QString &path);
// The same for a file the caller has opened; the item holds `path`.
std::optional<SongItem> ProbeSongItem(const SongFile &file, const QString &path);

// The items of those of `paths` that are CD-format WAV files, in the order given.
std::vector<SongItem> ProbeSongItems(const QStringList &paths);

// Probes `path` and, when it is a CD-format WAV file, inserts its item before row
// `successor` (appends when none). Returns the new item's row.
std::optional<int> InsertSongItem(SongList &list, std::optional<int> successor, const QString &path);

// The rows moved songs hold in their target: `count` rows from `first`.
struct MovedRows
{
    int first = 0;
    int count = 0;
};

// Moves the selected songs of `source` before row `successor` of `target` (to its end
// when none), in source order. Every song is probed again: one whose file no longer
// passes leaves the source and never reaches the target. `source` may be `target`.
// Returns where the songs stand in `target` before any re-sort.
MovedRows MoveSelectedItems(SongList &source, SongList &target, std::optional<int> successor);

void DeselectAllItems(SongList &list);
void DeleteSelectedItems(SongList &list);

struct SongTotals
{
    int count = 0;
    QString totalTimeText;
    QString remainingTimeText;
    QString sizeText;
    DiscFit fit; // the exact measure, from the same reads

    // Red in the status bar: the plan no longer fits, or holds too many songs.
    bool isWarning() const { return count >= SongCountWarning || remainingTimeText.startsWith(QLatin1Char('-')); }
};

// Reads every song's header again, once for both measures; nothing is cached between calls.
SongTotals TotalSongs(const SongList &list);
