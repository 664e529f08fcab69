#include "FileDialogs.h"

#include "PathCodec.h"

#include <QFileDialog>

namespace {

// A desktop's own dialog hands over URLs holding the files' exact bytes; the paths Qt
// makes of them would turn every byte that is not UTF-8 into U+FFFD.
QStringList LocalPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (const auto path = LocalFilePath(url))
            paths << *path;
    }
    return paths;
}

} // namespace

QStringList QtFileDialogs::openFiles(QWidget *parent, const OpenFilesRequest &request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilter(request.filter);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return LocalPaths(dialog.selectedUrls());
}

QString QtFileDialogs::saveFile(QWidget *parent, const SaveFileRequest &request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtFileDialogs::existingFolder(QWidget *parent, const QString &title)
{
    return LocalPaths({QFileDialog::getExistingDirectoryUrl(parent, title, {}, QFileDialog::ShowDirsOnly)}).value(0);
}
