#pragma once
// The client library's functions the sound output calls, loaded with the first song played
// rather than with the program: the library brings a dozen codec libraries with it (those
// libsndfile links), which a start that plays nothing has no use for. It is opened by its
// name, so the dynamic loader looks for it where it looks for every library the program
// links: the system's folders.

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

// Each function by its name in the library.
#define SONGLOFT_PULSE_FUNCTIONS(F)                                                                                    \
    F(pa_context_connect)                                                                                              \
    F(pa_context_disconnect)                                                                                           \
    F(pa_context_get_state)                                                                                            \
    F(pa_context_new)                                                                                                  \
    F(pa_context_rttime_new)                                                                                           \
    F(pa_context_set_state_callback)                                                                                   \
    F(pa_context_unref)                                                                                                \
    F(pa_frame_size)                                                                                                   \
    F(pa_operation_cancel)                                                                                             \
    F(pa_operation_get_state)                                                                                          \
    F(pa_operation_unref)                                                                                              \
    F(pa_rtclock_now)                                                                                                  \
    F(pa_sample_spec_valid)                                                                                            \
    F(pa_stream_connect_playback)                                                                                      \
    F(pa_stream_cork)                                                                                                  \
    F(pa_stream_disconnect)                                                                                            \
    F(pa_stream_get_buffer_attr)                                                                                       \
    F(pa_stream_get_state)                                                                                             \
    F(pa_stream_get_time)                                                                                              \
    F(pa_stream_get_timing_info)                                                                                       \
    F(pa_stream_new)                                                                                                   \
    F(pa_stream_set_state_callback)                                                                                    \
    F(pa_stream_set_underflow_callback)                                                                                \
    F(pa_stream_set_write_callback)                                                                                    \
    F(pa_stream_unref)                                                                                                 \
    F(pa_stream_update_timing_info)                                                                                    \
    F(pa_stream_writable_size)                                                                                         \
    F(pa_stream_write)                                                                                                 \
    F(pa_threaded_mainloop_free)                                                                                       \
    F(pa_threaded_mainloop_get_api)                                                                                    \
    F(pa_threaded_mainloop_lock)                                                                                       \
    F(pa_threaded_mainloop_new)                                                                                        \
    F(pa_threaded_mainloop_set_name)                                                                                   \
    F(pa_threaded_mainloop_signal)                                                                                     \
    F(pa_threaded_mainloop_start)                                                                                      \
    F(pa_threaded_mainloop_stop)                                                                                       \
    F(pa_threaded_mainloop_unlock)                                                                                     \
    F(pa_threaded_mainloop_wait)                                                                                       \
    F(pa_usec_to_bytes)

class PulseLibrary final
{
public:
    // The library, loaded by the first call from any thread and kept to the end; throws
    // AppError while it cannot be loaded.
    static const PulseLibrary &loaded();

#define SONGLOFT_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    SONGLOFT_PULSE_FUNCTIONS(SONGLOFT_PULSE_MEMBER)
#undef SONGLOFT_PULSE_MEMBER

private:
    PulseLibrary();
};

// The loaded library, for the calls made once a song has been opened.
inline const PulseLibrary &Pulse()
{
    return PulseLibrary::loaded();
}
