#pragma once
// A song's frames read ahead of the sound output on a thread of their own: the output takes
// them from memory, so neither it nor the position it reports ever waits on the disk.

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SongSamples;

class ReadAhead final
{
public:
    // `arrived` runs on the reader's thread when frames come in that a take() found missing.
    explicit ReadAhead(std::function<void()> arrived);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // From now on the frames of `song` from `first` to its end are read, for `run`; the first
    // start starts the reader's thread. Called from the thread that calls shutDown().
    void start(std::shared_ptr<const SongSamples> song, qint64 first, quint64 run);
    // Nothing more is read; what was read is dropped.
    void stop();
    // Ends the reader's thread; nothing is read and `arrived` runs no more.
    void shutDown();

    struct Taken
    {
        qint64 frames = 0;
        bool end = false; // the run's last frame was among them, or there is none left
    };
    // Up to `maxFrames` frames of `run` that are in, into `out`; none of another run.
    Taken take(quint64 run, qint32 *out, qint64 maxFrames);

private:
    void readLoop();
    bool hasWork() const;

    std::function<void()> m_arrived;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex: the run, what is still to be read of it and what was read.
    std::shared_ptr<const SongSamples> m_song;
    quint64 m_run = 0;
    qint64 m_next = 0;
    bool m_allRead = true;
    bool m_missed = false; // a take found fewer frames than it wanted
    bool m_quit = false;
    std::vector<qint32> m_ring;
    qsizetype m_head = 0; // first sample in
    qsizetype m_size = 0; // samples in
    int m_channels = 2;
    std::thread m_thread; // started by the first start(), once everything it uses is there
};
