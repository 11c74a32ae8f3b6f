#include "platform/instance/ProcessProbe.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/instance/ProcessStat.h"

namespace platform {
namespace {

// The program file of a process, by its path and by the file itself: a copy started under another
// name of the same file (a hard link) runs this program as much as one started under this name, and
// one whose file was rebuilt under it (the path then ends in " (deleted)", the file is the old one)
// runs it too.
struct ProgramFile {
    std::string path;  // empty when the system does not say (another user's process, no /proc)
    bool stated = false;
    dev_t device = 0;
    ino_t inode = 0;
};

ProgramFile ProgramOf(const std::string& process) {
    ProgramFile program;
    const std::string exe = "/proc/" + process + "/exe";
    std::error_code ec;
    program.path = std::filesystem::read_symlink(exe, ec).string();
    if (ec) return {};
    constexpr std::string_view kDeleted = " (deleted)";
    if (program.path.size() > kDeleted.size() && program.path.ends_with(kDeleted))
        program.path.resize(program.path.size() - kDeleted.size());
    struct stat st {};
    if (::stat(exe.c_str(), &st) == 0) {
        program.stated = true;
        program.device = st.st_dev;
        program.inode = st.st_ino;
    }
    return program;
}

bool SameProgram(const ProgramFile& a, const ProgramFile& b) {
    if (a.path.empty() || b.path.empty()) return false;
    return a.path == b.path || (a.stated && b.stated && a.device == b.device && a.inode == b.inode);
}

// The kernel's flags of a process that has begun to exit and of a kernel thread (PF_EXITING and
// PF_KTHREAD in /proc/<pid>/stat's flags).
constexpr unsigned long kExitingFlag = 0x4;
constexpr unsigned long kKernelThreadFlag = 0x200000;

// A zombie, or one that is being reaped.
bool ZombieOrDead(const ProcessStat& stat) { return stat.state == 'Z' || stat.state == 'X' || stat.state == 'x'; }

// Whether SIGKILL waits to be taken by the process (the pending sets of /proc/<pid>/status).
bool KillPending(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    const unsigned long long kill = 1ull << (SIGKILL - 1);
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
        if (std::strtoull(line.c_str() + 7, nullptr, 16) & kill) return true;
    }
    return false;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number, base);
    return error == std::errc() && at == end;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    for (size_t at = 0;;) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return words;
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// Whether one of the process's own descriptors is the file `file` and carries an exclusive flock on
// it: the lock lines of /proc/<pid>/fdinfo, which a process shows only to whom may look into it.
bool CarriesFlock(pid_t pid, const struct stat& file) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", ec)) {
        // Through the descriptor's link, stat gives what fstat gave this process on its own
        // descriptor: the file system's device as stat tells it (one per btrfs subvolume), and the inode.
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_dev != file.st_dev || st.st_ino != file.st_ino) continue;
        std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
        for (std::string line; std::getline(info, line);) {
            if (!line.starts_with("lock:")) continue;
            const auto lock = ParseLockListEntry(std::string_view(line).substr(5));
            if (lock && lock->IsHeldExclusiveFlock() && lock->inode == file.st_ino) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<LockListEntry> ParseLockListEntry(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    size_t at = 0;
    // The entry's number, "3:".
    unsigned long long number = 0;
    if (words.empty() || !words[0].ends_with(':') || !ParseNumber(words[0].substr(0, words[0].size() - 1), number))
        return std::nullopt;
    ++at;
    LockListEntry entry;
    if (at < words.size() && words[at] == "->") {
        entry.waiting = true;
        ++at;
    }
    // The kind, how it binds (ADVISORY; a lease's state), the access, the process and the file.
    if (words.size() < at + 5) return std::nullopt;
    const std::string_view kind = words[at];
    entry.kind = kind == "FLOCK"    ? LockListEntry::Kind::Flock
                 : kind == "POSIX"  ? LockListEntry::Kind::Posix
                 : kind == "OFDLCK" ? LockListEntry::Kind::OpenFile
                                    : LockListEntry::Kind::Other;
    const std::string_view access = words[at + 2];
    if (access != "WRITE" && access != "READ" && access != "UNLCK") return std::nullopt;
    entry.exclusive = access == "WRITE";
    long pid = 0;
    if (!ParseNumber(words[at + 3], pid)) return std::nullopt;
    entry.pid = static_cast<pid_t>(pid);
    // "major:minor:inode"; a lock on no file shows "<none>:0".
    const std::string_view file = words[at + 4];
    const size_t first = file.find(':');
    const size_t second = first == std::string_view::npos ? first : file.find(':', first + 1);
    if (second == std::string_view::npos || !ParseNumber(file.substr(0, first), entry.major, 16) ||
        !ParseNumber(file.substr(first + 1, second - first - 1), entry.minor, 16) ||
        !ParseNumber(file.substr(second + 1), entry.inode))
        return std::nullopt;
    return entry;
}

// The kernel names the file in its lock lists by its file system's superblock: not the device that
// stat gives on btrfs (one per subvolume) or on an overlay (the layer's, or one of its own), and
// not one that tells btrfs subvolumes apart (a snapshot keeps every inode number, so two run folders
// can have lock files of one device and inode in the list). The list only proposes the processes
// with an exclusive flock on an inode of this number; the process's own descriptor, stated through
// /proc as this process states its own, shows it to be this file, and its own lock lines show that
// it holds the lock.
pid_t LockHolder(int fd) {
    struct stat file {};
    if (fd < 0 || ::fstat(fd, &file) != 0) return 0;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        const auto lock = ParseLockListEntry(line);
        if (lock && lock->IsHeldExclusiveFlock() && lock->inode == file.st_ino && CarriesFlock(lock->pid, file))
            return lock->pid;
    }
    return 0;
}

bool IsCopyHoldingLock(pid_t pid, int fd) {
    if (pid <= 1 || pid == ::getpid()) return false;
    const auto stat = ReadProcessStat(pid);
    if (!stat) return false;
    // A zombie holds no files any more; a kernel thread runs no program.
    if (ZombieOrDead(*stat) || (stat->flags & kKernelThreadFlag) != 0) return false;
    if (!SameProgram(ProgramOf(std::to_string(pid)), ProgramOf("self"))) return false;
    struct stat file {};
    return fd >= 0 && ::fstat(fd, &file) == 0 && CarriesFlock(pid, file);
}

bool IsProcessEnding(pid_t pid) {
    if (pid <= 0) return false;
    const auto stat = ReadProcessStat(pid);
    if (!stat) return false;
    return ZombieOrDead(*stat) || (stat->flags & kExitingFlag) != 0 || KillPending(pid);
}

bool ProcIsOwnNamespace() {
    // /proc/self names this process by its id in /proc's namespace, and names none where that
    // namespace does not hold this process.
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self", ec).string();
    if (ec || self != std::to_string(::getpid())) return false;
    // The two ids may be alike by chance. NSpid lists the process's ids from /proc's namespace down
    // to its own: one id only where they are the same namespace.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("NSpid:")) return Words(std::string_view(line).substr(6)).size() == 1;
    // A kernel before 4.1 tells no more; it has no pidfds either.
    return true;
}

bool MayRunThisProgram(pid_t pid) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const ProgramFile mine = ProgramOf("self");
    const ProgramFile theirs = ProgramOf(std::to_string(pid));
    return mine.path.empty() || theirs.path.empty() || SameProgram(mine, theirs);
}

}  // namespace platform
