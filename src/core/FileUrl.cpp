#include "FileUrl.h"

#include "PathCodec.h"

#include <QSysInfo>

namespace {

// No host, "localhost", or the machine's own name, which some file managers write. Any
// other host is another machine, whose file of the same path is not this one; a user or
// a port in the authority names a service rather than a file.
bool namesThisMachine(const QUrl &url, const QString &machine)
{
    const QString host = url.host();
    return url.authority(QUrl::FullyEncoded) == url.host(QUrl::FullyEncoded)
           && (host.isEmpty() || host == u"localhost" || host.compare(machine, Qt::CaseInsensitive) == 0);
}

// The bytes of the URL's path when the system reads them as the URL means them: the
// system would cut a name at a NUL, read an encoded slash as a folder, and "//" first is
// the way a URL writes another machine's share ("file:////host/share/a.wav").
std::optional<QByteArray> pathBytes(const QUrl &url)
{
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (!bytes.startsWith('/') || bytes.startsWith("//") || bytes.contains('\0') || encoded.contains("%2F")
        || encoded.contains("%2f"))
        return std::nullopt;
    return bytes;
}

std::optional<QString> localFilePath(const QUrl &url, const QString &machine)
{
    // A URL with a host that is no name at all is invalid, and holds no host any more.
    if (!url.isValid() || !url.isLocalFile() || !namesThisMachine(url, machine) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // toLocalFile() would turn every byte that is not UTF-8 into U+FFFD.
    const auto bytes = pathBytes(url);
    return bytes ? std::optional(DecodePath(*bytes)) : std::nullopt;
}

// A line of a URI list as a URL. Its bytes are read as UTF-8, so a line that is not
// UTF-8 would name other bytes than its own: it names nothing.
std::optional<QUrl> listedUrl(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line);
    if (text.toUtf8() != line)
        return std::nullopt;
    return QUrl(text, QUrl::TolerantMode);
}

} // namespace

QUrl LocalFileUrl(QStringView path)
{
    // Percent-encoded bytes that are not UTF-8 stay encoded in a QUrl, byte for byte.
    return QUrl::fromEncoded("file://" + EncodePath(path).toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<QString> LocalFilePath(const QUrl &url)
{
    return localFilePath(url, QSysInfo::machineHostName());
}

QStringList LocalFilePaths(const QList<QUrl> &urls)
{
    const QString machine = QSysInfo::machineHostName();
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
    const QString machine = QSysInfo::machineHostName();
    QStringList paths;
    while (!uriList.isEmpty()) {
        const qsizetype end = uriList.indexOf('\n');
        const QByteArrayView line = uriList.first(end < 0 ? uriList.size() : end).trimmed();
        uriList = end < 0 ? QByteArrayView() : uriList.sliced(end + 1);
        const auto url = line.isEmpty() ? std::nullopt : listedUrl(line);
        if (const auto path = url ? localFilePath(*url, machine) : std::nullopt)
            paths << *path;
    }
    return paths;
}
