#include "PathCodec.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr char16_t EscapeBase = 0xDC00; // U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF

// The length of the valid UTF-8 sequence at `p`, 0 when the first byte starts none:
// overlong forms, surrogates and code points beyond U+10FFFF are not valid.
int sequenceLength(const uchar *p, qsizetype available)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || available < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] >= 0xA0) || (lead == 0xF0 && p[1] < 0x90)
        || (lead == 0xF4 && p[1] >= 0x90))
        return 0;
    return length;
}

bool isEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

// Calls `text(run)` for each stretch of ordinary text and `escape(byte)` for each
// escaped byte, in order. A low surrogate that completes a pair is text.
template<typename Text, typename Escape>
void splitEscapes(QStringView path, Text text, Escape escape)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
            ++i;
        } else if (isEscape(c)) {
            text(path.mid(runStart, i - runStart));
            escape(uchar(c - EscapeBase));
            runStart = i + 1;
        }
    }
    text(path.mid(runStart));
}

} // namespace

QString DecodePath(QByteArrayView bytes)
{
    // A byte order mark at the start of a name is part of the name.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    // Each byte gives at most one UTF-16 unit, escaped or decoded: one allocation does.
    QString path(size, Qt::Uninitialized);
    QChar *out = path.data();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size;) {
        const int length = sequenceLength(p + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        out = utf8.appendToBuffer(out, bytes.sliced(runStart, i - runStart));
        *out++ = QChar(char16_t(EscapeBase + p[i]));
        runStart = ++i;
    }
    out = utf8.appendToBuffer(out, bytes.sliced(runStart));
    path.truncate(out - path.constData());
    return path;
}

QByteArray EncodePath(QStringView path)
{
    // Every probe passes here: most paths hold no escaped byte and convert in one go.
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return isEscape(c.unicode()); }))
        return path.toUtf8();
    QByteArray bytes;
    splitEscapes(
        path, [&bytes](QStringView text) { bytes += text.toUtf8(); }, [&bytes](uchar byte) { bytes += char(byte); });
    return bytes;
}

QString ShownPath(QStringView path)
{
    QString shown;
    splitEscapes(
        path, [&shown](QStringView text) { shown += text; }, [&shown](uchar) { shown += QChar::ReplacementCharacter; });
    return shown;
}
