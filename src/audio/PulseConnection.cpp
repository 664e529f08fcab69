#include "PulseConnection.h"

#include "AppError.h"

#include <QCoreApplication>

#include <pulse/context.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A server that accepts the connection and then never answers (stopped, swamped) is
// given up on after this long.
constexpr pa_usec_t ConnectTimeout = 5 * PA_USEC_PER_SEC;

} // namespace

PulseConnection::PulseConnection(std::function<void(const Locked &)> lost, std::function<void()> settled)
    : m_lost(std::move(lost))
    , m_settled(std::move(settled))
{
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    stop();
    drop();
    pa_threaded_mainloop_free(m_loop);
}

void PulseConnection::stop()
{
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
}

PulseConnection::Lock::Lock(const PulseConnection &connection)
    : m_loop(connection.m_loop)
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}

// The thread starts with the first song opened, so a program that never plays never runs it.
void PulseConnection::start()
{
    if (m_loop)
        return;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        qFatal("the sound output's main loop cannot be made");
    pa_threaded_mainloop_set_name(m_loop, "songloft-sound");
    if (pa_threaded_mainloop_start(m_loop) < 0)
        qFatal("the sound output's thread does not start");
}

void PulseConnection::connect(const Locked &)
{
    if (state() != State::Failed)
        return;
    drop();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.constData()));
    if (!m_context)
        throw AppError(u"音声を出力できません: サウンドサーバーにつなぐ準備ができません"_s);
    pa_context *context = m_context.get();
    pa_context_set_state_callback(context, &PulseConnection::stateChanged, this);
    // The program never starts a server of its own: desktops start theirs. Without its
    // timer a connection could stay under way for good: none is made.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || !(m_timeout = pa_context_rttime_new(context, pa_rtclock_now() + ConnectTimeout, &PulseConnection::timedOut,
                                               this))) {
        drop();
        throw AppError(u"音声を出力できません: サウンドデバイスもサウンドサーバーも見つかりません"_s);
    }
}

PulseConnection::State PulseConnection::state(const Locked &) const
{
    return state();
}

OutputStream *PulseConnection::openStream(const Locked &locked, int rate, int channels, ReadAhead &frames,
                                          OutputStream::Report report)
{
    closeStream(locked);
    pa_context *context = ready();
    if (!context)
        return nullptr;
    m_stream = std::make_unique<OutputStream>(context, rate, channels, frames, std::move(report));
    if (!m_stream->connect(locked))
        m_stream.reset();
    return m_stream.get();
}

int PulseConnection::closeStream(const Locked &locked)
{
    const int underflows = m_stream ? m_stream->underflows(locked) : 0;
    m_stream.reset();
    return underflows;
}

PulseConnection::State PulseConnection::state() const
{
    if (!m_context || m_givenUp)
        return State::Failed;
    const pa_context_state_t state = pa_context_get_state(m_context.get());
    if (state == PA_CONTEXT_READY)
        return State::Ready;
    return PA_CONTEXT_IS_GOOD(state) ? State::Connecting : State::Failed;
}

pa_context *PulseConnection::ready() const
{
    return m_context && pa_context_get_state(m_context.get()) == PA_CONTEXT_READY ? m_context.get() : nullptr;
}

void PulseConnection::drop()
{
    if (m_timeout)
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_timeout);
    m_timeout = nullptr;
    m_stream.reset();
    m_context.reset();
    m_givenUp = false;
    m_wasReady = false;
}

void PulseConnection::stateChanged(pa_context *context, void *userdata)
{
    auto *self = static_cast<PulseConnection *>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        self->m_wasReady = true;
    if (!PA_CONTEXT_IS_GOOD(state) && std::exchange(self->m_wasReady, false))
        self->m_lost(Locked());
    else if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state))
        self->m_settled();
}

void PulseConnection::timedOut(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *connection)
{
    auto *self = static_cast<PulseConnection *>(connection);
    if (self->state() != State::Connecting)
        return;
    self->m_givenUp = true;
    self->m_settled();
}
