// libFuzzer target: the text of a skip-play seconds field read into the seconds taken,
// or refused. A value taken is always 0 to 60, agrees with the integer syntax worked out
// again here, and reads the same once the field shows it.
#include "Property.h"
#include "SkipSeconds.h"

#include <QString>

#include <cstdint>

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9'   ? u - u'0'
                      : u >= u'a' && u <= u'f' ? u - u'a' + 10
                      : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                               : 99;
    return value < base ? value : -1;
}

// Leading blanks, a sign, "$", "0x" or "x" for hexadecimal, then digits only; at most 32
// bits, hexadecimal wrapping into the negative half; then 0 to 60 only.
std::optional<int> reference(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.sliced(1);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    int base = 10;
    for (const QStringView prefix : {u"$", u"0x", u"x"}) {
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            text = text.sliced(prefix.size());
            base = 16;
            break;
        }
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (digitValue(c, base) < 0)
            return std::nullopt;
    }
    while (text.size() > 1 && text.startsWith(u'0'))
        text = text.sliced(1);
    if (text.size() > (base == 16 ? 8 : 10))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = text.toString().toULongLong(&ok, base);
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (!ok || magnitude > limit)
        return std::nullopt;
    const auto value = qint32(quint32(negative ? 0 - magnitude : magnitude));
    return value >= 0 && value <= 60 ? std::optional(value) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<int> seconds = TypedSkipSeconds(text);
    check(!seconds || (*seconds >= MinSkipSeconds && *seconds <= MaxSkipSeconds), "seconds 0 to 60, or refused");
    check(seconds == reference(text), "the integer syntax");
    check(TypedSkipSeconds(QString(u' ' + text)) == seconds, "leading blanks change nothing");
    if (seconds)
        check(TypedSkipSeconds(QString::number(*seconds)) == seconds, "the value the field then shows");
    return 0;
}
