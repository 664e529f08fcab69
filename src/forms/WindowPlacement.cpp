#include "WindowPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace {

// Shrinks the client area by the frame the window manager added, the first time the
// window is shown with one.
class FrameCorrection final : public QObject
{
public:
    FrameCorrection(QWidget *window, QSize outer)
        : QObject(window)
        , m_outer(outer)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Move || event->type() == QEvent::Show) {
            const QSize frame = window->frameGeometry().size() - window->geometry().size();
            if (frame.width() > 0 || frame.height() > 0) {
                window->removeEventFilter(this);
                window->resize(m_outer - frame);
                deleteLater();
            }
        }
        return false;
    }

private:
    QSize m_outer;
};

} // namespace

void PlaceWindow(QWidget *window, const QRect &outer)
{
    window->move(outer.topLeft());
    window->resize(outer.size());
    new FrameCorrection(window, outer.size());
}
