#pragma once
// How the dialogs look and where they appear: the fonts they were laid out with
// (and what stands in for them off Windows), and centring on the screen.

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QWidget>

// The dialogs' text font: a proportional Japanese gothic, 12 pixels.
inline QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    return font;
}

// The small Latin font of value labels, 11 pixels.
inline QFont SmallFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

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
