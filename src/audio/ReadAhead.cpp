/*
 * Fills a ring buffer with a song's samples on a reader thread, so that the output only copies
 * from memory. start() names the song and run and wakes readLoop(), which reads chunks while
 * hasWork() finds room; take() empties the ring from its head and wakes the reader again. The run
 * number ties these together: a take or a finished read that belongs to another run is dropped.
 * m_mutex guards the shared state but is released during disk reads and the callback.
 */
#include "ReadAhead.h"

#include "SongSamples.h"

#include <algorithm>

namespace {

// Two seconds of CD audio ahead of the output, read a fifth of a second at a time.
constexpr qint64 AheadFrames = 88200;
constexpr qint64 ChunkFrames = 8820;

} // namespace

ReadAhead::ReadAhead(std::function<void()> arrived)
    : m_arrived(std::move(arrived))
{
}

ReadAhead::~ReadAhead()
{
    shutDown();
}

void ReadAhead::shutDown()
{
    {
        // Set under the lock, or the reader could test hasWork() just before and then sleep
        // through the wake-up.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReadAhead::start(std::shared_ptr<const SongSamples> song, qint64 first, quint64 run)
{
    {
        const std::lock_guard lock(m_mutex);
        m_channels = song->channels();
        m_ring.assign(size_t(AheadFrames * m_channels), 0);
        m_head = 0;
        m_size = 0;
        m_next = std::min(first, song->frames());
        // A start at or past the end leaves nothing to read, so the first take() reports the end
        // with no frames.
        m_allRead = m_next >= song->frames();
        m_song = std::move(song);
        m_run = run;
        m_missed = false;
    }
    // With the first song played: a program that never plays has no reader's thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { readLoop(); });
    m_wake.notify_all();
}

void ReadAhead::stop()
{
    const std::lock_guard lock(m_mutex);
    m_song.reset();
    m_run = 0;
    m_size = 0;
    m_allRead = true;
}

ReadAhead::Taken ReadAhead::take(quint64 run, qint32 *out, qint64 maxFrames)
{
    qint64 frames = 0;
    bool end = false;
    {
        const std::lock_guard lock(m_mutex);
        if (run != m_run || run == 0)
            return {};
        frames = std::min<qint64>(maxFrames, m_size / m_channels);
        const qsizetype samples = qsizetype(frames * m_channels);
        const qsizetype capacity = qsizetype(m_ring.size());
        // The frames may wrap: with 176400 samples of room, the head at 176000 and 1000 wanted,
        // 400 come from the tail and 600 from the front.
        const qsizetype first = std::min(samples, capacity - m_head);
        std::copy_n(m_ring.begin() + m_head, first, out);
        std::copy_n(m_ring.begin(), samples - first, out + first);
        m_head = (m_head + samples) % capacity;
        m_size -= samples;
        end = m_allRead && m_size == 0;
        if (frames < maxFrames && !end)
            m_missed = true;
    }
    m_wake.notify_all();
    return {frames, end};
}

bool ReadAhead::hasWork() const
{
    // Room for a whole chunk is required before reading; takes only free more, so the chunk still
    // fits when the lock is regained.
    return m_quit || (m_song && !m_allRead && qsizetype(m_ring.size()) - m_size >= ChunkFrames * m_channels);
}

// Reads a chunk at a time without the lock, so the output is never kept waiting.
void ReadAhead::readLoop()
{
    std::vector<qint32> chunk;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return hasWork(); });
        if (m_quit)
            return;
        // This copy keeps the song alive if stop() or start() lets go of m_song during the read.
        const std::shared_ptr<const SongSamples> song = m_song;
        const quint64 run = m_run;
        const qint64 first = m_next;
        const int channels = m_channels;
        lock.unlock();
        chunk.resize(size_t(ChunkFrames * channels));
        const qint64 got = song->read(first, ChunkFrames, chunk.data());
        lock.lock();
        if (run != m_run)
            continue; // started again meanwhile
        const qsizetype samples = qsizetype(got * channels);
        const qsizetype capacity = qsizetype(m_ring.size());
        const qsizetype tail = (m_head + m_size) % capacity;
        const qsizetype part = std::min(samples, capacity - tail);
        std::copy_n(chunk.begin(), part, m_ring.begin() + tail);
        std::copy_n(chunk.begin() + part, samples - part, m_ring.begin());
        m_size += samples;
        m_next += got;
        // A file that stops giving data ends the song where it stopped.
        m_allRead = got < ChunkFrames || m_next >= song->frames();
        if (std::exchange(m_missed, false)) {
            // The callback runs unlocked, so it may call take() without deadlocking.
            lock.unlock();
            m_arrived();
            lock.lock();
        }
    }
}
