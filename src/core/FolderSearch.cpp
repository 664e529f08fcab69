#include "FolderSearch.h"

#include "PathCodec.h"
#include "SongFile.h"
#include "SongList.h"
#include "Unit6.h"

#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

using namespace Qt::StringLiterals;

namespace {

// Views of the running system rather than folders of files. /proc alone leads through
// its links to songs under paths that vanish with a process, and /sys is endless.
bool isKernelFileSystemType(decltype(statfs::f_type) type)
{
    constexpr decltype(type) ConfigFsMagic = 0x62656570;
    constexpr decltype(type) FuseCtlMagic = 0x65735543;
    constexpr decltype(type) MqueueMagic = 0x19800202;
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case ConfigFsMagic:
    case FuseCtlMagic:
    case MqueueMagic:
    case HUGETLBFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
    case NSFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// The device of the file system mounted on /dev, if any. devtmpfs gives the type number
// of tmpfs, where songs may well live, so it is known by where it is mounted.
std::optional<dev_t> deviceFileSystem()
{
    struct stat dev
    { };
    struct stat root
    { };
    if (::stat("/dev", &dev) != 0 || ::stat("/", &root) != 0 || dev.st_dev == root.st_dev)
        return std::nullopt;
    return dev.st_dev;
}

struct FolderCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

bool IsWavFileName(QByteArrayView name)
{
    // Upper-casing maps nothing but w, a and v onto W, A and V in any locale, and no
    // multibyte character holds those bytes or a dot, so the last four bytes decide.
    return name.size() >= 4 && name.last(4).compare(".WAV", Qt::CaseInsensitive) == 0;
}

// The open folders of the walk, innermost last: depth first without recursion, so a
// deep tree cannot exhaust the stack. One buffer holds the path of the current entry.
class FolderSearch::Walk final
{
public:
    explicit Walk(QByteArray root)
        : m_path(std::move(root))
    {
    }

    // Where the walk stands: the root, then the last entry next() gave.
    const QByteArray &path() const { return m_path; }
    // The open folder of the last entry next() gave: its name is looked up there alone,
    // not component by component from the root again.
    int folder() const { return m_open.empty() ? AT_FDCWD : ::dirfd(m_open.back().dir.get()); }

    // Starts listing the folder at path(), `name` in folder(); false when it cannot be listed.
    bool enter(const char *name)
    {
        const int fd = ::openat(folder(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        // The root "/" is the one folder whose path ends in "/".
        const qsizetype length = m_path.endsWith('/') ? m_path.size() - 1 : m_path.size();
        m_open.push_back({std::unique_ptr<DIR, FolderCloser>(dir), length});
        return true;
    }

    // The next entry of the innermost folder that still has one; null at the end.
    const dirent *next()
    {
        while (!m_open.empty()) {
            OpenFolder &folder = m_open.back();
            while (const dirent *entry = ::readdir(folder.dir.get())) {
                if (isDotOrDotDot(entry->d_name))
                    continue;
                m_path.truncate(folder.pathLength);
                m_path += '/';
                m_path += entry->d_name;
                return entry;
            }
            m_open.pop_back();
        }
        return nullptr;
    }

private:
    struct OpenFolder
    {
        std::unique_ptr<DIR, FolderCloser> dir;
        qsizetype pathLength;
    };

    QByteArray m_path;
    std::vector<OpenFolder> m_open;
};

FolderSearch::FolderSearch(SongList &list, Progress progress)
    : m_list(list)
    , m_progress(std::move(progress))
{
}

bool FolderSearch::run(const QString &folder)
{
    Walk walk(EncodePath(folder));
    struct stat status
    { };
    if (::stat(walk.path().constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && firstVisit(status, walk.path().constData()))
        walk.enter(walk.path().constData());
    int foundIn = -1;
    while (const dirent *entry = walk.next()) {
        const char *path = walk.path().constData();
        const int at = walk.folder();
        // The songs of one folder join the list together: one insert for the view to take in.
        if (at != std::exchange(foundIn, at))
            appendFound();
        bool regular = entry->d_type == DT_REG;
        // Only links and file systems that give no type cost a stat; a folder needs one
        // for the loop guard anyway. FIFOs, devices and sockets are never touched.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            if (::fstatat(at, entry->d_name, &status, 0) != 0)
                status.st_mode = 0;
            regular = S_ISREG(status.st_mode);
            // A folder is searched whatever its name; a link to one is followed.
            if (S_ISDIR(status.st_mode) && firstVisit(status, path))
                walk.enter(entry->d_name);
        }
        if (regular && IsWavFileName(entry->d_name))
            probe(at, entry->d_name, path);
        if (m_progress && !m_progress(m_counts)) {
            appendFound();
            return false;
        }
    }
    appendFound();
    return true;
}

bool FolderSearch::firstVisit(const struct stat &status, const char *path)
{
    if (isKernelFileSystem(status.st_dev, path))
        return false;
    const FolderId id{quint64(status.st_dev), quint64(status.st_ino)};
    if (m_visited.contains(id))
        return false;
    m_visited.insert(id);
    ++m_counts.folders;
    return true;
}

bool FolderSearch::isKernelFileSystem(dev_t device, const char *path)
{
    const auto known = m_kernelDevices.constFind(device);
    if (known != m_kernelDevices.cend())
        return *known;
    struct statfs fileSystem
    { };
    const bool kernel = ::statfs(path, &fileSystem) == 0
                        && (isKernelFileSystemType(fileSystem.f_type) || deviceFileSystem() == device);
    m_kernelDevices.insert(device, kernel);
    return kernel;
}

void FolderSearch::probe(int folder, const char *name, const char *path)
{
    if (auto song = ProbeSongItem(SongFile(name, folder), DecodePath(path))) {
        m_found.push_back(std::move(*song));
        ++m_counts.songs;
    }
}

void FolderSearch::appendFound()
{
    m_list.insertBlock(m_list.count(), std::exchange(m_found, {}));
}

std::optional<QString> ChosenSearchFolder(const QString &path)
{
    if (path == u"/"_s)
        return path;
    if (path.size() < 2)
        return std::nullopt;
    return path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}
