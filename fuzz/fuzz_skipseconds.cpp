// libFuzzer target: the text of a skip-play seconds field read into the seconds taken,
// or refused. A value taken is always 0 to 60, agrees with the integer syntax worked out
// again here, and reads the same once the field shows it.
#include "Property.h"
#include "SkipSeconds.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The integer syntax written out again as a pattern: leading blanks, a sign, then decimal
// digits or hexadecimal ones after "$", "0x" or "x".
std::optional<int> reference(const QString &text)
{
    static const QRegularExpression syntax(
        QRegularExpression::anchoredPattern(u" *([+-]?)(?:(\\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))"_s));
    const QRegularExpressionMatch match = syntax.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const bool hex = match.hasCaptured(2);
    QString digits = match.captured(hex ? 3 : 4);
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // At most 32 bits; hexadecimal wraps into the negative half.
    if (digits.size() > (hex ? 8 : 10))
        return std::nullopt;
    const qulonglong magnitude = digits.toULongLong(nullptr, hex ? 16 : 10);
    if (magnitude > (hex ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull))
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
