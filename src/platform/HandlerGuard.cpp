#include "HandlerGuard.h"

#include "ErrorDisplay.h"

#include <QtGlobal>

namespace {
// The display of the route in place, set only by the routes themselves.
ErrorDisplay *RouteDisplay = nullptr;
} // namespace

HandlerErrorRoute::HandlerErrorRoute(ErrorDisplay &display)
    : m_previous(RouteDisplay)
{
    RouteDisplay = &display;
}

HandlerErrorRoute::~HandlerErrorRoute()
{
    RouteDisplay = m_previous;
}

void ShowHandlerError() noexcept
{
    // Only a test that runs windows without a route gets here.
    if (!RouteDisplay)
        qFatal("A handler failed with no error display to show it");
    RouteDisplay->showError(CurrentErrorMessage());
}
