#include "FileDialogs.h"

#include "PathCodec.h"

#include <QFile>
#include <QFileDialog>

#include <memory>

#include <dirent.h>

namespace {

struct FolderCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

// The bytes of the entry of `folder` that Qt shows as `shownName`; the name's own bytes
// when there is none.
QByteArray entryShownAs(const QByteArray &folder, const QString &shownName)
{
    if (shownName.contains(QChar::ReplacementCharacter)) {
        const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.isEmpty() ? "/" : folder.constData()));
        while (const dirent *entry = listing ? ::readdir(listing.get()) : nullptr) {
            if (QFile::decodeName(entry->d_name) == shownName)
                return entry->d_name;
        }
    }
    return EncodePath(shownName);
}

} // namespace

QString ExactDialogPath(const QString &shown)
{
    if (!shown.contains(QChar::ReplacementCharacter))
        return shown;
    const QStringList names = shown.split(QLatin1Char('/'));
    QByteArray exact = EncodePath(names.constFirst());
    for (qsizetype i = 1; i < names.size(); ++i)
        exact += '/' + entryShownAs(exact, names[i]);
    return DecodePath(exact);
}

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
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        files << ExactDialogPath(file);
    return files;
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
    return ExactDialogPath(dialog.selectedFiles().constFirst());
}

QString QtFileDialogs::existingFolder(QWidget *parent, const QString &title)
{
    return ExactDialogPath(QFileDialog::getExistingDirectory(parent, title, {}, QFileDialog::ShowDirsOnly));
}
