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
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/files/HostPath.h"
#include "platform/system/StandardError.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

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

// The program's own as learnt at the first notice of a run.
struct OwnIds {
    // The own files given, every file met in the own folders, and the files that links in them lead to.
    NoticeFileIds files;
    // The own folders given, every folder met in them, and the folders that links in them lead to:
    // whatever lies in one of these or below it is the program's.
    NoticeFileIds folders;
};

std::mutex noticeMutex;
std::vector<std::string> ownFiles;
// nullptr until the first notice of a run learns them.
std::shared_ptr<const OwnIds> learnt;
bool refusalTold = false;

constexpr const char* kWithoutProc = "the file checked cannot be opened again without /proc";

// Far more than a project holds (a few thousand files): a data\ that holds a whole disk is learnt
// only so far, and what lies beyond is still known by its folders above.
constexpr size_t kOwnEntriesLearnt = 1 << 15;
// Deeper than any name the system can open.
constexpr int kFolderLevels = 4096;

// Whether the folder open at `folder`, or a folder above it on the way to the root, is one of
// `folders`; nullopt when the way up cannot be followed. ".." is the folder above as the system has
// it, whatever links led down: a notice file reached through a link of the player's is judged by
// where it lies.
std::optional<bool> InOrBelow(int folder, const NoticeFileIds& folders) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return std::nullopt;
    std::optional<bool> in;
    int at = folder;
    for (int level = 0; level < kFolderLevels; ++level) {
        const NoticeFileId id = IdOf(st);
        if (folders.contains(id)) {
            in = true;
            break;
        }
        const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (at != folder) ::close(at);
        at = up;
        if (at < 0 || ::fstat(at, &st) != 0) break;
        // The root is its own folder above.
        if (IdOf(st) == id) {
            in = false;
            break;
        }
    }
    if (at >= 0 && at != folder) ::close(at);
    return in;
}

// The program's own files and folders as the system has them, learnt once: a notice then costs the
// way up from its folder, whatever the own folders hold or link to. The given names are followed
// (data\ linked to a project kept elsewhere); inside the own folders a link is not walked through (a
// link to /usr would take seconds, one to / the whole disk), but what it leads to is the program's, as
// the program reads and writes through it (a stage folder linked in): its folder, or its file, is
// learnt. A link up to a folder that holds it (a link round: "..", "/") adds nothing: all it reaches
// beyond the own folders is reached only by going round, and taking it would make every folder on
// the way the program's. Each file is known by its device and inode, so that another name (a hard
// link) finds it. What this leaves: a file inside a linked-to tree, or made after the first notice,
// reached by a name that does not pass through its folder (a hard link to it, a link inside that
// tree followed from elsewhere). The kernel's folders are not walked: nothing on them is written to.
OwnIds LearnOwnIds(const std::vector<std::string>& given) {
    OwnIds own;
    NoticeFileIds walked;
    std::vector<std::pair<fs::path, int>> folders;
    struct stat st {};
    for (const std::string& stored : given) {
        const fs::path host = ToHostPath(stored);
        if (host.empty() || ::stat(host.c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            own.files.insert(IdOf(st));
        } else if (own.folders.insert(IdOf(st)).second) {
            folders.emplace_back(host, 0);
        }
    }
    size_t entries = 0;
    while (!folders.empty() && entries < kOwnEntriesLearnt) {
        const auto [folder, flags] = std::move(folders.back());
        folders.pop_back();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
        if (fd < 0) continue;
        DIR* listing = ::fdopendir(fd);
        if (!listing) {
            ::close(fd);
            continue;
        }
        if (::fstat(fd, &st) == 0 && walked.insert(IdOf(st)).second && OnKernelFileSystem(fd, st).empty())
            while (const dirent* entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
                if (++entries > kOwnEntriesLearnt) break;
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                if (S_ISDIR(st.st_mode)) {
                    own.folders.insert(IdOf(st));
                    folders.emplace_back(folder / entry->d_name, O_NOFOLLOW);
                } else if (!S_ISLNK(st.st_mode)) {
                    own.files.insert(IdOf(st));
                } else if (::fstatat(fd, entry->d_name, &st, 0) == 0) {
                    if (!S_ISDIR(st.st_mode)) own.files.insert(IdOf(st));
                    else if (InOrBelow(fd, {IdOf(st)}) != true) own.folders.insert(IdOf(st));
                }
            }
        ::closedir(listing);
    }
    return own;
}

// The own ids of this run, learnt at the first notice that needs them.
std::shared_ptr<const OwnIds> LearntOwnIds() {
    std::lock_guard lock(noticeMutex);
    if (!learnt) learnt = std::make_shared<const OwnIds>(LearnOwnIds(ownFiles));
    return learnt;
}

// Why a notice may not go into the folder open at `folder` (`reason` when it lies in one of the
// program's own); empty when it may.
std::string InOwnFolder(int folder, const char* reason) {
    const std::optional<bool> in = InOrBelow(folder, LearntOwnIds()->folders);
    if (!in) return "its folders cannot be told";
    return *in ? reason : "";
}

// Why the file at `fd` is no file to write a notice into, as far as its kind tells; empty when it is
// a regular file on a file system of the player's.
std::string NotANoticeFile(int fd, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "a link, which is not followed";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return OnKernelFileSystem(fd, st);
}

// The file that `probe` holds (an O_PATH descriptor of a name in the folder open at `folder`), opened
// to append to. The probe keeps anything but a regular file of the player's from being opened at all
// (opening a device for writing may already act: a watchdog starts) and a FIFO from being waited on.
// The file opened is the probed one itself, through /proc's link to the descriptor: by its name
// again, whatever was given that name after the probe would be opened (a file of the player's, a
// save made meanwhile, a device). Without /proc the notice is refused rather than opened by name:
// a notice lost is said, a file written that nobody checked is not.
int OpenProbedNoticeFile(int folder, int probe, std::string& why, const std::function<void()>& probed) {
    struct stat st {};
    if (::fstat(probe, &st) != 0 || !(why = NotANoticeFile(probe, st)).empty()) return -1;
    const NoticeFileId checked = IdOf(st);
    if (!(why = InOwnFolder(folder, "one of the program's own files")).empty()) return -1;
    if (probed) probed();
    const std::string itself = "/proc/self/fd/" + std::to_string(probe);
    const int fd = ::open(itself.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) why = kWithoutProc;
        return -1;
    }
    // What is written through is checked again: a /proc that is not the kernel's opens anything.
    if (::fstat(fd, &st) == 0 && (why = NotANoticeFile(fd, st)).empty()) {
        if (IdOf(st) != checked) {
            why = kWithoutProc;
        } else if (LearntOwnIds()->files.contains(checked)) {
            why = "one of the program's own files";
        } else if (::fcntl(fd, F_SETFL, O_APPEND) == 0) {
            return fd;
        }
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
    if (!(why = InOwnFolder(folder, "in one of the program's own folders")).empty()) return -1;
    return ::openat(folder, leaf, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

}  // namespace

int OpenEditorNoticeFile(const std::string& name, std::string& why, const std::function<void()>& probed) {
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
        fd = OpenProbedNoticeFile(folder, probe, why, probed);
        ::close(probe);
    } else if (errno == ENOENT) {
        fd = CreateNoticeFile(folder, leaf.c_str(), why);
    }
    ::close(folder);
    return fd;
}

void KeepEditorNoticesOff(std::vector<std::string> files) {
    std::lock_guard lock(noticeMutex);
    ownFiles = std::move(files);
    learnt.reset();
    refusalTold = false;
}

int SendEditorNotice(unsigned dwData, int value) {
    const char* name = std::getenv(EDITOR_NOTICE_VARIABLE);
    if (!name || !*name) return 0;
    std::string why;
    const int fd = OpenEditorNoticeFile(name, why);
    if (fd < 0) {
        std::lock_guard lock(noticeMutex);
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
