#include "Fonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
QFont fontOf(const QStringList &families, int pixels)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}
// Stretched by the font engine when the family has no narrow cut of its own; the
// longest figures (a 4 GiB size, "999:59") then fit with the styles' cell margins.
constexpr int FigureStretch = 80;
} // namespace

QFont WindowFont()
{
    return fontOf({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s, u"IPAPGothic"_s}, 12);
}

QFont SmallFont()
{
    return fontOf({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Noto Sans CJK JP"_s}, 11);
}

QFont FigureFont(QFont base)
{
    base.setStretch(FigureStretch);
    return base;
}
