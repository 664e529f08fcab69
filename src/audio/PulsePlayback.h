#pragma once
// One play of a song: a stream on the sound server, fed from the open file on the client
// library's thread as the server asks, in the file's own sample format, from a start frame
// to the end of the song. Every member is called with the connection's lock held.
//
// Nothing the server answers later can reach a freed play: the destructor clears the
// stream's callbacks and cancels every operation still pending, under the lock the
// library's thread holds while it runs a callback, and libpulse calls neither afterwards.

#include <pulse/def.h>
#include <pulse/sample.h>

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class SongFile;
struct pa_context;
struct pa_operation;
struct pa_stream;

struct SongData
{
    const SongFile *file = nullptr;
    pa_sample_spec spec{};
    qint64 offset = 0; // where the frames start in the file
    qint64 frames = 0;
};

class PulsePlayback final
{
public:
    enum class Event { Finished, CouldNotStart, Broke };
    // `report` runs on the library's thread, locked.
    using Report = std::function<void(Event)>;

    PulsePlayback(pa_context *context, const SongData &song, qint64 firstFrame, Report report);
    ~PulsePlayback();
    PulsePlayback(const PulsePlayback &) = delete;
    PulsePlayback &operator=(const PulsePlayback &) = delete;

    // False when the server refused the stream.
    bool start();
    void pause();
    void resume();
    bool isBroken() const;
    // Whether the stream, finished and left on the server, stays silent.
    bool silentWhenEmpty() const;
    // The connection it lives on was lost.
    void lost() { m_report(Event::Broke); }
    qint64 firstFrame() const { return m_first; }
    // Frames of this play that have been heard: the server's clock, not what was written.
    qint64 heardFrames() const;
    // When the last sample was heard by the server's clock, once the play has finished.
    std::optional<std::chrono::steady_clock::time_point> endHeardAt() const { return m_endHeardAt; }

private:
    static void requested(pa_stream *stream, size_t bytes, void *play);
    static void stateChanged(pa_stream *stream, void *play);
    static void drained(pa_stream *stream, int success, void *play);
    void feed(size_t bytes);
    void drain();
    void track(pa_operation *operation);
    void cancelDrain();

    pa_context *m_context;
    SongData m_song;
    qint64 m_first;
    qint64 m_next;
    qint64 m_end;
    Report m_report;
    pa_stream *m_stream = nullptr;
    pa_operation *m_drain = nullptr;
    std::vector<pa_operation *> m_pending;
    bool m_allWritten = false;
    bool m_paused = false;
    bool m_waitingForData = false; // started corked, uncorked once the first request is fed
    bool m_reachedServer = false;
    std::optional<std::chrono::steady_clock::time_point> m_endHeardAt;
};
