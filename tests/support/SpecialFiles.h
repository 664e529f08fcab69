#pragma once
// Files that are not regular files, made for real where songs could be.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO. Whatever opens it for reading without O_NONBLOCK waits for a writer for good;
// so that such a fault fails its test instead of hanging it, a watchdog opens the
// writing end once `patience` has passed, which lets the stuck open return, and notes
// that it had to.

class FifoTrap final
{
public:
    explicit FifoTrap(const QString &path, std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~FifoTrap();
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    const QString &path() const { return m_path; }
    // A reader was found waiting on the FIFO after the patience ran out.
    bool readerWasStuck() const { return m_stuck; }

private:
    void watch(std::chrono::milliseconds patience);

    QString m_path;
    std::atomic<bool> m_stuck = false;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_watchdog;
};

// A Unix socket bound at a path, closed when it goes.
class BoundSocket final
{
public:
    explicit BoundSocket(const QString &path);
    ~BoundSocket();
    BoundSocket(const BoundSocket &) = delete;
    BoundSocket &operator=(const BoundSocket &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    int m_fd;
};
