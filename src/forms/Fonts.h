#pragma once
// The two fonts the windows use, with the installed Japanese font standing in where
// the classic Japanese UI fonts are missing. Which of their families the system has is
// looked up once, on the first call, which needs the application object.

#include <QFont>

// "ＭＳ Ｐゴシック", 12 pixels: window and list text.
QFont WindowFont();
// "MS Sans Serif", 11 pixels: status panels and figure labels.
QFont SmallFont();
// `base` drawn narrower: times, sizes and counts in the windows' fixed columns and
// panels, which were measured for a narrower face than the installed one.
QFont FigureFont(QFont base);
