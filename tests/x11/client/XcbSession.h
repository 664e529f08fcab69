#pragma once
// A plain X client for the end-to-end tests: finds windows as a person sees them,
// reads their place on the screen and asks them to close, without any toolkit.

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XcbSession final
{
public:
    // Connects to $DISPLAY; isConnected() tells whether that worked.
    XcbSession();
    ~XcbSession();
    XcbSession(const XcbSession &) = delete;
    XcbSession &operator=(const XcbSession &) = delete;

    bool isConnected() const { return m_screen != nullptr; }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }
    int rootWidth() const { return m_screen->width_in_pixels; }
    int rootHeight() const { return m_screen->height_in_pixels; }

    xcb_atom_t atom(const char *name) const;
    // The mapped program windows whose title (_NET_WM_NAME, else WM_NAME) is `title`.
    std::vector<xcb_window_t> windowsTitled(const std::string &title) const;
    std::string title(xcb_window_t window) const;
    std::optional<ScreenRect> rectOnScreen(xcb_window_t window) const;
    // The window with the frame the window manager declares around it (_NET_FRAME_EXTENTS);
    // the bare window where there is none.
    std::optional<ScreenRect> frameRectOnScreen(xcb_window_t window) const;
    // The window the window manager holds this window in (its frame window), if any.
    std::optional<ScreenRect> parentRectOnScreen(xcb_window_t window) const;
    // The window that has the keyboard: the X server's input focus, and the one the window
    // manager announces as active (none without a window manager).
    xcb_window_t inputFocus() const;
    xcb_window_t activeWindow() const;
    // The 32-bit values of a property, empty when it is missing.
    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property) const;

    // Asks the window to close as a window manager's close box would.
    void requestClose(xcb_window_t window) const;
    void sendClientMessage(xcb_window_t to, xcb_atom_t type, const uint32_t (&data)[5]) const;

    // The next event, or none once `timeout` has passed. The caller frees it.
    xcb_generic_event_t *waitForEvent(std::chrono::milliseconds timeout) const;

private:
    std::vector<xcb_window_t> children(xcb_window_t window) const;
    bool isViewable(xcb_window_t window) const;

    xcb_connection_t *m_connection = nullptr;
    const xcb_screen_t *m_screen = nullptr;
};
