#include "PulseConnection.h"

#include "AppError.h"

#include <QCoreApplication>

#include <pulse/timeval.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A server that accepts the connection and then never answers (stopped, swamped) is
// given up on after this long.
constexpr pa_usec_t ConnectTimeout = 5 * PA_USEC_PER_SEC;

struct ConnectWait
{
    pa_threaded_mainloop *loop = nullptr;
    bool timedOut = false;
};

void ConnectTimedOut(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    auto *wait = static_cast<ConnectWait *>(userdata);
    wait->timedOut = true;
    Pulse().pa_threaded_mainloop_signal(wait->loop, 0);
}

} // namespace

PulseConnection::PulseConnection(std::function<void()> lost)
    : m_lost(std::move(lost))
{
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    stop();
    drop();
    Pulse().pa_threaded_mainloop_free(m_loop);
}

void PulseConnection::stop()
{
    if (m_loop)
        Pulse().pa_threaded_mainloop_stop(m_loop);
}

PulseConnection::Lock::Lock(const PulseConnection &connection)
    : m_loop(connection.m_loop)
{
    if (m_loop)
        Pulse().pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    if (m_loop)
        Pulse().pa_threaded_mainloop_unlock(m_loop);
}

// With the first song opened, so a program that never plays never loads the library or runs
// its thread.
void PulseConnection::start()
{
    if (m_loop)
        return;
    m_loop = Pulse().pa_threaded_mainloop_new();
    if (!m_loop)
        qFatal("the sound output's main loop cannot be made");
    Pulse().pa_threaded_mainloop_set_name(m_loop, "songloft-sound");
    if (Pulse().pa_threaded_mainloop_start(m_loop) < 0)
        qFatal("the sound output's thread does not start");
}

pa_context *PulseConnection::connect()
{
    if (pa_context *context = ready())
        return context;
    drop();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context.reset(Pulse().pa_context_new(Pulse().pa_threaded_mainloop_get_api(m_loop), name.constData()));
    if (!m_context)
        throw AppError(u"音声を出力できません: サウンドサーバーにつなぐ準備ができません"_s);
    pa_context *context = m_context.get();
    Pulse().pa_context_set_state_callback(context, &PulseConnection::stateChanged, this);
    // The program never starts a server of its own: desktops start theirs.
    if (Pulse().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        ConnectWait wait{m_loop};
        pa_time_event *timer = Pulse().pa_context_rttime_new(context, Pulse().pa_rtclock_now() + ConnectTimeout,
                                                             &ConnectTimedOut, &wait);
        // Without its timer the wait could last for good: no wait, no connection.
        while (timer && PA_CONTEXT_IS_GOOD(Pulse().pa_context_get_state(context)) && !ready() && !wait.timedOut)
            Pulse().pa_threaded_mainloop_wait(m_loop);
        if (timer)
            Pulse().pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    }
    if (pa_context *context = ready())
        return context;
    drop();
    throw AppError(u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s);
}

pa_context *PulseConnection::ready() const
{
    return m_context && Pulse().pa_context_get_state(m_context.get()) == PA_CONTEXT_READY ? m_context.get() : nullptr;
}

void PulseConnection::drop()
{
    m_context.reset();
    m_wasReady = false;
}

void PulseConnection::stateChanged(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseConnection *>(userdata);
    const pa_context_state_t state = Pulse().pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        self->m_wasReady = true;
    if (!PA_CONTEXT_IS_GOOD(state) && std::exchange(self->m_wasReady, false))
        self->m_lost();
    // connect() may be waiting for the outcome.
    Pulse().pa_threaded_mainloop_signal(self->m_loop, 0);
}
