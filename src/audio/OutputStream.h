#pragma once
// The one stream a device plays on, kept from song to song: it moves frames between the
// timeline (OutputTimeline, which says what goes where and what is heard) and the server,
// and tells the timeline what the server says. Everything that reaches the library runs
// with its lock held: the members the device calls are given the proof.

#include "OutputTimeline.h"
#include "PulseHandles.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class ReadAhead;

class OutputStream final : private OutputTimeline::Sink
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
    bool connect(const Locked &);
    bool plays(int rate, int channels) const;
    bool isBroken(const Locked &) const;

    // The frames the read-ahead reads for `run`, the first of them song frame `first`, after
    // `leadFrames` of silence: counted from the last frame of the run before where that one
    // ran to its end and `follow` is asked, else from now.
    void startRun(const Locked &, quint64 run, qint64 first, qint64 leadFrames, bool follow);
    // The run in progress ends at once; silence follows.
    void silence(const Locked &);
    void pause(const Locked &);
    void resume(const Locked &);
    // The connection it lives on was lost.
    void lost(const Locked &);
    // The read-ahead has frames that a write found missing.
    void framesArrived(const Locked &);

    // The current run's last frame has been written.
    bool runEnded(const Locked &) const { return m_timeline.runEnded(); }
    // The song frame of the current run being heard (OutputTimeline::heardSongFrame).
    qint64 heardSongFrame(const Locked &) const { return m_timeline.heardSongFrame(*this); }
    int underflows(const Locked &) const { return m_underflows; }
    // The current run's first song frame is heard.
    bool runHeard(const Locked &) const { return m_timeline.songHeard(*this); }

private:
    static void requested(pa_stream *stream, size_t bytes, void *output);
    static void stateChanged(pa_stream *stream, void *output);
    static void underflowed(pa_stream *stream, void *output);
    static void timingUpdated(pa_stream *stream, int success, void *output);
    static void corked(pa_stream *stream, int success, void *output);
    static void pausedTimingUpdated(pa_stream *stream, int success, void *output);

    // The timeline's stream.
    std::optional<qint64> heardFrame() const override;
    bool writeSilence(qint64 frames, bool replacing) override;
    Song writeSong(quint64 run, qint64 maxFrames, bool replacing) override;
    void askWhereReplacingWriteWent() override;

    void feed(qint64 requested);
    bool write(const qint32 *samples, qint64 frames, bool replacing);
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
    OutputTimeline m_timeline;
    bool m_reachedServer = false;
    int m_underflows = 0;
};
