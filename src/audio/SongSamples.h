#pragma once
// One song opened for the sound output: its file, where its frames lie, and those frames
// read as 32-bit samples, the one format the output stream takes whatever the file holds,
// so that songs of any encoding follow each other on one stream.

#include "SongFile.h"
#include "WavFormat.h"

#include <QString>

#include <memory>

class SongSamples final
{
public:
    // Opens the song at `path`; throws AppError saying why it cannot be played.
    static std::shared_ptr<const SongSamples> open(const QString &path);

    const WavFormat &format() const { return m_format; }
    int channels() const { return m_format.channels; }
    int rate() const { return m_format.sampleRate; }
    // Frames the data chunk holds, no more than the file does.
    qint64 frames() const { return m_frames; }

    // Up to `count` frames from frame `first` into `out` (count × channels samples); gives
    // how many were read, fewer where the file ends early. Safe from any thread.
    qint64 read(qint64 first, qint64 count, qint32 *out) const;

    SongSamples(std::unique_ptr<SongFile> file, const WavFormat &format, qint64 offset, qint64 frames);

private:
    std::unique_ptr<SongFile> m_file;
    WavFormat m_format;
    qint64 m_offset; // where the frames start in the file
    qint64 m_frames;
};

// `samples` samples of `encoding`, as the file stores them, into 32-bit samples: integers
// shifted to the top, unsigned 8-bit centred on 0, floats scaled and clipped.
void ToInt32(WavFormat::Encoding encoding, const uchar *bytes, qsizetype samples, qint32 *out);
