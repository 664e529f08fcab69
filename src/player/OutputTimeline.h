#pragma once
// Where each frame of the one output stream goes and what is heard of it: a song's frames,
// the silence before it, and silence again once it has ended with no song after it yet. A
// song that follows one that ended by itself goes right after that one's last frame, or
// after the gap's silence counted in frames from it: the joins are exact. Any other start,
// and a stop, replaces what the server has not yet played. Frames are counted from the
// stream's start, as the server counts what it plays. A plain value: the stream that carries
// the frames is reached through a Sink, so the sums are tested without a server.

#include <QtGlobal>

#include <optional>

class OutputTimeline final
{
public:
    // The stream, as the timeline needs it.
    class Sink
    {
    public:
        struct Song
        {
            qint64 frames = 0; // written
            bool end = false;  // the run's last frame was among them, or there is none left
            bool failed = false;
        };

        virtual ~Sink() = default;
        // The stream frame heard now, when the server tells.
        virtual std::optional<qint64> heardFrame() const = 0;
        // `frames` of silence, or up to `maxFrames` of the run's song that are in, written
        // after what the stream holds, or where the server reads when `replacing`. False, or
        // `failed`, where the stream took nothing.
        virtual bool writeSilence(qint64 frames, bool replacing) = 0;
        virtual Song writeSong(quint64 run, qint64 maxFrames, bool replacing) = 0;
        // A replacing write went out: only the server knows where it landed (serverWrote()).
        virtual void askWhereReplacingWriteWent() = 0;
    };

    struct Sizes
    {
        qint64 idleFill = 0; // what silence keeps with the server, silent
        qint64 slice = 0;    // song frames written at a time
    };

    explicit OutputTimeline(Sizes sizes);

    // The frames of `run`, the first of them song frame `first`, after `leadFrames` of
    // silence: counted from the last frame of the run before where that one ran to its end,
    // is still to be heard and `follow` is asked, else from where the server reads.
    void startRun(Sink &sink, quint64 run, qint64 first, qint64 leadFrames, bool follow);
    // The run in progress ends at once: silence replaces what the server has not played,
    // at the next feed.
    void silence();
    // Writes what is due where the server asks for `requested` frames of the `buffer` it
    // keeps ahead; all the buffer holds where the write replaces what it has not yet played.
    // True when the run's last frame went out in it.
    bool feed(Sink &sink, qint64 requested, qint64 buffer);

    // The server said where the stream's writing stands: every place counted from the
    // guess made at a replacing write moves by the difference.
    void serverWrote(qint64 writeIndex);
    // Paused at the stream frame heard then, if known; the server's read index once it has
    // stopped (pausedAtServer) is the truth, even where the guess ran ahead of it.
    void pause(const Sink &sink);
    void pausedAtServer(qint64 readIndex);
    void resume();
    bool paused() const { return m_paused; }
    std::optional<qint64> pausedAt() const { return m_pausedAt; }

    quint64 run() const { return m_run; }
    // The current run's last frame has been written.
    bool runEnded() const { return m_run != 0 && m_runEnded; }
    // The song frame of the current run heard at stream frame `heard`: its first until it
    // is heard; it never goes back, and stays where it was when the server no longer tells.
    qint64 heardSongFrame(const Sink &sink) const;
    // The stream frame heard now: where the pause stopped it, else as the server tells.
    std::optional<qint64> heardFrame(const Sink &sink) const;
    // The current run's first song frame is heard.
    bool songHeard(const Sink &sink) const;
    // Where the next frame goes.
    qint64 written() const { return m_written; }
    // After the last frame of the run that ran to its end, while the next may join it.
    std::optional<qint64> lastEnd() const { return m_lastEnd; }
    // Where the current run's first song frame went.
    std::optional<qint64> songStart() const { return m_songStart; }

private:
    bool wroteSilence(Sink &sink, qint64 frames);
    void wrote(Sink &sink, qint64 frames, bool replaced);
    qint64 songFrameAt(qint64 streamFrame) const; // once the run's first frame is written

    Sizes m_sizes;
    // Where the next frame goes. After a write that replaced the server's queue, only the
    // server knows where that write landed: until it says, the frames are counted from where
    // the sound was heard then, and moved once it has said.
    qint64 m_written = 0;
    bool m_started = false;    // anything written yet
    bool m_cutPending = false; // the next write replaces what the server has not played
    bool m_paused = false;
    std::optional<qint64> m_pausedAt; // the stream frame the sound stopped at

    quint64 m_run = 0; // 0 while silent
    qint64 m_first = 0;
    qint64 m_leadLeft = 0;
    std::optional<qint64> m_songStart;
    mutable qint64 m_lastHeard = 0;
    qint64 m_songWritten = 0;
    bool m_runEnded = false;
    std::optional<qint64> m_lastEnd;
};
