// libFuzzer target: any file name, as the system's bytes, quoted for a TOC file and read
// back as cdrdao's grammar reads a string (a reader written from the grammar, not from the
// writer), is the very same bytes; and the quoted string is printable ASCII.
#include "Property.h"
#include "TocString.h"
#include "TocStringReader.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView name(reinterpret_cast<const char *>(data), qsizetype(size));
    // No name is empty or holds a NUL.
    if (name.isEmpty() || name.contains('\0'))
        return 0;
    const QByteArray quoted = TocString(name);
    check(std::all_of(quoted.begin(), quoted.end(), [](char c) { return c >= 0x20 && c < 0x7F; }),
          "the quoted name is printable ASCII");
    // As it stands in its line: the statement goes on after the string.
    QByteArray line = quoted;
    line += " 0 588\n";
    const auto read = ReadTocString(line);
    check(read && read->bytes == name && read->end == quoted.size(), "read back, it is the name's own bytes");
    return 0;
}
