#pragma once
// How songs fit an audio CD as the burner counts them: in frames (sectors) of 2352
// bytes of 16-bit stereo, 75 to the second, 333,000 on a 74-minute disc. The totals plan
// in whole seconds per song; this is the exact measure beside them.

#include <QString>

#include <optional>

inline constexpr qint64 CdFrameBytes = 2352;
inline constexpr qint64 CdSampleBytes = 4;                              // one 16-bit stereo sample
inline constexpr qint64 SamplesPerFrame = CdFrameBytes / CdSampleBytes; // 588
inline constexpr qint64 CdFramesPerSecond = 75;
inline constexpr qint64 DiscFrames = 333000;       // 74 minutes
inline constexpr qint64 PauseFrames = 150;         // the 2-second pause before every track
inline constexpr qint64 ShortestTrackFrames = 300; // 4 seconds
inline constexpr int MostTracks = 99;

// A song's samples on the disc: its whole sample frames, data size over block align.
// None when the block align is 0.
std::optional<qint64> CdSamples(quint32 dataSize, quint16 blockAlign);
// The whole frames that hold `samples`: a track is padded to the next frame.
constexpr qint64 FramesHolding(qint64 samples)
{
    return (samples + SamplesPerFrame - 1) / SamplesPerFrame;
}

// The disc's frames as they are written, the one count the tool tips, the TOC and the
// image share.
struct DiscFit
{
    int songs = 0;      // every song, as the song count has it, read or not
    int tracks = 0;     // the songs whose length is known: each gets a pause
    qint64 samples = 0; // of those songs, end to end
    qint64 frames = 0;  // of those songs, each padded to whole frames
    int shortSongs = 0;
    QString firstShortSong;

    // `songSamples` none: the file cannot be read; the song adds nothing but its count.
    void add(const QString &name, std::optional<qint64> songSamples);

    // The songs on the disc: with `pauses`, each padded to whole frames; without, run on
    // to one whole frame at the end.
    qint64 songFrames(bool pauses) const { return pauses ? frames : FramesHolding(samples); }
    // The disc with its pauses: every track's with `pauses`, only the first's without
    // (the lead-in's 2 seconds, which every disc has).
    qint64 discFrames(bool pauses) const;
    // What a 74-minute disc so written has left; negative when over.
    qint64 remainingFrames(bool pauses) const { return DiscFrames - discFrames(pauses); }
    bool tooManySongs() const { return songs > MostTracks; }
};

// "m:ss:ff" (minutes, seconds, frames 00 to 74), with a leading "-" when negative.
QString FrameTimeText(qint64 frames);

// The lines that tell the user the exact fit of the disc written with or without the
// pauses between songs, and the warnings that apply.
QString DiscFitText(const DiscFit &fit, bool pauses);
