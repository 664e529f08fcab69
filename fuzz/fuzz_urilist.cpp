// libFuzzer target: a desktop drop's URI list read into the paths the program would add.
// Every path must name a local file as the system reads it, the same file as its URL
// says; and every line that plainly names a file of this machine must give that file.
#include "FileUrl.h"
#include "PathCodec.h"
#include "Property.h"

#include <QSysInfo>

#include <cstdint>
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

bool isHostCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

// The name this machine goes by, asked once: the fuzzer's own work, not the reader's.
const QByteArray &machineName()
{
    static const QByteArray name = QSysInfo::machineHostName().toUtf8();
    return name;
}

bool isThisMachine(QByteArrayView host)
{
    const QByteArray lower = host.toByteArray().toLower();
    return lower.isEmpty() || lower == "localhost" || lower == machineName().toLower();
}

enum class Verdict { Taken, Refused, Unknown };

struct Expected
{
    Verdict verdict;
    QByteArray path; // the file's bytes, when taken
};

// The path of a "file:" URL without query or fragment, in the plain syntax only: each
// byte a path character or a %-escape. None when it is not plain.
std::optional<QByteArray> plainPath(QByteArrayView path)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 && hexValue(path[i + 2]) >= 0) {
            bytes += char(hexValue(path[i + 1]) << 4 | hexValue(path[i + 2]));
            i += 2;
        } else if (isPathCharacter(path[i])) {
            bytes += path[i];
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// What one trimmed line must give, worked out from the URL syntax alone.
Expected expected(QByteArrayView line)
{
    if (QString::fromUtf8(line).toUtf8() != line)
        return {Verdict::Refused, {}}; // its bytes cannot be read back as they are
    if (!line.first(qMin<qsizetype>(5, line.size())).toByteArray().toLower().startsWith("file:"))
        return {Verdict::Refused, {}};
    QByteArrayView rest = line.sliced(5);
    if (rest.contains('?') || rest.contains('#'))
        return {Verdict::Refused, {}};
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        const QByteArrayView host = rest.first(slash < 0 ? rest.size() : slash);
        for (const char c : host) {
            if (!isHostCharacter(c))
                return {Verdict::Unknown, {}};
        }
        if (!isThisMachine(host))
            return {Verdict::Refused, {}};
        rest = rest.sliced(host.size());
    }
    const auto bytes = plainPath(rest);
    if (!bytes)
        return {Verdict::Unknown, {}};
    const bool names = bytes->startsWith('/') && !bytes->startsWith("//") && !bytes->contains('\0')
                       && !rest.toByteArray().toUpper().contains("%2F");
    return names ? Expected{Verdict::Taken, *bytes} : Expected{Verdict::Refused, {}};
}

void checkPath(const QString &path)
{
    const QByteArray bytes = EncodePath(path);
    check(bytes.startsWith('/') && !bytes.startsWith("//") && !bytes.contains('\0'), "a path names a local file");
    check(DecodePath(bytes) == path, "a path gives back the bytes that name it");
    // The URL the program hands the desktop for it is read back as the same file.
    const QUrl url = LocalFileUrl(path);
    check(LocalFilePath(url) == path, "its own URL names the path");
    check(UriListFilePaths(QByteArray(url.toEncoded() + "\r\n")) == QStringList{path}, "its own URL, dropped");
}

// The list line by line, as the desktop's text/uri-list is split; each line checked
// alone, and the whole list must give what its lines give.
void checkLines(QByteArrayView list, const QStringList &paths)
{
    if (list.endsWith('\0'))
        list.chop(1);
    QStringList byLine;
    for (const QByteArrayView raw : QByteArray::fromRawData(list.data(), list.size()).split('\n')) {
        const QByteArrayView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // A line end of its own: a NUL at the end of a line is not the end of the list.
        const QStringList own = UriListFilePaths(QByteArray(line.toByteArray() + '\n'));
        check(own.size() <= 1, "one path a line at most");
        const Expected want = expected(line);
        if (want.verdict == Verdict::Taken)
            check(own == QStringList{DecodePath(want.path)}, "a plain URL of a local file is taken");
        else if (want.verdict == Verdict::Refused)
            check(own.isEmpty(), "a URL of no local file is refused");
        byLine += own;
    }
    check(byLine == paths, "the list gives what its lines give");
}

// The input as the bytes of a path, written as a file URL the way desktops write them,
// with each host they use for this machine: the very path comes back.
void checkPathAsUrl(QByteArrayView bytes)
{
    if (!bytes.startsWith('/'))
        return; // a relative path has no file URL
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray hosts[] = {"", "localhost", machineName(), machineName().toUpper()};
    QByteArray url = "file://" + hosts[bytes.size() % 4];
    for (const char c : bytes) {
        if (isPathCharacter(c)) {
            url += c;
        } else {
            url += '%';
            url += hex[uchar(c) >> 4];
            url += hex[uchar(c) & 15];
        }
    }
    const bool names = !bytes.startsWith("//") && !bytes.contains('\0');
    const QStringList paths = UriListFilePaths(QByteArray(url + "\r\n"));
    check(paths == (names ? QStringList{DecodePath(bytes)} : QStringList()), "a file URL of any bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView list(data, qsizetype(size));
    const QStringList paths = UriListFilePaths(list);
    for (const QString &path : paths)
        checkPath(path);
    checkLines(list, paths);
    checkPathAsUrl(list);
    return 0;
}
