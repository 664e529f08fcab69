/*
 * Builds the quoted string in one pass, copying plain bytes and escaping the others, while a
 * counter breaks up long plain runs.
 */
#include "TocString.h"

namespace {

bool isPlain(uchar byte)
{
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

} // namespace

QByteArray TocString(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '"';
    qsizetype run = 0;
    for (const char c : bytes) {
        const auto byte = uchar(c);
        if (isPlain(byte) && run < LongestTocStringRun) {
            out += c;
            ++run;
            continue;
        }
        // Three octal digits cover any byte: 0xE9 becomes \351.
        const char escape[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
        out.append(escape, sizeof escape);
        run = 0;
    }
    out += '"';
    return out;
}
