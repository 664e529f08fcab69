#pragma once
// One connection to the sound server through the PulseAudio client library (PipeWire's
// pulse server speaks it too), run on the library's own thread, and the stream that lives on
// it: the stream is given back before the connection, whenever the connection goes. It is
// made in the background: nobody waits for a server that takes its time or never answers. A
// connection that was lost, or given up on, stays so; the next connect() makes a fresh one,
// however long the server was away.

#include "OutputStream.h"
#include "PulseHandles.h"

#include <functional>
#include <memory>

struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

class PulseConnection final
{
public:
    // On the library's thread, locked: `lost` once for each ready connection that breaks,
    // `settled` each time a connection under way becomes ready or is given up on.
    PulseConnection(std::function<void(const Locked &)> lost, std::function<void()> settled);
    ~PulseConnection(); // stops the library's thread first: no callback runs after it
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // Holds the library's lock: every call into a context or a stream is made under it.
    class Lock final : public Locked
    {
    public:
        explicit Lock(const PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    // Starts the library's thread, once; called unlocked before the first Lock.
    void start();
    // Stops it, unlocked: no callback of the library runs afterwards, and what it would have
    // reached may go.
    void stop();
    enum class State { Connecting, Ready, Failed };
    // Starts a connection where none is ready or under way, and returns at once; throws
    // AppError when no server can be reached at all. The stream on a connection that went
    // is given back first.
    void connect(const Locked &);
    State state(const Locked &) const;

    // The stream, if there is one.
    OutputStream *stream(const Locked &) const { return m_stream.get(); }
    // A new stream on the ready connection, in place of the one there was; null when there
    // is no ready connection or the server refused the stream.
    OutputStream *openStream(const Locked &, int rate, int channels, ReadAhead &frames, OutputStream::Report report);
    // Gives the stream back; returns how often the server found it empty.
    int closeStream(const Locked &);

private:
    State state() const;
    pa_context *ready() const;
    void drop();
    static void stateChanged(pa_context *context, void *connection);
    static void timedOut(pa_mainloop_api *api, pa_time_event *timer, const struct timeval *, void *connection);

    std::function<void(const Locked &)> m_lost;
    std::function<void()> m_settled;
    pa_threaded_mainloop *m_loop = nullptr;
    ContextHandle m_context;
    std::unique_ptr<OutputStream> m_stream; // on m_context: goes before it
    pa_time_event *m_timeout = nullptr;     // while a connection is under way
    bool m_givenUp = false;
    bool m_wasReady = false;
};
