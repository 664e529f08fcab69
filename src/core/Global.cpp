#include "Global.h"

#include <QFile>

#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file opened for reading only, closed when it goes out of scope. QFile would stat
// the file twice on every open, which doubles the cost of a probe; these are the bare
// open, read and close calls the probe is meant to cost.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~ReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Bytes read at `offset`, -1 on failure (a folder, for one, fails here).
    qint64 readAt(qint64 offset, uchar *into, qsizetype length) const
    {
        ssize_t n;
        do
            n = ::pread(m_fd, into, size_t(length), off_t(offset));
        while (n < 0 && errno == EINTR);
        return n;
    }

private:
    int m_fd;
};

} // namespace

std::optional<WavHeader> ReadWavHeader(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const ReadOnlyFile file(path);
    if (!file.isOpen())
        return std::nullopt;

    HeaderBuffer header;
    const qint64 read = file.readAt(0, header.data(), HeaderSize);
    if (read < 0)
        return std::nullopt;

    const auto readAt = [&file](qint64 offset, uchar *chunk) { return file.readAt(offset, chunk, 8) == 8; };
    return ParseWavHeader(header.data(), read, readAt);
}

std::optional<quint32> SongSeconds(const WavHeader &header)
{
    const quint32 rate = header.byteRate;
    if (!header.data || rate == 0 || rate > 0xFFFFFFFFu / 60)
        return std::nullopt;
    const quint32 size = header.data->size;
    const quint32 perMinute = rate * 60;
    quint32 minutes = size / perMinute;
    const quint32 rest = size % perMinute;
    quint32 seconds = rest / rate;
    if (rest % rate > 0)
        ++seconds;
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
    return SongLength{*seconds, header->data->size};
}

QString TimeText(quint64 seconds)
{
    // Formatted in place: every probe and every refresh makes one of these per song.
    char text[24];
    char *end = std::to_chars(text, text + 20, seconds / 60).ptr;
    const auto rest = unsigned(seconds % 60);
    *end++ = ':';
    *end++ = char('0' + rest / 10);
    *end++ = char('0' + rest % 10);
    return QString::fromLatin1(text, end - text);
}
