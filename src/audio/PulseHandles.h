#pragma once
// The client library's objects, each held by one owner that gives it back when it goes:
// a stream is disconnected first, a pending operation cancelled, so that no callback of
// either runs afterwards. Used with the library's lock held, or before its thread runs.

#include "PulseLibrary.h"

#include <memory>

struct ContextRelease
{
    void operator()(pa_context *context) const
    {
        Pulse().pa_context_set_state_callback(context, nullptr, nullptr);
        Pulse().pa_context_disconnect(context);
        Pulse().pa_context_unref(context);
    }
};
using ContextHandle = std::unique_ptr<pa_context, ContextRelease>;

struct StreamRelease
{
    void operator()(pa_stream *stream) const
    {
        Pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
        Pulse().pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(Pulse().pa_stream_get_state(stream)))
            Pulse().pa_stream_disconnect(stream);
        Pulse().pa_stream_unref(stream);
    }
};
using StreamHandle = std::unique_ptr<pa_stream, StreamRelease>;

struct OperationRelease
{
    void operator()(pa_operation *operation) const
    {
        if (Pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            Pulse().pa_operation_cancel(operation);
        Pulse().pa_operation_unref(operation);
    }
};
using OperationHandle = std::unique_ptr<pa_operation, OperationRelease>;
