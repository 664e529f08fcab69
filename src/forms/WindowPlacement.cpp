#include "WindowPlacement.h"

#include "WindowOrigin.h"

#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace {

// Fits the window's frame into its outer rectangle once the window manager has framed
// and placed it. Most window managers have done both by the window's first exposure;
// weston may place the frame only once the window has drawn itself, and then says so
// only by moving the frame.
class FrameCorrection final : public QObject
{
public:
    FrameCorrection(QWidget *window, const QRect &outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle()) {
            m_window->removeEventFilter(this);
            m_window->windowHandle()->installEventFilter(this);
        } else if (watched != m_window && event->type() == QEvent::Expose && m_window->windowHandle()->isExposed()) {
            m_window->windowHandle()->removeEventFilter(this);
            exposed();
        }
        return false;
    }

private:
    void exposed()
    {
        const FramePlacement placement = FrameAround(*m_window, m_outer.topLeft());
        if (placement.declared) {
            fit(placement.frame);
            return;
        }
        // weston makes its frame at the screen's corner and moves it into place once the
        // window has drawn itself. Watching comes before looking, so no move slips by; the
        // frame is measured again once in place, as it may have moved since the first look.
        auto *watch = new FrameMoveWatch(m_window);
        connect(watch, &FrameMoveWatch::frameMoved, this, [this, watch] {
            if (frameInPlace()) {
                watch->deleteLater();
                fitPlacedFrame();
            }
        });
        if (frameInPlace()) {
            watch->deleteLater();
            fitPlacedFrame();
        }
    }

    void fitPlacedFrame() { fit(FrameAround(*m_window, m_outer.topLeft()).frame); }

    bool frameInPlace() const { return FrameWindowOrigin(*m_window).value_or(QPoint()) != QPoint(); }

    void fit(const QMargins &frame)
    {
        if (!frame.isNull())
            m_window->resize(m_outer.size().shrunkBy(frame));
        deleteLater();
    }

    QWidget *m_window;
    QRect m_outer;
};

} // namespace

FramePlacement FrameAround(const QWidget &window, QPoint frameOrigin)
{
    // A window manager puts the frame's top left corner where the program asked (the
    // window's gravity is north-west), so the client area's offset from there is the
    // frame's left and top.
    const QRect client = window.geometry();
    const QPoint origin = ClientOriginOnScreen(window).value_or(client.topLeft());
    const int left = origin.x() - frameOrigin.x();
    const int top = origin.y() - frameOrigin.y();
    // The frame Qt knows is exact where the window manager declares it. Where it only
    // follows from the window manager's frame window, that window may also hold a
    // shadow (weston's does), and the other sides are taken as wide as the left one.
    const QRect frame = window.frameGeometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    if (known.left() == left && known.top() == top)
        return {known, true};
    return {QMargins(left, top, left, left), false};
}

void PlaceWindow(QWidget *window, const QRect &outer)
{
    window->move(outer.topLeft());
    window->resize(outer.size());
    new FrameCorrection(window, outer);
}
