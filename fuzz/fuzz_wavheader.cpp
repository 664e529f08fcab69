// libFuzzer target: the WAV header reader on arbitrary bytes, in memory and through a
// real file, checked against the duration rule worked out in 64 bits.
#include "Global.h"
#include "Property.h"
#include "Unit6.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/mman.h>
#include <unistd.h>

namespace {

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

void checkDuration(const WavHeader &header)
{
    const auto seconds = SongSeconds(header);
    const quint64 rate = header.byteRate;
    if (!header.data || rate == 0 || rate * 60 > 0xFFFFFFFFu) {
        check(!seconds);
        return;
    }
    check(seconds && *seconds == (header.data->size + rate - 1) / rate);
    check(header.data->offset >= 44 || header.fmtSize < 16);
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

// The file-based reader and the probe must agree with the in-memory parse.
void checkFileReaders(const uint8_t *data, size_t size, const std::optional<WavHeader> &expected)
{
    static const ScratchFile file;
    const QString &path = file.write(data, size);
    const auto header = ReadWavHeader(path);
    check(header.has_value() == expected.has_value());
    const bool accepted = expected && expected->isCdFormat() && SongSeconds(*expected);
    check(ProbeSongItem(path).has_value() == accepted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto header = parseInMemory(data, size);
    if (header)
        checkDuration(*header);
    checkFileReaders(data, size, header);
    return 0;
}
