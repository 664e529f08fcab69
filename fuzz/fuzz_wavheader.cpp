// libFuzzer target: the WAV header reader on arbitrary bytes, in memory and through a
// real file, judged by a second reading: the chunks walked the plain way the format
// describes (tests/support/RiffChunks), the fmt fields read where the format puts them,
// and the duration rule worked out in 64 bits.
#include "Global.h"
#include "Property.h"
#include "RiffChunks.h"
#include "Unit6.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader reads this much of a file at once; chunk headers beyond it are read one by
// one, at most this many of them.
constexpr qsizetype ReadAtOnce = 256;
constexpr int ChunksReadBeyond = 64;

quint32 bytesAt(QByteArrayView file, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | uchar(file[at + i]);
    return value;
}

// What the reader must make of a file, worked out from the format alone.
struct Expected
{
    WavHeader header;
    bool any = false; // false when the file ends before the fmt fields
};

Expected expected(QByteArrayView file)
{
    Expected want;
    // "RIFF", its size, "WAVE", the fmt chunk's header and its 16 bytes of fields.
    if (file.size() < 36)
        return want;
    want.any = true;
    WavHeader &h = want.header;
    const std::vector<RiffChunk> chunks = RiffChunks(file);
    // At least the first chunk is there: its header ends at byte 20.
    h.riffWaveFmt = file.first(4) == "RIFF" && file.sliced(8, 4) == "WAVE" && chunks[0].tag == "fmt ";
    h.fmtSize = chunks[0].size;
    h.formatTag = quint16(bytesAt(file, 20, 2));
    h.channels = quint16(bytesAt(file, 22, 2));
    h.sampleRate = bytesAt(file, 24, 4);
    h.byteRate = bytesAt(file, 28, 4);
    h.blockAlign = quint16(bytesAt(file, 32, 2));
    h.bitsPerSample = quint16(bytesAt(file, 34, 2));
    // The extensible fmt chunk's sub-format GUID starts 24 bytes into its body.
    if (h.formatTag == 0xFFFE && h.fmtSize >= 40 && file.size() >= 46)
        h.subFormatTag = quint16(bytesAt(file, 44, 2));
    // The first "data" chunk after the fmt chunk, as long as the reader may look for it.
    const qsizetype read = std::min(file.size(), ReadAtOnce);
    int beyond = 0;
    for (size_t i = 1; i < chunks.size(); ++i) {
        if (chunks[i].at + 8 > read && ++beyond > ChunksReadBeyond)
            break;
        if (chunks[i].tag == "data") {
            h.data = DataChunk{chunks[i].body(), chunks[i].size};
            break;
        }
    }
    return want;
}

bool sameHeader(const WavHeader &a, const WavHeader &b)
{
    const auto sameData = [](const std::optional<DataChunk> &x, const std::optional<DataChunk> &y) {
        return x.has_value() == y.has_value() && (!x || (x->offset == y->offset && x->size == y->size));
    };
    return a.riffWaveFmt == b.riffWaveFmt && a.fmtSize == b.fmtSize && a.formatTag == b.formatTag
           && a.channels == b.channels && a.sampleRate == b.sampleRate && a.byteRate == b.byteRate
           && a.blockAlign == b.blockAlign && a.bitsPerSample == b.bitsPerSample && a.subFormatTag == b.subFormatTag
           && sameData(a.data, b.data);
}

// The header as the parser sees it: the first 256 bytes in a buffer of exactly the
// length read, so reading one byte past it is an out-of-bounds read.
std::optional<WavHeader> parseInMemory(const uint8_t *data, size_t size)
{
    const size_t length = std::min<size_t>(size, HeaderSize);
    const auto head = std::make_unique<uchar[]>(length);
    std::memcpy(head.get(), data, length);
    const auto readAt = [data, size](qint64 offset, uchar *chunk) {
        if (offset < 0 || quint64(offset) + 8 > size)
            return false;
        std::memcpy(chunk, data + offset, 8);
        return true;
    };
    return ParseWavHeader(head.get(), qsizetype(length), readAt);
}

// The song's length by the duration rule: its data size over the byte rate, rounded up;
// none without a data chunk, or with a byte rate of 0 or one whose 60-fold passes 32 bits.
std::optional<quint64> lengthInSeconds(const WavHeader &header, quint64 dataSize)
{
    const quint64 rate = header.byteRate;
    if (!header.data || rate == 0 || rate * 60 > 0xFFFFFFFFu)
        return std::nullopt;
    return (dataSize + rate - 1) / rate;
}

// The data size a file gives: what the chunk claims, but no more than follows its start.
quint64 heldDataSize(const DataChunk &data, qint64 fileSize)
{
    return std::min<quint64>(data.size, quint64(std::max<qint64>(fileSize - data.offset, 0)));
}

// One file in memory, rewritten for every input: a file on disk would make the
// fuzzer spend its time in the file system.
class ScratchFile final
{
public:
    ScratchFile()
        : m_fd(memfd_create("song.wav", MFD_CLOEXEC))
        , m_path(QStringLiteral("/proc/self/fd/%1").arg(m_fd))
    {
        check(m_fd >= 0);
    }
    ~ScratchFile() { ::close(m_fd); }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const QString &write(const uint8_t *data, size_t size) const
    {
        check(::ftruncate(m_fd, 0) == 0);
        check(size == 0 || ::pwrite(m_fd, data, size, 0) == ssize_t(size));
        return m_path;
    }

private:
    int m_fd;
    QString m_path;
};

// The file-based reader, its data size and the probe, against the same expectation.
void checkFileReaders(const uint8_t *data, size_t size, const Expected &want)
{
    static const ScratchFile file;
    const QString &path = file.write(data, size);
    const auto header = ReadWavHeader(path);
    check(header.has_value() == want.any, "a header from a file long enough");
    if (!header)
        return check(!ProbeSongItem(path), "no song without a header");
    check(sameHeader(*header, want.header) && header->fileSize == qint64(size), "the file's header");
    const quint64 held = header->data ? heldDataSize(*header->data, qint64(size)) : 0;
    check(header->dataSize() == held, "no more data than the file holds");
    const auto seconds = lengthInSeconds(want.header, held);
    check(SongSeconds(*header) == seconds, "the file's length");
    const auto song = ProbeSongItem(path);
    const bool cd = want.header.riffWaveFmt && want.header.channels == 2 && want.header.sampleRate == 44100;
    check(song.has_value() == (cd && seconds), "a song is a CD-format file with a length");
    if (song)
        check(song->timeText() == QString::asprintf("%llu:%02llu", *seconds / 60, *seconds % 60), "its time text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(data, qsizetype(size));
    const Expected want = expected(file);
    const auto header = parseInMemory(data, size);
    check(header.has_value() == want.any, "a header from bytes long enough");
    if (header) {
        check(sameHeader(*header, want.header), "the header the format describes");
        const quint64 claimed = want.header.data ? want.header.data->size : 0;
        check(SongSeconds(*header) == lengthInSeconds(want.header, claimed), "the claimed length");
    }
    checkFileReaders(data, size, want);
    return 0;
}
