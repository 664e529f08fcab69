#pragma once
// Handlers that can fail run inside a guard where they are connected: an error ends the
// handler there and goes to the error display of the route in place. Nothing may unwind
// through Qt's frames, which are built without exception support.
//
//     connect(button, &QPushButton::clicked, this, guarded(this, &TForm5::BitBtnPlayClick));
//     callGuarded(&SongListWindow::WMDropFiles, this, paths); // from an event handler

#include <functional>
#include <type_traits>
#include <utility>

class ErrorDisplay;

// Where the errors that end a handler are shown, for as long as it lives: the application
// object holds the program's, a test of windows its own. The one made last is in use.
class HandlerErrorRoute
{
public:
    explicit HandlerErrorRoute(ErrorDisplay &display);
    ~HandlerErrorRoute();
    HandlerErrorRoute(const HandlerErrorRoute &) = delete;
    HandlerErrorRoute &operator=(const HandlerErrorRoute &) = delete;

private:
    ErrorDisplay *m_previous;
};

// Shows the error in flight on the route's display; call from a catch block.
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
