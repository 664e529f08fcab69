#pragma once
// The search of a folder tree for WAV files, appending every accepted song to a list.

#include "SongItem.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

class SongList;
struct stat;

// Whether a file name carries the WAV extension: the part from the last dot on,
// upper-cased in the user's locale, is ".WAV". Decided from the name's bytes, whatever
// their encoding.
bool IsWavFileName(QByteArrayView name);

struct FolderSearchProgress
{
    qint64 folders = 0; // folders entered so far
    qint64 songs = 0;   // songs found so far
};

class FolderSearch final
{
public:
    // Asked after every folder entry; false ends the search where it stands.
    using Progress = std::function<bool(const FolderSearchProgress &)>;

    FolderSearch(SongList &list, Progress progress = {});

    // Searches `folder` depth first in the file system's own listing order, hidden
    // entries included, following links to folders but entering each folder once and
    // none of the kernel's pseudo file systems (/proc, /sys and the like). Only regular
    // files are probed. The found songs are appended, a folder's songs at a time, and
    // stay; false when the progress call ended it.
    bool run(const QString &folder);

    const FolderSearchProgress &progress() const { return m_counts; }

private:
    class Walk;
    using FolderId = std::pair<quint64, quint64>; // device, inode

    bool firstVisit(const struct stat &status, const char *path);
    bool isKernelFileSystem(dev_t device, const char *path);
    void probe(int folder, const char *name, const char *path);
    void appendFound();

    SongList &m_list;
    Progress m_progress;
    FolderSearchProgress m_counts;
    std::vector<SongItem> m_found; // in the current folder, not yet appended
    QSet<FolderId> m_visited;
    QHash<dev_t, bool> m_kernelDevices; // each device's file system type, asked once
};

// The folder to search for a path a folder dialog gave: none for no path, otherwise
// the path with one trailing "/" removed. The root "/" stays itself.
std::optional<QString> ChosenSearchFolder(const QString &path);
