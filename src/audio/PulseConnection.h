#pragma once
// One connection to the sound server through the PulseAudio client library (PipeWire's
// pulse server speaks it too), run on the library's own thread. A connection that was lost
// stays lost; the next connect() makes a fresh one, however long the server was away.

#include "PulseHandles.h"

#include <functional>

struct pa_threaded_mainloop;

class PulseConnection final
{
public:
    // `lost` runs on the library's thread, locked, once for each ready connection that breaks.
    explicit PulseConnection(std::function<void()> lost);
    ~PulseConnection(); // stops the library's thread first: no callback runs after it
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // Holds the library's lock: every call into a context or a stream is made under it.
    class Lock final
    {
    public:
        explicit Lock(const PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    // Loads the library and starts its thread, once; called unlocked before the first Lock.
    // Throws AppError when the library cannot be loaded.
    void start();
    // Stops it, unlocked: no callback of the library runs afterwards, and what it would have
    // reached may go.
    void stop();
    // The ready connection, made now when there is none; throws AppError when no server
    // answers. Called locked.
    pa_context *connect();
    // The connection while it is ready, else null. Called locked.
    pa_context *ready() const;

private:
    void drop();
    static void stateChanged(pa_context *context, void *connection);

    std::function<void()> m_lost;
    pa_threaded_mainloop *m_loop = nullptr;
    ContextHandle m_context;
    bool m_wasReady = false;
};
