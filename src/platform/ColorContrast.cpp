/*
 * Turns each colour's gamma-encoded channels into linear light, weighs them into one luminance,
 * and compares two luminances as a ratio. That ratio decides between a preferred colour and its
 * fallback.
 */
#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF())
           + 0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    // Named first: std::minmax answers with references, which must not outlive their values.
    const double one = RelativeLuminance(first);
    const double other = RelativeLuminance(second);
    const auto [darker, lighter] = std::minmax(one, other);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

QColor ReadableOn(const QColor &preferred, const QColor &background, const QColor &fallback)
{
    return ContrastRatio(preferred, background) >= ReadableContrast ? preferred : fallback;
}
