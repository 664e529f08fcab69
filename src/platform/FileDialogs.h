#pragma once
// The modal file dialogs, behind an interface so tests can answer them.

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

struct OpenFilesRequest
{
    QString title;
    QString fileName; // initial text of the file name field
    QString filter;   // "Description (*.ext)"
};

struct SaveFileRequest
{
    QString title;
    QString fileName;
    QStringList filters;
    QString defaultSuffix; // added to a name typed without one
    // The suffix added instead while the filter of that index is chosen.
    QMap<int, QString> filterSuffixes;
    int filter = 0; // the index of the filter chosen at first
};

struct SaveFileChoice
{
    QString fileName; // empty when the user cancels
    int filter = 0;   // the index of the filter chosen
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // Empty when the user cancels.
    virtual QStringList openFiles(QWidget *parent, const OpenFilesRequest &request) = 0;
    // The name is the one typed or chosen, as it stands.
    virtual SaveFileChoice saveFile(QWidget *parent, const SaveFileRequest &request) = 0;
    virtual QString existingFolder(QWidget *parent, const QString &title) = 0;
};

class QtFileDialogs final : public FileDialogs
{
public:
    QStringList openFiles(QWidget *parent, const OpenFilesRequest &request) override;
    SaveFileChoice saveFile(QWidget *parent, const SaveFileRequest &request) override;
    QString existingFolder(QWidget *parent, const QString &title) override;
};
