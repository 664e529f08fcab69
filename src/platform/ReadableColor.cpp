/*
 * Lightens a colour in small steps until its contrast with a darker background is high enough, and
 * gives plain white when no step gets there.
 */
#include "ReadableColor.h"

#include "ColorContrast.h"

namespace {

// Fine enough that the result is barely lighter than it needs to be.
constexpr int MixSteps = 32;

// Step 0 keeps the channel and step 32 would give 255; for example, 55 at step 8 becomes 55 + 200
// * 8 / 32 = 105.
int towardsWhite(int channel, int step)
{
    return channel + (255 - channel) * step / MixSteps;
}

} // namespace

QColor LightenedToRead(const QColor &color, const QColor &background)
{
    if (ContrastRatio(color, background) >= ReadableContrast
        || RelativeLuminance(background) >= RelativeLuminance(color))
        return color;
    const QColor rgb = color.toRgb();
    for (int step = 1; step < MixSteps; ++step) {
        const QColor mixed(towardsWhite(rgb.red(), step), towardsWhite(rgb.green(), step),
                           towardsWhite(rgb.blue(), step));
        if (ContrastRatio(mixed, background) >= ReadableContrast)
            return mixed;
    }
    return Qt::white;
}
