/*
 * Turns the start of a WAV file into a header record, and that record into a play length. A path
 * is opened as a SongFile, one buffer is read and parsed, and the file's own size is added to the
 * result. The length then comes from the clipped data size, so a truncated file counts only for
 * what it holds.
 */
#include "Global.h"

#include "DiscFit.h"
#include "SongFile.h"

#include <algorithm>
#include <charconv>

std::optional<WavHeader> ReadWavHeader(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    return ReadWavHeader(SongFile(path));
}

std::optional<WavHeader> ReadWavHeader(const SongFile &file)
{
    if (!file.isOpen())
        return std::nullopt;

    HeaderBuffer header;
    const qint64 read = file.readAt(0, header.data(), HeaderSize);
    if (read < 0)
        return std::nullopt;

    const auto readAt = [&file](qint64 offset, uchar *chunk) { return file.readAt(offset, chunk, 8) == 8; };
    auto parsed = ParseWavHeader(header.data(), read, readAt);
    // Set only after parsing: without a file size, dataSize() has to take the chunk's claim as it
    // is.
    if (parsed)
        parsed->fileSize = file.size();
    return parsed;
}

quint32 WavHeader::dataSize() const
{
    if (!data)
        return 0;
    if (!fileSize)
        return data->size;
    // With data at offset 44, a file of 1044 bytes holds 1000 whatever the chunk claims; a chunk
    // starting past the end gives 0, not a negative size.
    const qint64 held = std::max<qint64>(*fileSize - data->offset, 0);
    return quint32(std::min<qint64>(data->size, held));
}

std::optional<quint32> SongSeconds(const WavHeader &header)
{
    const quint32 rate = header.byteRate;
    // The largest rate that passes is 71582788, so the product with 60 below cannot wrap.
    if (!header.data || rate == 0 || rate > 0xFFFFFFFFu / 60)
        return std::nullopt;
    const quint32 size = header.dataSize();
    const quint32 perMinute = rate * 60;
    quint32 minutes = size / perMinute;
    const quint32 rest = size % perMinute;
    quint32 seconds = rest / rate;
    if (rest % rate > 0)
        ++seconds;
    // Rounding up can reach a full minute: 5999 bytes at 100 per second give 59 and a rest of 99,
    // hence 60, carried as 1:00.
    if (seconds == 60) {
        ++minutes;
        seconds = 0;
    }
    return minutes * 60 + seconds;
}

std::optional<SongLength> ReadSongLength(const QString &path)
{
    const auto header = ReadWavHeader(path);
    const auto seconds = header ? SongSeconds(*header) : std::nullopt;
    if (!seconds)
        return std::nullopt;
    const quint32 bytes = header->dataSize();
    return SongLength{*seconds, bytes, CdSamples(bytes, header->blockAlign)};
}

QString TimeText(quint64 seconds)
{
    // Formatted in place: every probe and every refresh makes one of these per song.
    char text[24];
    // Twenty digits fit the largest quint64, which leaves room for the colon and two more digits.
    char *end = std::to_chars(text, text + 20, seconds / 60).ptr;
    const auto rest = unsigned(seconds % 60);
    *end++ = ':';
    *end++ = char('0' + rest / 10);
    *end++ = char('0' + rest % 10);
    return QString::fromLatin1(text, end - text);
}
