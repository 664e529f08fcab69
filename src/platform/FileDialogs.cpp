#include "FileDialogs.h"

#include "PathCodec.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace {

// The filter picks what is listed, not what may be opened: a WAV file under another
// name, typed in the name field, is opened all the same. Qt's own dialog only takes
// names its model shows, so files outside the filter are shown greyed instead of hidden.
void acceptTypedNamesOutsideFilter(QFileDialog &dialog)
{
    if (auto *model = dialog.findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilterDisables(true);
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
    acceptTypedNamesOutsideFilter(dialog);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A desktop's own dialog hands over URLs holding the files' exact bytes; the paths Qt
    // makes of them would turn every byte that is not UTF-8 into U+FFFD.
    return LocalFilePaths(dialog.selectedUrls());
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
    return LocalFilePath(QFileDialog::getExistingDirectoryUrl(parent, title, {}, QFileDialog::ShowDirsOnly))
        .value_or(QString());
}
