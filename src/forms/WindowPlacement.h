#pragma once
// Places a window by its outer (frame) rectangle, as the desktop shows it.

class QWidget;
class QRect;

// Moves and sizes now, and corrects the size for the window frame once the window
// manager has given the window one.
void PlaceWindow(QWidget *window, const QRect &outer);
