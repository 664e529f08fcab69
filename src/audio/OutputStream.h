#pragma once
// The one stream a device plays on, kept from song to song: a song's frames, the silence
// before it, and once it has ended with no song after it yet, silence again, so the server
// never runs dry while the player is in use. A song that follows one that ended by itself
// is written right after that one's last frame, or after the gap's silence counted in
// frames from it: the joins are exact. Any other start, and a stop, replaces what the server
// has not yet played: the old sound ends where the server reads, with nothing in between.
// Every member runs with the connection's lock held.

#include "PulseHandles.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class ReadAhead;

class OutputStream final
{
public:
    enum class Event { Finished, CouldNotStart, Broke };
    // Runs on whichever thread fed the stream or on the library's, locked; `run` is the
    // run the event is about, 0 when none was playing.
    using Report = std::function<void(quint64 run, Event event)>;

    OutputStream(pa_context *context, int rate, int channels, ReadAhead &frames, Report report);
    OutputStream(const OutputStream &) = delete;
    OutputStream &operator=(const OutputStream &) = delete;

    // False when the server refused the stream.
    bool connect();
    bool plays(int rate, int channels) const;
    bool isBroken() const;

    // The frames the read-ahead reads for `run`, the first of them song frame `first`, after
    // `leadFrames` of silence: counted from the last frame of the run before where that one
    // ran to its end and `follow` is asked, else from now.
    void startRun(quint64 run, qint64 first, qint64 leadFrames, bool follow);
    // The run in progress ends at once; silence follows.
    void silence();
    void pause();
    void resume();
    // The connection it lives on was lost.
    void lost();
    // The read-ahead has frames that a write found missing.
    void framesArrived();

    // The current run's last frame has been written.
    bool runEnded() const { return m_run != 0 && m_runEnded; }
    // The song frame of the current run being heard: its first until it is heard; it never
    // goes back, and stays where it was when the server no longer tells.
    qint64 heardSongFrame() const;
    int underflows() const { return m_underflows; }

private:
    static void requested(pa_stream *stream, size_t bytes, void *output);
    static void stateChanged(pa_stream *stream, void *output);
    static void underflowed(pa_stream *stream, void *output);
    static void timingUpdated(pa_stream *stream, int success, void *output);
    static void corked(pa_stream *stream, int success, void *output);
    static void pausedTimingUpdated(pa_stream *stream, int success, void *output);

    // Writes what is due where the server asks for `requested` frames; all it can hold where
    // the write replaces what it has not yet played.
    void feed(qint64 requested);
    qint64 writeSilence(qint64 frames);
    bool write(const qint32 *samples, qint64 frames);
    void endRun();
    std::optional<qint64> heardStreamFrame() const;
    qint64 songFrameAt(qint64 streamFrame) const; // once the run's first frame is written
    qint64 bufferFrames() const;
    qint64 framesOf(size_t bytes) const { return qint64(bytes / m_frameBytes); }

    pa_context *m_context;
    pa_sample_spec m_spec;
    size_t m_frameBytes;
    ReadAhead &m_frames;
    Report m_report;
    StreamHandle m_stream;
    OperationHandle m_timing;
    OperationHandle m_pausing;
    OperationHandle m_pausedTiming;
    std::vector<qint32> m_scratch;

    // Where the next frame goes, counted in frames from the stream's start as the server
    // counts what it plays. After a write that replaced the server's queue, only the server
    // knows where that write landed: until it says, the frames are counted from where the
    // sound was heard then, and moved once it has said.
    qint64 m_written = 0;
    bool m_started = false;    // anything written yet
    bool m_cutPending = false; // the next write replaces what the server has not played
    bool m_reachedServer = false;
    bool m_paused = false;
    // Where the server stopped reading once the pause took hold: the frame the sound stopped at.
    std::optional<qint64> m_pausedAt;
    int m_underflows = 0;

    quint64 m_run = 0; // 0 while silent
    qint64 m_first = 0;
    qint64 m_leadLeft = 0;
    std::optional<qint64> m_songStart; // where the run's first song frame went
    mutable qint64 m_lastHeard = 0;
    qint64 m_songWritten = 0;
    bool m_runEnded = false;
    std::optional<qint64> m_lastEnd; // after the last frame of a run that ran to its end
};
