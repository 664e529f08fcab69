/*
 * Asks the X server directly where a window and the window manager's frame around it stand, and
 * watches that frame for changes. Both position queries first fetch the window's place in the
 * window tree, then translate a window's corner to root coordinates and scale the result to Qt's
 * pixels. Each query waits for the server's reply. Without an X11 connection or a native window
 * they give no position, and the watch stays idle.
 */
#include "WindowOrigin.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb hands out replies allocated with malloc, which the caller has to free.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *X11Connection()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

Reply<xcb_query_tree_reply_t> TreeAbove(xcb_connection_t *connection, const QWidget &window)
{
    // internalWinId() is 0 until the widget has a native window; unlike winId(), it does not
    // create one as a side effect.
    if (!connection || !window.internalWinId())
        return nullptr;
    const auto id = xcb_window_t(window.internalWinId());
    return Reply<xcb_query_tree_reply_t>(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
}

// The X server counts in device pixels, the program in Qt's: scaled (QT_SCALE_FACTOR, a
// HiDPI screen) about the screen's top left corner, which both count alike.
QPoint FromDevicePixels(const QWidget &widget, QPoint devicePoint)
{
    // With a ratio of 2 and a screen corner at (1920, 0), device point (2120, 100) lies (200, 100)
    // from the corner, which halves to (100, 50) and gives (2020, 50).
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint corner = widget.screen() ? widget.screen()->geometry().topLeft() : QPoint();
    return corner + (QPointF(devicePoint - corner) / ratio).toPoint();
}

std::optional<QPoint> OriginOnScreen(const QWidget &widget, xcb_connection_t *connection, xcb_window_t window,
                                     xcb_window_t root)
{
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    return origin ? std::optional(FromDevicePixels(widget, QPoint(origin->dst_x, origin->dst_y))) : std::nullopt;
}

// The window manager's window that holds `tree`'s window, if any.
std::optional<xcb_window_t> FrameWindow(const Reply<xcb_query_tree_reply_t> &tree)
{
    // A parent that is the root means the window was not put into a frame.
    if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
        return std::nullopt;
    return tree->parent;
}

} // namespace

std::optional<QPoint> ClientOriginOnScreen(const QWidget &window)
{
    xcb_connection_t *connection = X11Connection();
    const Reply<xcb_query_tree_reply_t> tree = TreeAbove(connection, window);
    if (!tree)
        return std::nullopt;
    return OriginOnScreen(window, connection, xcb_window_t(window.internalWinId()), tree->root);
}

std::optional<QPoint> FrameWindowOrigin(const QWidget &window)
{
    xcb_connection_t *connection = X11Connection();
    const Reply<xcb_query_tree_reply_t> tree = TreeAbove(connection, window);
    const std::optional<xcb_window_t> frame = FrameWindow(tree);
    // The tree is dereferenced only when a frame was found, which implies that the reply is there.
    return frame ? OriginOnScreen(window, connection, *frame, tree->root) : std::nullopt;
}

FrameMoveWatch::FrameMoveWatch(QWidget *window)
    : QObject(window)
{
    xcb_connection_t *connection = X11Connection();
    const std::optional<xcb_window_t> frame = FrameWindow(TreeAbove(connection, *window));
    if (!frame)
        return;
    m_frame = *frame;
    // The frame is the window manager's; this asks for its changes on this program's
    // connection only.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, m_frame, XCB_CW_EVENT_MASK, &mask);
    // Requests wait in xcb's buffer; without the flush the server might not hear of this one until
    // something else is sent.
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameMoveWatch::~FrameMoveWatch()
{
    // m_frame is non-zero only when the constructor installed the filter. The application may
    // already be gone when the window is destroyed late.
    if (m_frame && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameMoveWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of the type marks an event sent by another client, so it is masked off before
    // comparing.
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY
        && reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_frame) {
        // Handled once Qt is done with the window system's events.
        QMetaObject::invokeMethod(this, &FrameMoveWatch::frameMoved, Qt::QueuedConnection);
    }
    // The event is only observed; returning false lets Qt handle it as usual.
    return false;
}
