#pragma once
// Places a window by its outer (frame) rectangle, as the desktop shows it.

#include <QMargins>
#include <QPoint>

class QWidget;
class QRect;

// Moves and sizes now, and fits the frame into `outer` once the window manager has
// framed and placed the window.
void PlaceWindow(QWidget *window, const QRect &outer);

struct FramePlacement
{
    QMargins frame;
    // The frame stands where the program asked, with the extents Qt knows of it.
    bool declared = false;
};

// The frame around a shown window whose frame was asked to stand at `frameOrigin`.
FramePlacement FrameAround(const QWidget &window, QPoint frameOrigin);
