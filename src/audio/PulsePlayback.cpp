#include "PulsePlayback.h"

#include "SongFile.h"

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <utility>

namespace {

// The server keeps this much ahead of what is heard, whatever its own default latency: the
// start of a song and the end of its drain stay this close. A play starts once a tenth of it
// is there. The stream is fed on the library's own thread, so stalls of the user interface do
// not empty it; less than this dropped sound on a machine busy with two builds.
constexpr pa_usec_t TargetLatency = 150 * PA_USEC_PER_MSEC;
// Asking for data in larger slices leaves less of the target in the sink's own buffer
// (PulseAudio gives it half of what two slices leave, here about 30 ms): a new stream is
// heard sooner after the last one ended, and a drain answers closer to the heard end.
constexpr pa_usec_t RequestSize = TargetLatency * 3 / 10;

pa_buffer_attr BufferAttributes(const pa_sample_spec &spec)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(TargetLatency, &spec));
    attr.minreq = uint32_t(pa_usec_to_bytes(RequestSize, &spec));
    attr.prebuf = uint32_t(pa_usec_to_bytes(TargetLatency / 10, &spec));
    attr.fragsize = uint32_t(-1);
    return attr;
}

} // namespace

PulsePlayback::PulsePlayback(pa_context *context, const SongData &song, qint64 firstFrame, Report report)
    : m_context(context)
    , m_song(song)
    , m_first(std::min(firstFrame, song.frames))
    , m_next(m_first)
    , m_end(song.frames)
    , m_report(std::move(report))
{
}

PulsePlayback::~PulsePlayback()
{
    cancelDrain();
    for (pa_operation *operation : m_pending) {
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
}

bool PulsePlayback::start()
{
    m_stream = pa_stream_new(m_context, "song", &m_song.spec, nullptr);
    if (!m_stream)
        return false;
    pa_stream_set_state_callback(m_stream, &PulsePlayback::stateChanged, this);
    pa_stream_set_write_callback(m_stream, &PulsePlayback::requested, this);
    const pa_buffer_attr attr = BufferAttributes(m_song.spec);
    auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                   | PA_STREAM_ADJUST_LATENCY);
    // Run before its first data is in, such a stream is heard as the server's fill.
    m_waitingForData = !silentWhenEmpty();
    if (m_waitingForData)
        flags = pa_stream_flags_t(flags | PA_STREAM_START_CORKED);
    return pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) >= 0;
}

// Corked, the server holds what it has; a drain is never left waiting on a corked stream
// (some servers never complete it): it is asked again once the stream runs.
void PulsePlayback::pause()
{
    m_paused = true;
    cancelDrain();
    track(pa_stream_cork(m_stream, 1, nullptr, nullptr));
}

void PulsePlayback::resume()
{
    m_paused = false;
    if (!m_waitingForData)
        track(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    if (m_allWritten)
        drain();
}

// PipeWire's pulse server fills a stream that has run empty with zero bytes: silence, except for
// unsigned 8-bit samples, where it is a loud constant.
bool PulsePlayback::silentWhenEmpty() const
{
    return m_song.spec.format != PA_SAMPLE_U8;
}

bool PulsePlayback::isBroken() const
{
    return !m_stream || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

qint64 PulsePlayback::heardFrames() const
{
    pa_usec_t heard = 0;
    if (!m_stream || pa_stream_get_time(m_stream, &heard) < 0)
        return 0;
    const auto frames = qint64(heard * m_song.spec.rate / PA_USEC_PER_SEC);
    return std::clamp<qint64>(frames, 0, m_next - m_first);
}

void PulsePlayback::requested(pa_stream *, size_t bytes, void *play)
{
    static_cast<PulsePlayback *>(play)->feed(bytes);
}

// Whole frames straight from the file into the server's buffer.
void PulsePlayback::feed(size_t bytes)
{
    const size_t frameBytes = pa_frame_size(&m_song.spec);
    while (bytes >= frameBytes && m_next < m_end) {
        void *buffer = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &buffer, &size) < 0)
            break;
        const qint64 frames = std::min<qint64>(qint64(std::min(size, bytes) / frameBytes), m_end - m_next);
        const qint64 read = frames > 0 ? m_song.file->readAt(m_song.offset + m_next * qint64(frameBytes),
                                                             static_cast<uchar *>(buffer), frames * qint64(frameBytes))
                                       : 0;
        const qint64 got = std::max<qint64>(read, 0) / qint64(frameBytes);
        if (got == 0) {
            // A file that stops giving data ends the song where it stopped.
            pa_stream_cancel_write(m_stream);
            m_end = m_next;
            break;
        }
        pa_stream_write(m_stream, buffer, size_t(got) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        m_next += got;
        bytes -= size_t(got) * frameBytes;
    }
    if (std::exchange(m_waitingForData, false) && !m_paused)
        track(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    if (m_next >= m_end && !m_allWritten) {
        m_allWritten = true;
        if (!m_paused)
            drain();
    }
}

// The play ends when the server has played everything it was given.
void PulsePlayback::drain()
{
    cancelDrain();
    m_drain = pa_stream_drain(m_stream, &PulsePlayback::drained, this);
    if (m_drain)
        pa_operation_ref(m_drain);
    track(m_drain);
}

void PulsePlayback::cancelDrain()
{
    if (!m_drain)
        return;
    if (pa_operation_get_state(m_drain) == PA_OPERATION_RUNNING)
        pa_operation_cancel(m_drain);
    pa_operation_unref(m_drain);
    m_drain = nullptr;
}

void PulsePlayback::drained(pa_stream *, int success, void *play)
{
    auto *self = static_cast<PulsePlayback *>(play);
    if (!success)
        return;
    // A server may answer well after the sound has ended (PipeWire's pulse server by tens of
    // milliseconds): its clock tells when the last sample really was heard.
    using namespace std::chrono;
    auto now = steady_clock::now();
    pa_usec_t clock = 0;
    if (pa_stream_get_time(self->m_stream, &clock) >= 0) {
        const qint64 frames = self->m_end - self->m_first;
        const auto played = microseconds(frames * qint64(PA_USEC_PER_SEC) / self->m_song.spec.rate);
        now -= microseconds(qint64(clock)) - played;
    }
    self->m_endHeardAt = now;
    // A finished play may stay on the server a little longer; it reads its file no more.
    pa_stream_set_write_callback(self->m_stream, nullptr, nullptr);
    self->m_report(Event::Finished);
}

void PulsePlayback::stateChanged(pa_stream *stream, void *play)
{
    auto *self = static_cast<PulsePlayback *>(play);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        self->m_reachedServer = true;
        // A pause before the stream was ready could not cork it then.
        if (self->m_paused)
            self->track(pa_stream_cork(stream, 1, nullptr, nullptr));
    }
    // A lost server is the connection's to report.
    if (state == PA_STREAM_FAILED && pa_context_get_state(self->m_context) == PA_CONTEXT_READY)
        self->m_report(self->m_reachedServer ? Event::Broke : Event::CouldNotStart);
}

// Operations are kept until they are done, so that all of them can be cancelled.
void PulsePlayback::track(pa_operation *operation)
{
    std::erase_if(m_pending, [](pa_operation *pending) {
        if (pa_operation_get_state(pending) == PA_OPERATION_RUNNING)
            return false;
        pa_operation_unref(pending);
        return true;
    });
    if (operation)
        m_pending.push_back(operation);
}
