#pragma once
// Handlers that can fail run inside a guard where they are connected: an error ends the
// handler there and goes to the application's error display. Nothing may unwind through
// Qt's frames, which are built without exception support.
//
//     connect(button, &QPushButton::clicked, this, guarded(this, &TForm5::BitBtnPlayClick));
//     callGuarded(&SongListWindow::WMDropFiles, this, paths); // from an event handler

#include <functional>
#include <type_traits>
#include <utility>

// What shows the errors that end a handler; the application object is one.
class HandlerErrorSink
{
public:
    // Shows the error in flight; called from a catch block.
    virtual void showCurrentError() = 0;

protected:
    ~HandlerErrorSink() = default;
};

// Hands the error in flight to the application's sink; call from a catch block.
void ShowHandlerError() noexcept;

// Runs a handler now; what it throws is shown and goes no further.
template<typename Handler, typename... Args>
void callGuarded(Handler &&handler, Args &&...args) noexcept
{
    try {
        std::invoke(std::forward<Handler>(handler), std::forward<Args>(args)...);
    } catch (...) {
        ShowHandlerError();
    }
}

// A callable for connect that runs `handler` guarded. It takes exactly the arguments the
// handler takes, so connect passes it as many of the signal's arguments as it needs.
template<typename Handler>
class Guarded
{
public:
    explicit Guarded(Handler handler)
        : m_handler(std::move(handler))
    {
    }

    template<typename... Args, typename = std::enable_if_t<std::is_invocable_v<const Handler &, Args...>>>
    void operator()(Args &&...args) const noexcept
    {
        callGuarded(m_handler, std::forward<Args>(args)...);
    }

private:
    Handler m_handler;
};

template<typename Handler>
Guarded<Handler> guarded(Handler handler)
{
    return Guarded<Handler>(std::move(handler));
}

// A member handler of `receiver`, guarded.
template<typename Receiver, typename Class, typename... Params>
auto guarded(Receiver *receiver, void (Class::*handler)(Params...))
{
    Class *target = receiver;
    return guarded([target, handler](Params... args) { (target->*handler)(std::forward<Params>(args)...); });
}
