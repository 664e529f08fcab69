/*
 * Turns requests for output into writes of lead silence, song frames and idle silence, and turns
 * stream positions back into song positions. startRun() and silence() only set state; the next
 * feed() does the writing, and wrote() then advances the shared write position. A replacing write
 * lands at a guessed place, which serverWrote() later corrects along with the marks counted from
 * it.
 */
#include "OutputTimeline.h"

#include <algorithm>

OutputTimeline::OutputTimeline(Sizes sizes)
    : m_sizes(sizes)
{
}

void OutputTimeline::startRun(Sink &sink, quint64 run, qint64 first, qint64 leadFrames, bool follow)
{
    m_run = run;
    m_first = first;
    m_lastHeard = first;
    m_songStart.reset();
    m_songWritten = 0;
    m_runEnded = false;
    const std::optional<qint64> heard = heardFrame(sink);
    // An unknown heard position counts as still heard, so the join is kept.
    const bool lastStillHeard = m_lastEnd && !(heard && *heard >= *m_lastEnd);
    if (follow && lastStillHeard) {
        // The silence written since the last song's end counts into the lead.
        m_leadLeft = std::max<qint64>(0, *m_lastEnd + leadFrames - m_written);
    } else {
        // Nothing is left to join, so the full lead goes where the server reads. Before the first
        // write there is no queue to replace.
        m_leadLeft = leadFrames;
        m_cutPending = m_started;
    }
    m_lastEnd.reset();
}

void OutputTimeline::silence()
{
    m_run = 0;
    m_leadLeft = 0;
    m_songStart.reset();
    m_lastEnd.reset();
    if (m_started)
        m_cutPending = true;
}

bool OutputTimeline::feed(Sink &sink, qint64 requested, qint64 buffer)
{
    qint64 frames = m_cutPending ? buffer : requested;
    // A replacing write discards the queue, so none of it counts as held and the whole buffer is
    // filled anew.
    qint64 held = m_cutPending ? 0 : std::max<qint64>(0, buffer - requested);
    bool ended = false;
    while (frames > 0) {
        qint64 n = 0;
        if (m_run != 0 && m_leadLeft > 0) {
            n = std::min(frames, m_leadLeft);
            if (!wroteSilence(sink, n))
                return ended;
            m_leadLeft -= n;
        } else if (m_run != 0 && !m_runEnded) {
            const bool replaced = m_cutPending;
            const Sink::Song song = sink.writeSong(m_run, std::min(frames, m_sizes.slice), replaced);
            if (song.failed)
                return ended;
            n = song.frames;
            if (n > 0) {
                wrote(sink, n, replaced);
                // Taken after wrote(), which may have moved m_written to the heard frame first.
                if (!m_songStart)
                    m_songStart = m_written - n;
                m_songWritten += n;
            }
            if (song.end) {
                // The loop goes on, so the rest of the request is filled with silence even when
                // the end came with no frames.
                m_runEnded = true;
                m_lastEnd = m_written;
                ended = true;
            } else if (n == 0) {
                return ended; // the frames are not in yet: asked again once they are
            }
        } else {
            // Silent: enough that the server never runs dry, and no more.
            n = std::min(frames, m_sizes.idleFill - held);
            if (n <= 0 || !wroteSilence(sink, n))
                return ended;
        }
        frames -= n;
        held += n;
    }
    return ended;
}

bool OutputTimeline::wroteSilence(Sink &sink, qint64 frames)
{
    const bool replaced = m_cutPending;
    if (!sink.writeSilence(frames, replaced))
        return false;
    wrote(sink, frames, replaced);
    return true;
}

void OutputTimeline::wrote(Sink &sink, qint64 frames, bool replaced)
{
    m_cutPending = false;
    if (replaced) {
        // It went where the server reads, at or after what is heard now; the server says where.
        m_written = heardFrame(sink).value_or(m_written);
        sink.askWhereReplacingWriteWent();
    }
    m_written += frames;
    m_started = true;
}

void OutputTimeline::serverWrote(qint64 writeIndex)
{
    // If the guess was 5000 and the server says 5200, all marks move by 200.
    const qint64 shift = writeIndex - m_written;
    m_written += shift;
    if (m_songStart)
        *m_songStart += shift;
    if (m_lastEnd)
        *m_lastEnd += shift;
}

void OutputTimeline::pause(const Sink &sink)
{
    m_pausedAt = heardFrame(sink);
    m_paused = true;
}

void OutputTimeline::pausedAtServer(qint64 readIndex)
{
    if (!m_paused)
        return;
    // Unlike heardSongFrame(), this may move the position back.
    m_pausedAt = readIndex;
    if (m_songStart)
        m_lastHeard = songFrameAt(readIndex);
}

void OutputTimeline::resume()
{
    m_paused = false;
    m_pausedAt.reset();
}

qint64 OutputTimeline::heardSongFrame(const Sink &sink) const
{
    const std::optional<qint64> heard = heardFrame(sink);
    if (m_songStart && heard)
        m_lastHeard = std::max(m_lastHeard, songFrameAt(*heard));
    return m_lastHeard;
}

bool OutputTimeline::songHeard(const Sink &sink) const
{
    const std::optional<qint64> heard = heardFrame(sink);
    return m_run != 0 && m_songStart && heard && *heard >= *m_songStart;
}

std::optional<qint64> OutputTimeline::heardFrame(const Sink &sink) const
{
    if (m_paused && m_pausedAt)
        return m_pausedAt;
    return sink.heardFrame();
}

// The song frame that the stream's frame holds, within what of the run was written.
qint64 OutputTimeline::songFrameAt(qint64 streamFrame) const
{
    // With first 400, song start 1000 and 500 written, stream frame 900 gives 400, 1200 gives 600
    // and 2000 gives 900.
    return m_first + std::clamp<qint64>(streamFrame - *m_songStart, 0, m_songWritten);
}
