/*
 * Finds out whether a PulseAudio server accepts a connection, by opening a context on a private
 * main loop and running that loop until the context is ready or has failed. The caller is blocked
 * meanwhile.
 */
#include "SoundServerProbe.h"

#include <QCoreApplication>

#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <memory>

namespace {

struct FreeMainloop
{
    void operator()(pa_mainloop *loop) const { pa_mainloop_free(loop); }
};

struct ReleaseContext
{
    void operator()(pa_context *context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

} // namespace

bool SoundServerAnswers()
{
    const std::unique_ptr<pa_mainloop, FreeMainloop> loop(pa_mainloop_new());
    if (!loop)
        return false;
    // Declared after the loop so that it is destroyed first: the context uses the loop's API while
    // it disconnects.
    const std::unique_ptr<pa_context, ReleaseContext> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), qUtf8Printable(QCoreApplication::applicationName())));
    // The engines' own flags, so that the answer is the one they would get.
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY)
            return true;
        // The 1 makes each iteration wait for an event, so this does not spin.
        if (!PA_CONTEXT_IS_GOOD(state) || pa_mainloop_iterate(loop.get(), 1, nullptr) < 0)
            return false;
    }
}
