// libFuzzer target: a file name in any bytes decoded into the program's text and encoded
// back: the same bytes for any byte string, shown text that is valid UTF-16, and valid
// UTF-8 read as ever.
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

    const QString utf8 = QString::fromUtf8(bytes);
    if (utf8.toUtf8() == bytes)
        check(path == utf8, "valid UTF-8 decodes as ever");
    return 0;
}
