// libFuzzer target: a file name in any bytes decoded into the program's text and encoded
// back: the same bytes for any byte string, only bytes outside valid UTF-8 (as Qt judges
// it) escaped, shown text that is valid UTF-16, and valid UTF-8 read as ever.
#include "PathCodec.h"
#include "Property.h"

#include <cstdint>

namespace {

// A byte that is not part of valid UTF-8: U+DC80 to U+DCFF, unless it is the low half of a
// pair, as in U+10080.
bool isEscape(const QString &path, qsizetype i)
{
    const char16_t c = path[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !path[i - 1].isHighSurrogate());
}

// The length a lead byte announces for its sequence; 0 for a byte that leads none.
int announcedLength(uchar lead)
{
    return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// Walks the path and the bytes side by side: an escape stands for one byte, any other
// character for its UTF-8 (a pair for four bytes). No escaped byte may start a sequence
// that Qt reads as valid UTF-8: a decoder that escapes more than it must still gives the
// same bytes back.
bool escapesOnlyStrayBytes(const QString &path, QByteArrayView bytes)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path, i)) {
            const bool pair = path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate();
            at += pair ? 4 : QStringView(path).sliced(i, 1).toUtf8().size();
            i += pair ? 1 : 0;
            continue;
        }
        const int length = announcedLength(uchar(bytes[at]));
        if (length > 0 && at + length <= bytes.size() && bytes.sliced(at, length).isValidUtf8())
            return false;
        ++at;
    }
    return at == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString path = DecodePath(bytes);
    check(EncodePath(path) == bytes, "the same bytes back");
    check(path.size() <= bytes.size(), "no longer than its bytes");

    const QString shown = ShownPath(path);
    check(shown.size() == path.size() && shown.isValidUtf16(), "shown as valid text, one mark a byte");
    for (qsizetype i = 0; i < path.size(); ++i)
        check(isEscape(path, i) ? shown[i] == QChar::ReplacementCharacter : shown[i] == path[i], "only bytes marked");

    check(escapesOnlyStrayBytes(path, bytes), "only bytes outside valid UTF-8 escaped");

    const QString utf8 = QString::fromUtf8(bytes);
    if (utf8.toUtf8() == bytes)
        check(path == utf8, "valid UTF-8 decodes as ever");
    return 0;
}
