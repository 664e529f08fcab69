#pragma once
// Where the dialogs appear and where their labels sit.

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

// Centres a top-level window on its screen, not over whichever window opened it.
inline void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Places a label sized to its text whose design spot `y` is the top of a line of
// the 12-pixel font; a taller stand-in font is centred on that same line.
inline void PlaceLabel(QLabel *label, int x, int y)
{
    label->adjustSize();
    label->move(x, y + (12 - label->height()) / 2);
}
