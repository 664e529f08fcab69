#include "SongFile.h"

#include "PathCodec.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

SongFile::SongFile(const QString &path)
{
    // The system reads a name only up to a NUL: it would open another file.
    const QByteArray nativePath = EncodePath(path);
    if (nativePath.contains('\0')) {
        m_error = qt_error_string(EINVAL);
        return;
    }
    open(nativePath.constData(), CurrentFolder);
}

static_assert(SongFile::CurrentFolder == AT_FDCWD);

SongFile::SongFile(const char *nativePath, int folder)
{
    open(nativePath, folder);
}

void SongFile::open(const char *nativePath, int folder)
{
    // The bare calls: QFile would stat the file twice on every open, doubling a probe.
    // O_NONBLOCK changes nothing for a regular file and keeps a FIFO from waiting.
    const int fd = ::openat(folder, nativePath, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        m_error = qt_error_string(errno);
        return;
    }
    struct stat status
    { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        m_error = u"通常のファイルではありません"_s;
        return;
    }
    m_fd = fd;
    m_size = qint64(status.st_size);
}

SongFile::~SongFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 SongFile::readAt(qint64 offset, uchar *into, qsizetype length) const
{
    ssize_t n;
    do
        n = ::pread(m_fd, into, size_t(length), off_t(offset));
    while (n < 0 && errno == EINTR);
    return n;
}

int SongFile::release()
{
    return std::exchange(m_fd, -1);
}
