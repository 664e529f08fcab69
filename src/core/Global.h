#pragma once
// The WAV header reader: the one place where a song file's header is interpreted.

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

class SongFile;

// Every probe reads at most this much from the start of a file.
inline constexpr qsizetype HeaderSize = 256;
using HeaderBuffer = std::array<uchar, HeaderSize>;

struct DataChunk
{
    qint64 offset = 0; // where the sample data starts in the file
    quint32 size = 0;  // D: bytes of sample data the chunk claims
};

struct WavHeader
{
    // Format tags; an extensible header names its encoding in a sub-format GUID, whose first
    // two bytes are one of the others.
    static constexpr quint16 FormatPcm = 1;
    static constexpr quint16 FormatFloat = 3;
    static constexpr quint16 FormatExtensible = 0xFFFE;

    bool riffWaveFmt = false; // "RIFF" at 0 and "WAVEfmt " at 8, byte for byte
    quint32 fmtSize = 0;      // F
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0; // R
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
    quint16 subFormatTag = 0;       // of an extensible header whose fmt chunk holds the GUID, else 0
    std::optional<DataChunk> data;  // none when no "data" chunk follows the fmt chunk
    std::optional<qint64> fileSize; // the whole file's length, when the header was read from one

    // The song's data size: what the data chunk claims, but no more than the file holds
    // after the chunk's start. A copy cut short keeps the size it was meant to have.
    quint32 dataSize() const;

    // The tag that names the encoding: the sub-format's, for an extensible header.
    quint16 encodingTag() const { return formatTag == FormatExtensible ? subFormatTag : formatTag; }

    // CD audio: a RIFF WAVE file, two channels at 44100 samples per second.
    bool isCdFormat() const { return riffWaveFmt && channels == 2 && sampleRate == 44100; }
};

// Parses a header from the bytes read at the start of a file. Chunks whose headers
// lie beyond `bytes` are looked up through `readAt` (offset, 8-byte buffer) -> success.
// Gives none when the bytes end before the fmt fields.
template<typename ReadAt>
std::optional<WavHeader> ParseWavHeader(const uchar *bytes, qsizetype length, ReadAt readAt);

// Reads the header of the file at `path`: one open, one read of at most 256 bytes, one
// close, and further 8-byte reads only when the data chunk starts beyond those bytes.
// None when the file cannot be opened or read, or ends before the fmt fields.
// Only a regular file is read (see SongFile).
std::optional<WavHeader> ReadWavHeader(const QString &path);
std::optional<WavHeader> ReadWavHeader(const SongFile &file);

// The song's length in whole seconds: data size (dataSize()) over byte rate, rounded up.
// None when the header gives no meaningful length (no data chunk, a byte rate of 0,
// or one whose 60-fold does not fit in 32 bits).
std::optional<quint32> SongSeconds(const WavHeader &header);

// What a listed song adds to a total: its length and its data size, read afresh with
// no acceptance test. None when the file is gone, unreadable or gives no length.
struct SongLength
{
    quint32 seconds = 0;
    quint32 bytes = 0;
    std::optional<qint64> cdSamples; // on an audio CD (DiscFit.h); none without a block align
};
std::optional<SongLength> ReadSongLength(const QString &path);

// "%0d:%02d" of whole seconds, as the time column shows it.
QString TimeText(quint64 seconds);

#include "Global_impl.h"
