#include "FileUrl.h"

#include "PathCodec.h"

#include <QSysInfo>

namespace {

// This machine's name, asked of the system only when a host is to be compared with it.
class MachineName
{
public:
    QByteArrayView get()
    {
        if (!m_name)
            m_name = QSysInfo::machineHostName().toUtf8();
        return *m_name;
    }

private:
    std::optional<QByteArray> m_name;
};

// No host, "localhost", or the machine's own name, which some file managers write, in any
// case. Any other host is another machine, whose file of the same path is not this one; a
// user or a port in the authority names a service rather than a file.
bool isThisMachine(QByteArrayView host, MachineName &machine)
{
    return host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0
           || host.compare(machine.get(), Qt::CaseInsensitive) == 0;
}

int hexDigit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The file a URL's path names, its escapes decoded, when the system reads its bytes as the
// URL means them: the system would cut a name at a NUL, read an encoded slash as a folder,
// and "//" first is the way a URL writes another machine's share
// ("file:////host/share/a.wav"). A '%' that starts no escape makes it no URL.
std::optional<QString> pathNamed(QByteArrayView encoded)
{
    // An escape never makes a '/' (refused below), so the first two characters tell as well
    // as the decoded bytes would: most lines that name no file are refused before any copy.
    if (!encoded.startsWith('/') || encoded.startsWith("//"))
        return std::nullopt;
    // Most paths hold no escape: their text is their bytes.
    if (!encoded.contains('%'))
        return encoded.contains('\0') ? std::nullopt : std::optional(DecodePath(encoded));
    QByteArray bytes(encoded.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const char *in = encoded.begin(), *end = encoded.end(); in != end; ++in) {
        if (*in != '%') {
            *out++ = *in;
            continue;
        }
        const int high = end - in > 2 ? hexDigit(in[1]) : -1;
        const int low = high < 0 ? -1 : hexDigit(in[2]);
        if (low < 0 || (high << 4 | low) == '/')
            return std::nullopt;
        *out++ = char(high << 4 | low);
        in += 2;
    }
    bytes.truncate(out - bytes.data());
    return bytes.contains('\0') ? std::nullopt : std::optional(DecodePath(bytes));
}

std::optional<QString> localFilePath(const QUrl &url, MachineName &machine)
{
    // A URL with a host that is no name at all is invalid, and holds no host any more.
    if (!url.isValid() || !url.isLocalFile() || url.hasQuery() || url.hasFragment()
        || !isThisMachine(url.authority(QUrl::FullyEncoded).toUtf8(), machine))
        return std::nullopt;
    // toLocalFile() would turn every byte that is not UTF-8 into U+FFFD.
    return pathNamed(url.path(QUrl::FullyEncoded).toLatin1());
}

// The file a line of a URI list names, read from its text as it stands: QUrl would read
// a host as a name to look up ("loc%61lhost", "ｌｏｃａｌｈｏｓｔ" and "localhoſt" all come out as
// "localhost", none of them a way this machine is written), and a line with a stray '%'
// as unescaped text, in which "%20" names a file called "%20".
std::optional<QString> listedFilePath(QByteArrayView line, MachineName &machine)
{
    constexpr QByteArrayView scheme("file:");
    if (line.size() < scheme.size() || line.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Its bytes are read as UTF-8: a line that is not would name other bytes than its own.
    if (!line.isValidUtf8())
        return std::nullopt;
    QByteArrayView rest = line.sliced(scheme.size());
    if (rest.contains('?') || rest.contains('#')) // a query or a fragment names no file
        return std::nullopt;
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        const QByteArrayView authority = rest.first(slash < 0 ? rest.size() : slash);
        if (!isThisMachine(authority, machine))
            return std::nullopt;
        rest = rest.sliced(authority.size());
    }
    return pathNamed(rest);
}

} // namespace

QUrl LocalFileUrl(QStringView path)
{
    // Percent-encoded bytes that are not UTF-8 stay encoded in a QUrl, byte for byte.
    return QUrl::fromEncoded("file://" + EncodePath(path).toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<QString> LocalFilePath(const QUrl &url)
{
    MachineName machine;
    return localFilePath(url, machine);
}

QStringList LocalFilePaths(const QList<QUrl> &urls)
{
    MachineName machine;
    QStringList paths;
    for (const QUrl &url : urls) {
        if (const auto path = localFilePath(url, machine))
            paths << *path;
    }
    return paths;
}

QStringList UriListFilePaths(QByteArrayView uriList)
{
    // Old toolkits end the list with a NUL.
    if (uriList.endsWith('\0'))
        uriList.chop(1);
    MachineName machine;
    QStringList paths;
    while (!uriList.isEmpty()) {
        const qsizetype end = uriList.indexOf('\n');
        const QByteArrayView line = uriList.first(end < 0 ? uriList.size() : end).trimmed();
        uriList = end < 0 ? QByteArrayView() : uriList.sliced(end + 1);
        if (auto path = listedFilePath(line, machine))
            paths << std::move(*path);
    }
    return paths;
}
