#include "OutputStream.h"

#include "ReadAhead.h"

#include <pulse/timeval.h>

#include <algorithm>
#include <utility>

namespace {

// The server keeps this much ahead of what is heard: a song's end is written that long before
// it is heard, which leaves the player that long to give the next song so it follows without
// a hole. Fed on the library's own thread from memory, it has outlasted a machine busy with
// two builds.
constexpr pa_usec_t TargetLatency = 250 * PA_USEC_PER_MSEC;
// Asked for in slices of this size; a play starts once a little is there.
constexpr pa_usec_t RequestSize = 40 * PA_USEC_PER_MSEC;
constexpr pa_usec_t StartSize = 15 * PA_USEC_PER_MSEC;
// Silent, the stream holds no more than this: enough that the server never runs dry (which
// would drop the last frames before it and lose count of the next), little enough that a
// song coming later is not kept waiting behind it.
constexpr pa_usec_t IdleFill = 80 * PA_USEC_PER_MSEC;
// Frames written at a time.
constexpr qint64 SliceFrames = 4096;

pa_buffer_attr BufferAttributes(const pa_sample_spec &spec)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(Pulse().pa_usec_to_bytes(TargetLatency, &spec));
    attr.minreq = uint32_t(Pulse().pa_usec_to_bytes(RequestSize, &spec));
    attr.prebuf = uint32_t(Pulse().pa_usec_to_bytes(StartSize, &spec));
    attr.fragsize = uint32_t(-1);
    return attr;
}

} // namespace

OutputStream::OutputStream(pa_context *context, int rate, int channels, ReadAhead &frames, Report report)
    : m_context(context)
    , m_spec{PA_SAMPLE_S32LE, uint32_t(rate), uint8_t(channels)}
    , m_frameBytes(Pulse().pa_frame_size(&m_spec))
    , m_frames(frames)
    , m_report(std::move(report))
{
}

bool OutputStream::connect()
{
    m_stream.reset(Pulse().pa_stream_new(m_context, "songs", &m_spec, nullptr));
    if (!m_stream)
        return false;
    pa_stream *stream = m_stream.get();
    Pulse().pa_stream_set_state_callback(stream, &OutputStream::stateChanged, this);
    Pulse().pa_stream_set_write_callback(stream, &OutputStream::requested, this);
    Pulse().pa_stream_set_underflow_callback(stream, &OutputStream::underflowed, this);
    const pa_buffer_attr attr = BufferAttributes(m_spec);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_ADJUST_LATENCY);
    return Pulse().pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) >= 0;
}

bool OutputStream::plays(int rate, int channels) const
{
    return m_spec.rate == uint32_t(rate) && m_spec.channels == uint8_t(channels);
}

bool OutputStream::isBroken() const
{
    return !m_stream || !PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(m_stream.get()));
}

void OutputStream::startRun(quint64 run, qint64 first, qint64 leadFrames, bool follow)
{
    if (m_paused)
        resume();
    m_run = run;
    m_first = first;
    m_lastHeard = first;
    m_songStart.reset();
    m_songWritten = 0;
    m_runEnded = false;
    const std::optional<qint64> heard = heardStreamFrame();
    const bool lastStillHeard = m_lastEnd && !(heard && *heard >= *m_lastEnd);
    if (follow && lastStillHeard) {
        // The silence written since the last song's end counts into the lead.
        m_leadLeft = std::max<qint64>(0, *m_lastEnd + leadFrames - m_written);
    } else {
        m_leadLeft = leadFrames;
        m_cutPending = m_started;
    }
    m_lastEnd.reset();
    framesArrived();
}

void OutputStream::silence()
{
    m_run = 0;
    m_leadLeft = 0;
    m_songStart.reset();
    m_lastEnd.reset();
    if (!m_started)
        return;
    m_cutPending = true;
    feed(0);
}

// Corked, the server holds what it has and plays it on from there once uncorked. Until it
// has said where it stopped, the heard frame stays where it was at the command.
void OutputStream::pause()
{
    m_pausedAt = heardStreamFrame();
    m_paused = true;
    if (m_stream)
        m_pausing.reset(Pulse().pa_stream_cork(m_stream.get(), 1, &OutputStream::corked, this));
}

void OutputStream::resume()
{
    m_paused = false;
    m_pausedAt.reset();
    m_pausedTiming.reset();
    if (m_stream)
        m_pausing.reset(Pulse().pa_stream_cork(m_stream.get(), 0, nullptr, nullptr));
}

void OutputStream::corked(pa_stream *stream, int success, void *output)
{
    auto *self = static_cast<OutputStream *>(output);
    if (success && self->m_paused)
        self->m_pausedTiming.reset(
            Pulse().pa_stream_update_timing_info(stream, &OutputStream::pausedTimingUpdated, self));
}

void OutputStream::pausedTimingUpdated(pa_stream *stream, int success, void *output)
{
    auto *self = static_cast<OutputStream *>(output);
    const pa_timing_info *timing = Pulse().pa_stream_get_timing_info(stream);
    if (!success || !self->m_paused || !timing || timing->read_index_corrupt)
        return;
    self->m_pausedAt = qint64(timing->read_index / qint64(self->m_frameBytes));
    // The truth, even where the estimate at the command had run ahead of it.
    if (self->m_songStart)
        self->m_lastHeard = self->songFrameAt(*self->m_pausedAt);
}

void OutputStream::lost()
{
    m_report(m_run, Event::Broke);
}

void OutputStream::framesArrived()
{
    if (!m_stream || Pulse().pa_stream_get_state(m_stream.get()) != PA_STREAM_READY)
        return;
    const size_t writable = Pulse().pa_stream_writable_size(m_stream.get());
    feed(writable == size_t(-1) ? 0 : framesOf(writable));
}

qint64 OutputStream::heardSongFrame() const
{
    const std::optional<qint64> heard = heardStreamFrame();
    if (m_songStart && heard)
        m_lastHeard = std::max(m_lastHeard, songFrameAt(*heard));
    return m_lastHeard;
}

// The song frame that the stream's frame holds, within what of the run was written.
qint64 OutputStream::songFrameAt(qint64 streamFrame) const
{
    return m_first + std::clamp<qint64>(streamFrame - *m_songStart, 0, m_songWritten);
}

std::optional<qint64> OutputStream::heardStreamFrame() const
{
    if (m_paused && m_pausedAt)
        return m_pausedAt;
    pa_usec_t heard = 0;
    if (!m_stream || !m_reachedServer || Pulse().pa_stream_get_time(m_stream.get(), &heard) < 0)
        return std::nullopt;
    return qint64(heard * m_spec.rate / PA_USEC_PER_SEC);
}

// What the server keeps ahead, as it settled it: its requests count up to this.
qint64 OutputStream::bufferFrames() const
{
    const pa_buffer_attr *attr = m_stream ? Pulse().pa_stream_get_buffer_attr(m_stream.get()) : nullptr;
    const size_t bytes = attr ? attr->tlength : Pulse().pa_usec_to_bytes(TargetLatency, &m_spec);
    return qint64(bytes / m_frameBytes);
}

void OutputStream::feed(qint64 requested)
{
    if (!m_stream || Pulse().pa_stream_get_state(m_stream.get()) != PA_STREAM_READY)
        return;
    qint64 frames = m_cutPending ? bufferFrames() : requested;
    qint64 held = m_cutPending ? 0 : std::max<qint64>(0, bufferFrames() - requested);
    const auto wrote = [&](qint64 n) {
        frames -= n;
        held += n;
    };
    while (frames > 0) {
        if (m_run != 0 && m_leadLeft > 0) {
            const qint64 n = writeSilence(std::min(frames, m_leadLeft));
            if (n == 0)
                return;
            m_leadLeft -= n;
            wrote(n);
        } else if (m_run != 0 && !m_runEnded) {
            const qint64 want = std::min(frames, SliceFrames);
            m_scratch.resize(size_t(want * m_spec.channels));
            const ReadAhead::Taken taken = m_frames.take(m_run, m_scratch.data(), want);
            if (taken.frames > 0) {
                if (!write(m_scratch.data(), taken.frames))
                    return;
                if (!m_songStart)
                    m_songStart = m_written - taken.frames;
                m_songWritten += taken.frames;
                wrote(taken.frames);
            }
            if (taken.end)
                endRun();
            else if (taken.frames == 0)
                return; // the read-ahead calls again once the frames are in
        } else {
            // Silent: enough that the server never runs dry, and no more.
            const qint64 n = std::min(frames,
                                      qint64(Pulse().pa_usec_to_bytes(IdleFill, &m_spec) / m_frameBytes) - held);
            if (n <= 0 || writeSilence(n) == 0)
                return;
            wrote(n);
        }
    }
}

qint64 OutputStream::writeSilence(qint64 frames)
{
    m_scratch.assign(size_t(frames * m_spec.channels), 0);
    return write(m_scratch.data(), frames) ? frames : 0;
}

bool OutputStream::write(const qint32 *samples, qint64 frames)
{
    const bool replacing = m_cutPending;
    const pa_seek_mode_t seek = replacing ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE;
    if (Pulse().pa_stream_write(m_stream.get(), samples, size_t(frames) * m_frameBytes, nullptr, 0, seek) < 0)
        return false;
    m_cutPending = false;
    if (replacing) {
        // It went where the server reads, at or after what is heard now; the server says where.
        m_written = heardStreamFrame().value_or(m_written);
        m_timing.reset(Pulse().pa_stream_update_timing_info(m_stream.get(), &OutputStream::timingUpdated, this));
    }
    m_written += frames;
    m_started = true;
    return true;
}

void OutputStream::endRun()
{
    m_runEnded = true;
    m_lastEnd = m_written;
    m_report(m_run, Event::Finished);
}

void OutputStream::requested(pa_stream *, size_t bytes, void *output)
{
    auto *self = static_cast<OutputStream *>(output);
    self->feed(self->framesOf(bytes));
}

void OutputStream::stateChanged(pa_stream *stream, void *output)
{
    auto *self = static_cast<OutputStream *>(output);
    const pa_stream_state_t state = Pulse().pa_stream_get_state(stream);
    if (state == PA_STREAM_READY)
        self->m_reachedServer = true;
    // A lost server is the connection's to report.
    if (state == PA_STREAM_FAILED && Pulse().pa_context_get_state(self->m_context) == PA_CONTEXT_READY)
        self->m_report(self->m_run, self->m_reachedServer ? Event::Broke : Event::CouldNotStart);
}

void OutputStream::underflowed(pa_stream *, void *output)
{
    ++static_cast<OutputStream *>(output)->m_underflows;
}

// Once the server has said where the last replacing write went, every place counted from
// the guess moves by the difference.
void OutputStream::timingUpdated(pa_stream *stream, int success, void *output)
{
    auto *self = static_cast<OutputStream *>(output);
    const pa_timing_info *timing = Pulse().pa_stream_get_timing_info(stream);
    if (!success || !timing || timing->write_index_corrupt)
        return;
    const qint64 shift = qint64(timing->write_index / qint64(self->m_frameBytes)) - self->m_written;
    self->m_written += shift;
    if (self->m_songStart)
        *self->m_songStart += shift;
    if (self->m_lastEnd)
        *self->m_lastEnd += shift;
}
