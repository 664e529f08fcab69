#pragma once
// How well one colour reads on another, by WCAG 2's contrast formula.

#include <QColor>

// The contrast text needs against its background to stay readable (WCAG 2, level AA).
inline constexpr double ReadableContrast = 4.5;

// 0 for black, 1 for white.
double RelativeLuminance(const QColor &color);

// From 1 (the same colour) to 21 (black on white), whichever of the two is lighter.
double ContrastRatio(const QColor &first, const QColor &second);

// `preferred` where it reads on `background`, otherwise `fallback`.
QColor ReadableOn(const QColor &preferred, const QColor &background, const QColor &fallback);
