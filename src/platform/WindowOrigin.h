#pragma once
// Where the window system has put a window, asked of the window system itself. Qt
// learns of a move only from the window manager's report, and some window managers
// (weston's, for X11 programs) do not report where they framed a new window.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <cstdint>
#include <optional>

class QWidget;

// Positions are Qt's (device-independent) pixels, as the widget's geometry counts them.

// The client area's top left corner on the screen; none where the window system cannot say.
std::optional<QPoint> ClientOriginOnScreen(const QWidget &window);

// Where the window manager's frame window around `window` stands on the screen (on X11,
// shadows included); none without one.
std::optional<QPoint> FrameWindowOrigin(const QWidget &window);

// Tells each time the window manager moves or sizes the frame it put around a window
// (on X11; elsewhere, or without a frame, it never does).
class FrameMoveWatch final
    : public QObject
    , public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit FrameMoveWatch(QWidget *window);
    ~FrameMoveWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void frameMoved();

private:
    std::uint32_t m_frame = 0;
};
