/*
 * Makes a FIFO with a watchdog thread beside it, and binds Unix sockets at paths. The watchdog
 * sleeps on m_stop and is joined before the FIFO is unlinked; m_mutex guards m_stopping, which
 * ends its wait.
 */
#include "SpecialFiles.h"

#include "PathCodec.h"

#include <QtGlobal>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

FifoTrap::FifoTrap(const QString &path, std::chrono::milliseconds patience)
    : m_path(path)
{
    if (::mkfifo(EncodePath(path).constData(), 0644) != 0)
        qFatal("cannot make the FIFO %s", qPrintable(path));
    m_watchdog = std::thread([this, patience] { watch(patience); });
}

FifoTrap::~FifoTrap()
{
    {
        // Set under the lock, so that the watchdog cannot check the flag, miss the notification
        // and then sleep on.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_watchdog.join();
    ::unlink(EncodePath(m_path).constData()); // the next case may make it again
}

void FifoTrap::watch(std::chrono::milliseconds patience)
{
    const QByteArray fifo = EncodePath(m_path);
    std::unique_lock lock(m_mutex);
    if (m_stop.wait_for(lock, patience, [this] { return m_stopping; }))
        return;
    // A non-blocking open for writing succeeds only while somebody has it open for reading.
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; })) {
        // With no reader this fails with ENXIO and the loop tries again 20 ms later. A success
        // releases the blocked reader, which meets end of file after the close.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_stuck = true;
            ::close(fd);
        }
    }
}

BoundSocket::BoundSocket(const QString &path)
    : m_path(path)
    , m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, EncodePath(path).constData(), sizeof address.sun_path);
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        qFatal("cannot bind a socket at %s", qPrintable(path));
}

BoundSocket::~BoundSocket()
{
    ::close(m_fd);
}
