#pragma once
// Local files named by URLs, as desktop drops and a desktop's file dialogs hand them over
// and as the desktop is asked to open them. A URL names a local file only when it is a
// file: URL of this machine with an absolute path and nothing more, and its path gives
// the system the very bytes the URL holds.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A file:// URL of the path that keeps its exact bytes.
QUrl LocalFileUrl(QStringView path);
// The path of a URL that names a local file; none for any other URL.
std::optional<QString> LocalFilePath(const QUrl &url);
// The paths of those of `urls` that name local files, in their order.
QStringList LocalFilePaths(const QList<QUrl> &urls);
// The paths of the local files a text/uri-list names, in its order: one URL a line.
QStringList UriListFilePaths(QByteArrayView uriList);
