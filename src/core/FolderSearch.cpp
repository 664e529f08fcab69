#include "FolderSearch.h"

#include "Unit6.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

bool IsWavFileName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = name.mid(dot);
    // Upper-casing never drops a character and no character turns into two of
    // "WAV", so only four-character extensions can match.
    if (extension.size() != 4)
        return false;
    return QLocale().toUpper(extension.toString()) == u".WAV"_s;
}

// The open folders of the walk, innermost last: depth first without recursion, so a
// deep tree cannot exhaust the stack.
class FolderSearch::Walk final
{
public:
    void enter(const QString &folder)
    {
        constexpr auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        m_open.push_back(std::make_unique<QDirIterator>(folder, everything));
    }

    // The next entry of the innermost folder that still has one; false at the end.
    bool next(QString &path, QFileInfo &info)
    {
        while (!m_open.empty()) {
            QDirIterator &folder = *m_open.back();
            if (folder.hasNext()) {
                path = folder.next();
                info = folder.fileInfo();
                return true;
            }
            m_open.pop_back();
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<QDirIterator>> m_open;
};

FolderSearch::FolderSearch(SongList &list, Progress progress)
    : m_list(list)
    , m_progress(std::move(progress))
{
}

bool FolderSearch::run(const QString &folder)
{
    Walk walk;
    if (firstVisit(folder))
        walk.enter(folder);
    QString path;
    QFileInfo info;
    while (walk.next(path, info)) {
        // A folder is searched whatever its name; a link to one is followed.
        if (info.isDir()) {
            if (firstVisit(path))
                walk.enter(path);
        } else if (IsWavFileName(info.fileName())) {
            probe(path);
        }
        if (m_progress && !m_progress(m_counts))
            return false;
    }
    return true;
}

bool FolderSearch::firstVisit(const QString &folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false; // gone or unreachable: it adds nothing
    const FolderId id{quint64(status.st_dev), quint64(status.st_ino)};
    if (m_visited.contains(id))
        return false;
    m_visited.insert(id);
    ++m_counts.folders;
    return true;
}

void FolderSearch::probe(const QString &path)
{
    if (InsertSongItem(m_list, std::nullopt, path))
        ++m_counts.songs;
}

std::optional<QString> ChosenSearchFolder(const QString &path)
{
    if (path == u"/"_s)
        return path;
    if (path.size() < 2)
        return std::nullopt;
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}
