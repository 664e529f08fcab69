#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// The families of `design` this system has, in their order; all of them when it has none.
// For each family it lacks, Qt has Fontconfig sort every installed font for a stand-in
// before it tries the next name; the names it would pass over are left out, read from
// the list of installed families (asking for each name would have Fontconfig run its
// substitution rules for it).
QStringList InstalledFamilies(const QStringList &design)
{
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString &family : design) {
        if (installed.contains(family, Qt::CaseInsensitive))
            found.append(family);
    }
    return found.isEmpty() ? design : found;
}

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
    static const QStringList families = InstalledFamilies(
        {u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s, u"IPAPGothic"_s});
    return fontOf(families, 12);
}

QFont SmallFont()
{
    static const QStringList families = InstalledFamilies(
        {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Noto Sans CJK JP"_s});
    return fontOf(families, 11);
}

QFont FigureFont(QFont base)
{
    base.setStretch(FigureStretch);
    return base;
}
