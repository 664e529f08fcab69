/*
 * Reads an integer from left to right: spaces, sign, base prefix, then digits. Each step cuts what
 * it took off the view, so no text is copied, and the first character that is no digit of the base
 * refuses the whole text.
 */
#include "IntegerText.h"

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = 99;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // 99 lies above both bases, so one comparison refuses non-digits and, in decimal, the letters
    // a to f.
    return value < base ? value : -1;
}

// The base the prefix at the start of `text` names, and `text` stripped of it.
int takeBase(QStringView &text)
{
    for (const QStringView prefix : {u"$", u"0x", u"x"}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            text = text.mid(prefix.size());
            return 16;
        }
    }
    return 10;
}

} // namespace

std::optional<qint32> ParseInteger(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.mid(1);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    const int base = takeBase(text);
    if (text.isEmpty())
        return std::nullopt;

    // Decimal -2147483648 passes while 2147483648 does not. Testing after each digit also keeps
    // the 64-bit sum from overflowing on long input.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > limit)
            return std::nullopt;
    }
    // Negating unsigned bits is defined for every value: "-$1" becomes 0xFFFFFFFF, which is -1.
    const auto bits = quint32(value);
    return qint32(negative ? 0u - bits : bits);
}
