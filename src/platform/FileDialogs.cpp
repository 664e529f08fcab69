#include "FileDialogs.h"

#include "FileNameField.h"
#include "FileUrl.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The model of the dialog's own file list (none in a desktop's native dialog).
QFileSystemModel *listModel(const QFileDialog &dialog)
{
    return dialog.findChild<QFileSystemModel *>(u"qt_filesystem_model"_s);
}

// The filter picks what is listed, not what may be opened: a WAV file under another
// name, typed in the name field, is opened all the same. Qt's own dialog only takes
// names its model shows, so files outside the filter are shown greyed instead of hidden.
void acceptTypedNamesOutsideFilter(QFileDialog &dialog)
{
    if (auto *model = listModel(dialog))
        model->setNameFilterDisables(true);
}

// The open dialog, taking what the user typed in its name field as meant: a pattern
// becomes the list's filter, and several names, or a name holding a quote, are each
// the file they name, inside the filter or not. Everything else is the dialog's own.
class OpenFilesDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The files taken from the name field, when the dialog was accepted that way.
    const std::optional<QStringList> &typedFiles() const { return m_typedFiles; }

    void accept() override
    {
        auto *field = findChild<QLineEdit *>(u"fileNameEdit"_s);
        const FileNameField typed = ReadFileNameField(field ? field->text() : QString());
        // The field keeps what was typed while it has the focus, even as files are chosen
        // in the list: the Open button then opens those files.
        const bool choseInList = field && !field->hasFocus() && filesChosenInList();
        if (const auto *patterns = std::get_if<NamePatterns>(&typed); patterns && !choseInList)
            return filterList(patterns->patterns);
        if (const auto *names = std::get_if<TypedNames>(&typed))
            return acceptNames(names->names);
        QFileDialog::accept();
    }

private:
    bool filesChosenInList() const
    {
        const QFileSystemModel *model = listModel(*this);
        const auto views = findChildren<QAbstractItemView *>();
        return std::any_of(views.begin(), views.end(), [model](const QAbstractItemView *view) {
            return view->isVisible() && view->model() == model && view->selectionModel()->hasSelection();
        });
    }

    void filterList(const QStringList &patterns)
    {
        if (auto *model = listModel(*this))
            model->setNameFilters(patterns);
    }

    void acceptNames(const QStringList &names)
    {
        const QDir folder = directory();
        QStringList files;
        for (const QString &name : names) {
            const QString file = folder.absoluteFilePath(name);
            if (!QFileInfo(file).isFile()) {
                QMessageBox::warning(this, windowTitle(),
                                     QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                                     "correct file name was given.")
                                         .arg(name));
                return;
            }
            files << file;
        }
        m_typedFiles = files;
        QDialog::accept();
    }

    std::optional<QStringList> m_typedFiles;
};

// The save dialog, taking the name typed in its field as it stands. Qt's own dialog reads
// double quotes there as marks around several names, so `my "best" list` would save as
// "best"; a name holding a quote is taken here as Qt takes any other: in the folder shown,
// with the default suffix when it has no dot, after asking before it replaces a file.
class SaveFileDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    const std::optional<QString> &typedFile() const { return m_typedFile; }

    void accept() override
    {
        auto *field = findChild<QLineEdit *>(u"fileNameEdit"_s);
        const QString typed = field ? field->text() : QString();
        if (!typed.contains(u'"'))
            return QFileDialog::accept();
        QString file = directory().absoluteFilePath(typed);
        if (!defaultSuffix().isEmpty() && !QFileInfo(file).fileName().contains(u'.'))
            file += u'.' + defaultSuffix();
        const QFileInfo info(file);
        if (info.isDir()) {
            setDirectory(file);
            field->clear();
            return;
        }
        if (info.exists()
            && QMessageBox::warning(
                   this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
        m_typedFile = file;
        QDialog::accept();
    }

private:
    std::optional<QString> m_typedFile;
};

// The index of the filter chosen in `dialog`, which names it as its list shows it: without
// the patterns, when their details are hidden.
int chosenFilter(const QFileDialog &dialog, const QStringList &filters)
{
    const QString chosen = dialog.selectedNameFilter();
    const auto found = std::find_if(filters.begin(), filters.end(), [&chosen](const QString &filter) {
        return filter == chosen || filter.startsWith(chosen + u" ("_s);
    });
    return found == filters.end() ? -1 : int(found - filters.begin());
}

} // namespace

QStringList QtFileDialogs::openFiles(QWidget *parent, const OpenFilesRequest &request)
{
    OpenFilesDialog dialog(parent, request.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilter(request.filter);
    acceptTypedNamesOutsideFilter(dialog);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (dialog.typedFiles())
        return *dialog.typedFiles();
    // A desktop's own dialog hands over URLs holding the files' exact bytes; the paths Qt
    // makes of them would turn every byte that is not UTF-8 into U+FFFD.
    return LocalFilePaths(dialog.selectedUrls());
}

SaveFileChoice QtFileDialogs::saveFile(QWidget *parent, const SaveFileRequest &request)
{
    SaveFileDialog dialog(parent, request.title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(request.filters);
    const auto suffixOfChosenFilter = [&dialog, &request] {
        dialog.setDefaultSuffix(
            request.filterSuffixes.value(chosenFilter(dialog, request.filters), request.defaultSuffix));
    };
    if (request.filter > 0 && request.filter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filter));
    suffixOfChosenFilter();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixOfChosenFilter);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const int filter = chosenFilter(dialog, request.filters);
    if (dialog.typedFile())
        return {*dialog.typedFile(), filter};
    if (dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), filter};
}

QString QtFileDialogs::existingFolder(QWidget *parent, const QString &title)
{
    return LocalFilePath(QFileDialog::getExistingDirectoryUrl(parent, title, {}, QFileDialog::ShowDirsOnly))
        .value_or(QString());
}
