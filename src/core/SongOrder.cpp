/*
 * Orders two songs by one column of their shown texts. The key's magnitude picks the column and
 * its sign the direction; names and paths go to the locale's collator, while times and sizes are
 * first parsed back to numbers. Both parsers build their numbers through the same overflow-checked
 * digit helper and give no value for a text they cannot use, which the comparison then places
 * apart from the real values.
 */
#include "SongOrder.h"

#include <cstdlib>
#include <limits>

namespace {

// Appends one decimal digit; false on overflow.
bool pushDigit(quint64 &value, int digit)
{
    // The test comes before the multiplication, since unsigned arithmetic wraps silently. The
    // maximum ends in 5, so at 1844674407370955161 a further digit of 5 still fits and a 6 does
    // not.
    constexpr quint64 max = std::numeric_limits<quint64>::max();
    if (value > max / 10 || (value == max / 10 && quint64(digit) > max % 10))
        return false;
    value = value * 10 + quint64(digit);
    return true;
}

// A decimal digit of any script, or -1. Sorting asks this millions of times, and
// song texts hold ASCII digits.
int digitOf(QChar c)
{
    const char16_t code = c.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    return c.digitValue();
}

int sign(qint64 value)
{
    // Keeping results to -1, 0 and 1 lets the caller negate them for a descending order without
    // overflow.
    return (value > 0) - (value < 0);
}

} // namespace

SongComparison::SongComparison(int sortKey, const QLocale &locale)
    : m_sortKey(sortKey)
    , m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    // Digits inside names compare one by one, so "10" comes before "9".
    m_collator.setNumericMode(false);
}

int SongComparison::operator()(const SongItem &item1, const SongItem &item2) const
{
    const int result = ascending(item1, item2);
    // The whole result is turned, so a descending order puts texts without a value first.
    return m_sortKey < 0 ? -result : result;
}

int SongComparison::ascending(const SongItem &item1, const SongItem &item2) const
{
    switch (std::abs(m_sortKey)) {
    case SortByName:
        return compareText(item1.caption, item2.caption);
    case SortByTime:
        return compareValues(item1.timeText(), item2.timeText(), TimeTextSeconds);
    case SortByPath:
        return compareText(item1.path(), item2.path());
    case SortBySize:
        return compareValues(item1.sizeText(), item2.sizeText(), SizeTextBytes);
    default:
        // An unknown key makes all songs equal, and a stable sort then leaves the list as it was.
        return 0;
    }
}

int SongComparison::compareText(const QString &text1, const QString &text2) const
{
    return sign(m_collator.compare(text1, text2));
}

// Texts that give no value sort after those that do, among themselves as text.
template<typename Parse>
int SongComparison::compareValues(const QString &text1, const QString &text2, Parse parse) const
{
    const std::optional<quint64> value1 = parse(text1);
    const std::optional<quint64> value2 = parse(text2);
    // Compared, not subtracted: an unsigned difference would wrap below zero.
    if (value1 && value2)
        return (*value1 > *value2) - (*value1 < *value2);
    if (value1 || value2)
        return value1 ? -1 : 1;
    return compareText(text1, text2);
}

int NextSortKey(int sortKey, int chosen)
{
    // From key 2, choosing 2 gives -2 and choosing 2 again gives 2; choosing 3 gives 3 from
    // either.
    return chosen == std::abs(sortKey) ? -sortKey : chosen;
}

std::optional<quint64> TimeTextSeconds(QStringView text)
{
    // One pass: minutes, one colon, seconds, digits only and neither part empty.
    quint64 minutes = 0;
    quint64 seconds = 0;
    quint64 *part = &minutes;
    qsizetype partDigits = 0;
    for (const QChar c : text) {
        // Only the first colon, after at least one digit, switches parts. A second one falls
        // through to the digit test and fails there.
        if (c == u':' && part == &minutes && partDigits > 0) {
            part = &seconds;
            partDigits = 0;
            continue;
        }
        const int digit = digitOf(c);
        if (digit < 0 || !pushDigit(*part, digit))
            return std::nullopt;
        ++partDigits;
    }
    if (part != &seconds || partDigits == 0 || minutes > std::numeric_limits<quint64>::max() / 60 - 60)
        return std::nullopt;
    // "5:30" gives 330. Seconds are not held to 59, so "1:75" gives 135.
    return minutes * 60 + seconds;
}

std::optional<quint64> SizeTextBytes(QStringView text)
{
    quint64 value = 0;
    bool anyDigit = false;
    for (const QChar c : text) {
        const int digit = digitOf(c);
        if (digit < 0)
            continue; // a group separator of some locale
        if (!pushDigit(value, digit))
            return std::nullopt;
        anyDigit = true;
    }
    // "1,234" gives 1234 and "0" gives 0, but a text without digits gives none.
    if (!anyDigit)
        return std::nullopt;
    return value;
}
