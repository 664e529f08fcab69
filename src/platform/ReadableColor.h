#pragma once
// The program's own colours, kept readable on whatever background the user's palette gives.

#include <QColor>

// `color` where it reads on `background`. Where it does not and the background is the
// darker of the two, `color` mixed with white just enough to read (white at most); on a
// lighter background it stays as it is.
QColor LightenedToRead(const QColor &color, const QColor &background);
