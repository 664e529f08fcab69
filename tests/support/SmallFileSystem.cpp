/*
 * Mounts a 16 KiB tmpfs over a temporary folder, so that writes there meet a real ENOSPC. The
 * destructor's body detaches the mount before m_folder's own destructor removes the folder.
 */
#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem()
{
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, "size=16k") == 0;
    if (!m_mounted)
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

QStringList SmallFileSystem::files() const
{
    return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);
}

bool SmallFileSystem::fillUp(const QString &name) const
{
    const int fd = ::open(QFile::encodeName(filePath(name)).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(1024, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    // Taken before close(), which may set errno itself. A loop ended by another error gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}
