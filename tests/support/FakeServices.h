#pragma once
// Stand-ins for the platform services, so windows can be driven without a person.

#include "DesktopShell.h"
#include "FakeAudioDevice.h"
#include "FileDialogs.h"
#include "Services.h"

#include <QList>
#include <QUrl>

#include <deque>
#include <functional>

class FakeFileDialogs final : public FileDialogs
{
public:
    // Answers given in turn; an empty answer is a cancel.
    std::deque<QStringList> openAnswers;
    std::deque<SaveFileChoice> saveAnswers;
    std::deque<QString> folderAnswers;
    QList<OpenFilesRequest> openRequests;
    QList<SaveFileRequest> saveRequests;
    QStringList folderTitles;
    QList<QWidget *> folderParents;

    QStringList openFiles(QWidget *, const OpenFilesRequest &request) override
    {
        openRequests << request;
        return take(openAnswers);
    }
    SaveFileChoice saveFile(QWidget *, const SaveFileRequest &request) override
    {
        saveRequests << request;
        return take(saveAnswers);
    }
    QString existingFolder(QWidget *parent, const QString &title) override
    {
        folderTitles << title;
        folderParents << parent;
        return take(folderAnswers);
    }

private:
    template<typename T>
    static T take(std::deque<T> &answers)
    {
        if (answers.empty())
            return T();
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class FakeDesktopShell final : public DesktopShell
{
public:
    QList<QUrl> opened;
    bool answer = true;
    std::function<void()> whileOpening; // runs while a request is being made
    bool open(const QUrl &url) override
    {
        opened << url;
        if (whileOpening)
            whileOpening();
        return answer;
    }
};

// The services with fakes for everything a test may touch.
struct FakeServices
{
    FakeFileDialogs dialogs;
    FakeDesktopShell shell;
    FakeAudioDevice audio;
    Services services() { return Services{&dialogs, &shell, &audio, nullptr}; }
};

#include "Forms.h"
#include "WavFixture.h"

// The six windows created over fake services, with a folder for song files;
// everything goes again when the fixture does.
class FormsFixture
{
public:
    FormsFixture() { CreateForms(fakes.services()); }
    ~FormsFixture() { DestroyForms(); }
    FormsFixture(const FormsFixture &) = delete;
    FormsFixture &operator=(const FormsFixture &) = delete;

    FakeServices fakes;
    WavFolder folder;
};
