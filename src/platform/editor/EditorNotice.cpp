#include "platform/editor/EditorNotice.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/files/HostPath.h"
#include "platform/system/StandardError.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::mutex noticeMutex;
std::vector<std::string> ownFiles;
bool refusalTold = false;

// A file as the system knows it, whatever names reach it.
struct NoticeFileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const NoticeFileId&) const = default;
};
struct NoticeFileIdHash {
    size_t operator()(const NoticeFileId& id) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(id.dev) << 32) ^ static_cast<uint64_t>(id.ino));
    }
};
using NoticeFileIds = std::unordered_set<NoticeFileId, NoticeFileIdHash>;

NoticeFileId IdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// File systems whose files look regular but are the kernel's switches and state: a write there
// renames the process (/proc/self/comm), changes a setting of the machine or a cgroup's limits.
// configfs, fusectl and mqueue have no name in the kernel's header.
constexpr struct {
    unsigned long magic;
    const char* name;
} kKernelFileSystems[] = {
    {PROC_SUPER_MAGIC, "proc"},       {SYSFS_MAGIC, "sysfs"},           {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"}, {DEBUGFS_MAGIC, "debugfs"},       {TRACEFS_MAGIC, "tracefs"},
    {SECURITYFS_MAGIC, "securityfs"}, {0x62656570, "configfs"},         {PSTOREFS_MAGIC, "pstore"},
    {BPF_FS_MAGIC, "bpf"},            {DEVPTS_SUPER_MAGIC, "devpts"},   {EFIVARFS_MAGIC, "efivarfs"},
    {SELINUX_MAGIC, "selinuxfs"},     {SMACK_MAGIC, "smackfs"},         {RDTGROUP_SUPER_MAGIC, "resctrl"},
    {BINFMTFS_MAGIC, "binfmt_misc"},  {NSFS_MAGIC, "nsfs"},             {0x65735543, "fusectl"},
    {0x19800202, "mqueue"},
};

// Why the file or folder open at `fd` (`st` its fstat) lies on a file system of the kernel rather
// than on a disk; empty when it does not.
std::string OnKernelFileSystem(int fd, const struct stat& st) {
    struct statfs fileSystem {};
    if (::fstatfs(fd, &fileSystem) != 0) return "its file system cannot be told";
    for (const auto& kernel : kKernelFileSystems)
        if (static_cast<unsigned long>(fileSystem.f_type) == kernel.magic)
            return std::string("on a file system of the kernel (") + kernel.name + ")";
    // /dev's devtmpfs says it is a tmpfs, as /tmp and /dev/shm do, which hold files of the player's: its
    // type cannot tell it. Every mount of devtmpfs is one file system with one device number, and in a
    // container /dev is a tmpfs of its own, so /dev's device number names it wherever it is mounted;
    // /dev/shm and /dev/pts are file systems of their own with numbers of their own. A /dev that is a
    // plain folder of the root's file system holds nothing but device nodes, which are no regular files.
    struct stat dev {}, root {};
    if (::stat("/dev", &dev) == 0 && ::stat("/", &root) == 0 && dev.st_dev != root.st_dev && st.st_dev == dev.st_dev)
        return "on a file system of the kernel (/dev)";
    return {};
}

// Every file and folder of the program's own as the system has them: a link among them or in their
// folders is followed, since the program reads and writes through it (a project kept elsewhere and
// linked as data\, a stage folder linked in), and each is known by its device and inode, so that any
// other name (a hard link) finds it. A folder is walked once, however many links lead to it, so a link
// round to a folder above ends; the kernel's folders are not walked: nothing on them is written to.
NoticeFileIds OwnFileIds() {
    NoticeFileIds own;
    std::vector<fs::path> folders;
    auto add = [&](const fs::path& path, const struct stat& st) {
        if (own.insert(IdOf(st)).second && S_ISDIR(st.st_mode)) folders.push_back(path);
    };
    struct stat st {};
    for (const std::string& stored : ownFiles) {
        const fs::path host = ToHostPath(stored);
        if (!host.empty() && ::stat(host.c_str(), &st) == 0) add(host, st);
    }
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        DIR* listing = ::fdopendir(fd);
        if (!listing) {
            ::close(fd);
            continue;
        }
        if (::fstat(fd, &st) == 0 && OnKernelFileSystem(fd, st).empty())
            while (const dirent* entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
                if (::fstatat(fd, entry->d_name, &st, 0) == 0) add(folder / entry->d_name, st);
            }
        ::closedir(listing);
    }
    return own;
}

// Why the file at `fd` is no file to write a notice into, as far as its kind tells; empty when it is
// a regular file on a file system of the player's.
std::string NotANoticeFile(int fd, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "a link, which is not followed";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return OnKernelFileSystem(fd, st);
}

// The file `leaf` of the folder open at `folder`, which is there (`probe` an O_PATH descriptor of it),
// opened to append to. What is checked is the descriptor written through: the name may have been
// given to another file after the probe. The probe only keeps anything but a regular file of the player's
// from being opened at all (opening a device for writing may already act: a watchdog starts) and a
// FIFO from being waited on.
int OpenExistingNoticeFile(int folder, const char* leaf, int probe, std::string& why) {
    struct stat st {};
    if (::fstat(probe, &st) != 0 || !(why = NotANoticeFile(probe, st)).empty()) return -1;
    const int fd = ::openat(folder, leaf, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) == 0 && (why = NotANoticeFile(fd, st)).empty()) {
        if (!OwnFileIds().contains(IdOf(st)) && ::fcntl(fd, F_SETFL, O_APPEND) == 0) return fd;
        why = "one of the program's own files";
    }
    ::close(fd);
    return -1;
}

// A new file `leaf` made in the folder open at `folder`, decided by the folder before it is made, so
// that a refused name leaves nothing behind. It is made in the very folder that was checked (through
// its descriptor, whatever its name leads to by then) and only as a new file (O_EXCL: never through a
// file, link or FIFO that took the name meanwhile; that notice is then not written, and the next one
// decides again). What is not ruled out is the checked folder itself being moved into one of the
// program's own between the check and the making.
int CreateNoticeFile(int folder, const char* leaf, std::string& why) {
    struct stat st {};
    if (::fstat(folder, &st) != 0 || !(why = OnKernelFileSystem(folder, st)).empty()) return -1;
    if (OwnFileIds().contains(IdOf(st))) {
        why = "in one of the program's own folders";
        return -1;
    }
    return ::openat(folder, leaf, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

// The notice file opened to append to; -1 when it cannot be, with `why` set when it was refused.
int OpenNoticeFile(const std::string& name, std::string& why) {
    // The folder is taken as it is, links and all; only a link at the name itself is not followed.
    const size_t slash = name.rfind('/');
    std::string folderName = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (leaf.empty()) {
        folderName = name;
        leaf = ".";
    }
    const int folder = ::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    int fd = -1;
    const int probe = ::openat(folder, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (probe >= 0) {
        fd = OpenExistingNoticeFile(folder, leaf.c_str(), probe, why);
        ::close(probe);
    } else if (errno == ENOENT) {
        fd = CreateNoticeFile(folder, leaf.c_str(), why);
    }
    ::close(folder);
    return fd;
}

}  // namespace

void KeepEditorNoticesOff(std::vector<std::string> files) {
    std::lock_guard lock(noticeMutex);
    ownFiles = std::move(files);
    refusalTold = false;
}

int SendEditorNotice(unsigned dwData, int value) {
    const char* name = std::getenv(EDITOR_NOTICE_VARIABLE);
    if (!name || !*name) return 0;
    std::lock_guard lock(noticeMutex);
    std::string why;
    const int fd = OpenNoticeFile(name, why);
    if (fd < 0) {
        if (!why.empty() && !std::exchange(refusalTold, true))
            WriteStderrLine(std::string(EDITOR_NOTICE_VARIABLE) + "=" + name + " refused: " + why);
        return 0;
    }
    char line[48];
    const int length = std::snprintf(line, sizeof line, "notice %u %d\n", dwData, value);
    const bool written = ::write(fd, line, static_cast<size_t>(length)) == length;
    return ::close(fd) == 0 && written ? 1 : 0;
}

}  // namespace platform
