// libFuzzer target: a desktop drop's URI list read into the paths the program would add,
// judged line by line by a reading of the rule written out again here: a "file:" URL
// without query or fragment, whose host is none, "localhost" or this machine's name in
// any case, exactly as written, names the file its path means; every other line, whatever
// its characters, names nothing.
#include "FileUrl.h"
#include "PathCodec.h"
#include "Property.h"

#include <QSysInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

int hexValue(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// Unreserved characters, sub-delimiters, ':', '@' and '/': what a URL's path holds as
// it stands, besides %-escapes.
bool isPathCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
           || QByteArrayView("-._~!$&'()*+,;=:@/").contains(c);
}

// Letters compared in either case, every other byte as it is.
bool sameIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The name this machine goes by, asked once: the fuzzer's own work, not the reader's.
const QByteArray &machineName()
{
    static const QByteArray name = QSysInfo::machineHostName().toUtf8();
    return name;
}

bool isThisMachine(QByteArrayView host)
{
    return host.isEmpty() || sameIgnoringCase(host, "localhost") || sameIgnoringCase(host, machineName());
}

// The bytes of the file one trimmed line names, or none.
std::optional<QByteArray> namedFile(QByteArrayView line)
{
    if (line.size() < 5 || !sameIgnoringCase(line.first(5), "file:"))
        return std::nullopt;
    // Read as UTF-8, a line that is not would name other bytes than its own.
    if (!line.isValidUtf8())
        return std::nullopt;
    QByteArrayView rest = line.sliced(5);
    if (rest.contains('?') || rest.contains('#'))
        return std::nullopt;
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        const QByteArrayView host = rest.first(slash < 0 ? rest.size() : slash);
        if (!isThisMachine(host))
            return std::nullopt;
        rest = rest.sliced(host.size());
    }
    // Each %-escape of two hexadecimal digits is its byte; any other character stands
    // for its own bytes. A '%' that starts no escape makes it no URL.
    QByteArray bytes(rest.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const char *c = rest.begin(); c != rest.end(); ++c) {
        if (*c == '%') {
            if (rest.end() - c <= 2 || hexValue(c[1]) < 0 || hexValue(c[2]) < 0)
                return std::nullopt;
            const char byte = char(hexValue(c[1]) << 4 | hexValue(c[2]));
            if (byte == '/')
                return std::nullopt; // a slash inside a name: no file of the system's has one
            *out++ = byte;
            c += 2;
        } else {
            *out++ = *c;
        }
    }
    bytes.truncate(out - bytes.data());
    // The system cuts a name at a NUL, and "//" first writes another machine's share.
    if (!bytes.startsWith('/') || bytes.startsWith("//") || bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// Whether a path was checked lately: the hashes of the last paths seen, one a slot. A path
// pushed out is checked again; none is kept in memory, which each input would count as a
// possible leak to look for.
bool checkedLately(const QString &path)
{
    static std::array<size_t, 1 << 16> seen{};
    const size_t hash = qHash(path, size_t(0x9e3779b97f4a7c15));
    size_t &slot = seen[hash % seen.size()];
    const bool checked = slot == hash;
    slot = hash;
    return checked;
}

// The URLs the program hands the desktop for the paths are read back as the same files,
// one by one and as a list. Building a QUrl costs more than the rest of the input's checks
// together, and most paths come again in the next inputs: each is checked the first time.
void checkOwnUrls(const QStringList &paths)
{
    QStringList fresh;
    QList<QUrl> urls;
    QByteArray list;
    for (const QString &path : paths) {
        if (checkedLately(path))
            continue;
        check(DecodePath(EncodePath(path)) == path, "a path gives back the bytes that name it");
        fresh << path;
        urls << LocalFileUrl(path);
        list += urls.constLast().toEncoded() + "\r\n";
    }
    if (fresh.isEmpty())
        return;
    check(LocalFilePaths(urls) == fresh, "their own URLs name the paths");
    check(UriListFilePaths(list) == fresh, "their own URLs, dropped");
}

// The list line by line, as the desktop's text/uri-list is split: the whole list gives
// the files its lines name, in their order.
template<typename EachLine>
void forEachLine(QByteArrayView list, EachLine eachLine)
{
    if (list.endsWith('\0'))
        list.chop(1); // how old toolkits end the list
    while (!list.isEmpty()) {
        const qsizetype end = list.indexOf('\n');
        eachLine(list.first(end < 0 ? list.size() : end).trimmed());
        list = end < 0 ? QByteArrayView() : list.sliced(end + 1);
    }
}

void checkLines(QByteArrayView list, const QStringList &paths)
{
    qsizetype named = 0;
    bool same = true;
    forEachLine(list, [&](QByteArrayView line) {
        if (const auto bytes = namedFile(line); bytes && same)
            same = named < paths.size() && paths[named++] == DecodePath(*bytes);
    });
    if (same && named == paths.size())
        return;
    // Which line: read alone, as a list of its own.
    forEachLine(list, [](QByteArrayView line) {
        const auto bytes = namedFile(line);
        const QStringList read = UriListFilePaths(line);
        if (read != (bytes ? QStringList{DecodePath(*bytes)} : QStringList()))
            std::fprintf(stderr, "line \"%s\" gives \"%s\", names \"%s\"\n",
                         line.toByteArray().toPercentEncoding(" /:").data(),
                         read.join(u'|').toUtf8().toPercentEncoding(" /").data(),
                         bytes ? bytes->toPercentEncoding(" /").data() : "nothing");
    });
    check(false, "the files the lines name, and only those");
}

// The input as the bytes of a path, written as a file URL the way desktops write them,
// with each host they use for this machine: the very path comes back.
void checkPathAsUrl(QByteArrayView bytes)
{
    if (!bytes.startsWith('/'))
        return; // a relative path has no file URL
    static const char hex[] = "0123456789ABCDEF";
    static const QByteArray hosts[] = {"", "localhost", machineName(), machineName().toUpper()};
    const QByteArrayView scheme = "file://", host = hosts[bytes.size() % 4];
    QByteArray url(scheme.size() + host.size() + 3 * bytes.size() + 2, Qt::Uninitialized);
    char *out = std::copy(host.begin(), host.end(), std::copy(scheme.begin(), scheme.end(), url.data()));
    for (const char c : bytes) {
        if (isPathCharacter(c)) {
            *out++ = c;
        } else {
            *out++ = '%';
            *out++ = hex[uchar(c) >> 4];
            *out++ = hex[uchar(c) & 15];
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    url.truncate(out - url.data());
    const bool names = !bytes.startsWith("//") && !bytes.contains('\0');
    const QStringList paths = UriListFilePaths(url);
    check(paths == (names ? QStringList{DecodePath(bytes)} : QStringList()), "a file URL of any bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView list(data, qsizetype(size));
    const QStringList paths = UriListFilePaths(list);
    checkLines(list, paths);
    checkOwnUrls(paths);
    checkPathAsUrl(list);
    return 0;
}
