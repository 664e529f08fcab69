#pragma once
// The selection as a table of contents for cdrdao (a TOC file): one track per song, in
// frames as DiscFit counts them, either each song padded to whole frames after a 2-second
// pause, as a track-at-once disc has it, or song played into song with every track cut at
// a whole frame and no sample added or lost.

#include "DiscFit.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class SongList;

// A stretch of one song's samples, counted from its first.
struct TocPiece
{
    int song = 0;
    qint64 start = 0;
    qint64 length = 0;

    friend bool operator==(const TocPiece &, const TocPiece &) = default;
};

struct TocTrack
{
    int song = 0;       // whose track it is, from 0
    bool pause = false; // 2 seconds of silence before it
    std::vector<TocPiece> pieces;
    qint64 silence = 0; // samples after the pieces that fill its last frame

    // Its length without the pause, in whole frames.
    qint64 frames() const;
};

// The tracks of songs of these lengths in samples. With `pauses`, every song after the
// first gets its pause and each is padded to whole frames. Without, the songs run on: a
// track ends at the last whole frame before the next song starts, and the rest of its song
// opens the next track, so only the end of the last track is padded.
std::vector<TocTrack> PlanTocTracks(const std::vector<qint64> &songSamples, bool pauses);

// One song as cdrdao is to read it.
struct TocSong
{
    QString name;    // the CD-TEXT title, and how the messages name it
    QByteArray path; // absolute, the system's bytes
    qint64 samples = 0;
    // Where the samples start in the file, for a file that cdrdao takes for raw samples by
    // its name; none for a ".wav" file, whose header cdrdao reads itself.
    std::optional<qint64> rawDataOffset;
    qint64 dataOffset = 0; // where the samples start in the file, for whoever copies them
};

// The TOC file's text: ASCII, one statement a line. CD-TEXT holds the disc's title and
// every track's when all of them are ISO-8859-1 text and fit in one CD-TEXT block;
// otherwise a comment says why there is none.
QByteArray TocText(const std::vector<TocSong> &songs, const std::vector<TocTrack> &tracks, const QString &discTitle);

// What the selection is written as: a TOC that names the songs' files, for cdrdao alone,
// or a disc image that holds their samples, for any burner.
enum class DiscForm { Toc, Image };

// The disc the list makes, as written with or without the pauses.
struct DiscPlan
{
    std::vector<TocSong> songs;
    std::vector<TocTrack> tracks;
    DiscFit fit;     // of the same samples: the length the user is told
    QString refusal; // why the disc could not be written in this form; empty when it can
};

// Reads every song's header again and plans its disc, or says in the user's words why it
// cannot be written: too many songs, a file that cannot be read or no longer holds what
// the list shows, an encoding that is not CD audio (for the TOC: one that cdrdao does not
// take as it is), a track shorter than 4 seconds.
DiscPlan PlanDisc(const SongList &list, bool pauses, DiscForm form);

struct DiscToc
{
    QByteArray text;
    QString refusal; // why cdrdao could not write this selection; empty when it can
    DiscFit fit;
};

DiscToc MakeDiscToc(const SongList &list, bool pauses, const QString &discTitle);
