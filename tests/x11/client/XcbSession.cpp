/*
 * A plain X11 client that looks at other programs' windows from outside. Each query sends its
 * request and waits for the reply at once, so the answers are in step with the calls but cost a
 * round trip each. Errors are not asked for: a window that goes away between two calls gives a
 * null reply, which becomes an empty result. Windows are found by title among the root's children
 * and one level below, and their places are given in root coordinates.
 */
#include "XcbSession.h"

#include <poll.h>

#include <cstdlib>
#include <memory>

namespace {

// libxcb hands out replies from malloc(), to be freed by the caller; a null reply is never passed
// here.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

XcbSession::XcbSession()
{
    // xcb_connect() gives an object even when it fails, never null, so the destructor has to
    // disconnect in that case too.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

XcbSession::~XcbSession()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t XcbSession::atom(const char *name) const
{
    // The 0 has the server create an atom it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::char_traits<char>::length(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string XcbSession::title(xcb_window_t window) const
{
    // The UTF-8 title of the desktop conventions comes first, the older WM_NAME only where that
    // one is absent or empty.
    for (const xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        // The length counts units of 4 bytes: a title is read up to 4096 bytes.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 1024), nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                               size_t(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

std::vector<xcb_window_t> XcbSession::windowsTitled(const std::string &wanted) const
{
    std::vector<xcb_window_t> found;
    // A window manager that draws frames holds each program window in a frame window of its own.
    for (const xcb_window_t top : children(root())) {
        // Passes over the children too: nothing inside an unmapped window is on the screen.
        if (!isViewable(top))
            continue;
        if (title(top) == wanted)
            found.push_back(top);
        for (const xcb_window_t framed : children(top))
            if (isViewable(framed) && title(framed) == wanted)
                found.push_back(framed);
    }
    return found;
}

std::vector<xcb_window_t> XcbSession::children(xcb_window_t window) const
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *first = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(first, first + xcb_query_tree_children_length(tree.get()));
}

bool XcbSession::isViewable(xcb_window_t window) const
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // Viewable asks more than mapped: all the ancestors have to be mapped as well.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<ScreenRect> XcbSession::rectOnScreen(xcb_window_t window) const
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // The geometry's own x and y are relative to the parent, which may be a frame, so the window's
    // corner (0, 0) is translated to the root instead.
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return ScreenRect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

std::optional<ScreenRect> XcbSession::frameRectOnScreen(xcb_window_t window) const
{
    std::optional<ScreenRect> rect = rectOnScreen(window);
    const std::vector<uint32_t> extents = cardinals(window, atom("_NET_FRAME_EXTENTS"));
    if (!rect || extents.size() != 4)
        return rect;
    // The property's order is left, right, top, bottom. A 200x100 window at (50, 60) with extents
    // 4, 4, 24, 4 gives 208x128 at (46, 36).
    const int left = int(extents[0]), right = int(extents[1]), top = int(extents[2]), bottom = int(extents[3]);
    return ScreenRect{rect->x - left, rect->y - top, rect->width + left + right, rect->height + top + bottom};
}

std::optional<ScreenRect> XcbSession::parentRectOnScreen(xcb_window_t window) const
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    // A child of the root has no frame around it, and the root's rectangle would pass for one.
    if (!tree || tree->parent == tree->root)
        return std::nullopt;
    return rectOnScreen(tree->parent);
}

xcb_window_t XcbSession::inputFocus() const
{
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

xcb_window_t XcbSession::activeWindow() const
{
    const std::vector<uint32_t> active = cardinals(root(), atom("_NET_ACTIVE_WINDOW"));
    return active.empty() ? xcb_window_t(XCB_NONE) : active.front();
}

std::vector<uint32_t> XcbSession::cardinals(xcb_window_t window, xcb_atom_t property) const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 64), nullptr));
    // A property that is not set comes back with format 0, and so as an empty list.
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 make the four values of the frame extents.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void XcbSession::sendClientMessage(xcb_window_t to, xcb_atom_t type, const uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = to;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    // With an empty event mask the server sends the event to the client that created the window.
    xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // No reply is awaited here that would push the request out of xcb's buffer.
    xcb_flush(m_connection);
}

void XcbSession::requestClose(xcb_window_t window) const
{
    // Asks the program to close the window itself, as a window manager's close button does, so its
    // normal shutdown runs.
    sendClientMessage(window, atom("WM_PROTOCOLS"), {atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0});
}

xcb_generic_event_t *XcbSession::waitForEvent(std::chrono::milliseconds timeout) const
{
    // A fixed end, so that wake-ups without an event do not prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looked at before poll(): an event xcb has already read into its queue no longer makes
        // the descriptor readable. Even a timeout of 0 returns such an event. The caller has to
        // free it.
        if (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            return event;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(m_connection))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
    }
}
