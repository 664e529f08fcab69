#pragma once
// Songs whose every frame says which song it is and which of its frames, so that a recording
// of the sound output tells exactly what was heard: every frame, every frame lost, every
// frame of silence put in between. As 16-bit values, the left sample is
// (song + 1) * 1024 + frame / 32768 and the right one frame % 32768 - 16384: never both 0.
// Written in any encoding that holds them exactly; 8-bit holds only the song and the frame
// to 256, which a trace follows as a run of that song.

#include <QByteArray>
#include <QList>
#include <QString>

enum class IdentityEncoding { Pcm8, Pcm16, Pcm24, Pcm32, Float32, Extensible16, Extensible24 };

QByteArray IdentityWav(int song, qint64 frames, IdentityEncoding encoding = IdentityEncoding::Pcm16);

// One stretch of a recording: a run of one song's frames, each the one after the last (of
// whatever frames an 8-bit song gives), silence, or anything else.
struct TracePiece
{
    enum class Kind { Song, Silence, Noise };
    Kind kind = Kind::Silence;
    int song = -1;
    qint64 first = 0; // the song's frames from `first` to `last`; 0 and frames - 1 for silence
    qint64 last = 0;
    qint64 frames = 0; // frames of the recording the piece takes

    QString toString() const;
};

// The pieces of a recording of interleaved 16-bit stereo samples.
QList<TracePiece> Trace(const QList<qint16> &stereo);
// The pieces without the silence before the first song and after the last.
QList<TracePiece> Inner(const QList<TracePiece> &pieces);
QString Describe(const QList<TracePiece> &pieces);
