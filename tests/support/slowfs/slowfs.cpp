// A read-only file system that shows a folder as it is, but answers the first read of each
// file's data past a given offset only after a delay, as a disk does that has to spin up:
//     slowfs <folder> <mount point> <delay ms> <offset>
// It runs in the foreground; SIGTERM unmounts it and ends it.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_folder;
long g_delayMs = 0;
long long g_offset = 0;
std::mutex g_mutex;
std::set<std::string> g_delayed; // the files whose one slow read has been made

std::string Backing(const char *path)
{
    return g_folder + path;
}

int GetAttributes(const char *path, struct stat *status, fuse_file_info *)
{
    return ::lstat(Backing(path).c_str(), status) == 0 ? 0 : -errno;
}

int ReadFolder(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    DIR *folder = ::opendir(Backing(path).c_str());
    if (!folder)
        return -errno;
    while (const dirent *entry = ::readdir(folder))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(folder);
    return 0;
}

int Open(const char *path, fuse_file_info *info)
{
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(Backing(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    info->direct_io = 1; // every read reaches us at the offset asked, past the page cache
    return 0;
}

int Read(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    if (offset + (long long)size > g_offset) {
        bool first = false;
        {
            const std::lock_guard lock(g_mutex);
            first = g_delayed.insert(path).second;
        }
        if (first)
            std::this_thread::sleep_for(std::chrono::milliseconds(g_delayMs));
    }
    const ssize_t n = ::pread(int(info->fh), buffer, size, offset);
    return n >= 0 ? int(n) : -errno;
}

int Release(const char *, fuse_file_info *info)
{
    ::close(int(info->fh));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    g_folder = argv[1];
    g_delayMs = std::atol(argv[3]);
    g_offset = std::atoll(argv[4]);
    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    char *arguments[] = {argv[0], const_cast<char *>("-f"), const_cast<char *>("-o"), const_cast<char *>("ro"),
                         argv[2]};
    return fuse_main(5, arguments, &operations, nullptr);
}
