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
} // namespace

QFont WindowFont()
{
    return fontOf({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s, u"IPAPGothic"_s}, 12);
}

QFont SmallFont()
{
    return fontOf({u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Noto Sans CJK JP"_s}, 11);
}
