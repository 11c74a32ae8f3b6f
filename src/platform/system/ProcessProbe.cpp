#include "platform/system/ProcessProbe.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace platform {
namespace {

// The program file of a process; empty when the system does not say (another user's process, no
// /proc). A file replaced or removed since the process started is named with this suffix.
std::string ProgramOf(const std::string& process) {
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/" + process + "/exe", ec).string();
    if (ec) return {};
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return path;
}

// The kernel's flags of a process that has begun to exit and of a kernel thread (PF_EXITING and
// PF_KTHREAD in /proc/<pid>/stat's flags).
constexpr unsigned long kExitingFlag = 0x4;
constexpr unsigned long kKernelThreadFlag = 0x200000;

// The state letter and the flags of /proc/<pid>/stat; false when the process is not there.
bool ReadStat(pid_t pid, char& state, unsigned long& flags) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text)) return false;
    // The command name in parentheses may hold anything, spaces and parentheses too.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 1));
    long ppid = 0, group = 0, session = 0, tty = 0, foreground = 0;
    return static_cast<bool>(fields >> state >> ppid >> group >> session >> tty >> foreground >> flags);
}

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

// The file open at `fd` as the kernel's lock lists name it: device (major:minor, in hexadecimal) and
// inode, "fe:00:10955109"; empty when the descriptor tells nothing.
std::string LockListName(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    char name[64];
    std::snprintf(name, sizeof name, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return name;
}

// One entry of a kernel lock list ("1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"): the id of the
// process that took it when it is a held exclusive flock on `file`; 0 for any other lock and for a
// process that waits for one ("1: -> FLOCK ...").
pid_t ExclusiveFlockOn(const std::string& entry, const std::string& file) {
    std::istringstream fields(entry);
    std::string number, kind, mode, access, on;
    long pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> on)) return 0;
    if (kind != "FLOCK" || access != "WRITE" || on != file || pid <= 0) return 0;
    return static_cast<pid_t>(pid);
}

// Whether one of the process's own descriptors carries the exclusive flock on `file`: the lock lines
// of /proc/<pid>/fdinfo, which a process shows only to whom may look into it.
bool CarriesFlock(pid_t pid, const std::string& file) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fdinfo", ec)) {
        std::ifstream info(entry.path());
        for (std::string line; std::getline(info, line);) {
            if (line.starts_with("lock:") && ExclusiveFlockOn(line.substr(5), file) != 0) return true;
        }
    }
    return false;
}

}  // namespace

pid_t LockHolder(int fd) {
    const std::string file = LockListName(fd);
    if (file.empty()) return 0;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (const pid_t pid = ExclusiveFlockOn(line, file)) return pid;
    return 0;
}

bool IsCopyHoldingLock(pid_t pid, int fd) {
    if (pid <= 1 || pid == ::getpid()) return false;
    char state = 0;
    unsigned long flags = 0;
    if (!ReadStat(pid, state, flags)) return false;
    // A zombie holds no files any more; a kernel thread runs no program.
    if (state == 'Z' || state == 'X' || state == 'x' || (flags & kKernelThreadFlag) != 0) return false;
    const std::string mine = ProgramOf("self");
    if (mine.empty() || ProgramOf(std::to_string(pid)) != mine) return false;
    const std::string file = LockListName(fd);
    return !file.empty() && CarriesFlock(pid, file);
}

bool IsProcessEnding(pid_t pid) {
    if (pid <= 0) return false;
    char state = 0;
    unsigned long flags = 0;
    if (!ReadStat(pid, state, flags)) return false;
    return state == 'Z' || state == 'X' || state == 'x' || (flags & kExitingFlag) != 0 || KillPending(pid);
}

bool MayRunThisProgram(pid_t pid) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const std::string mine = ProgramOf("self");
    const std::string theirs = ProgramOf(std::to_string(pid));
    return mine.empty() || theirs.empty() || mine == theirs;
}

}  // namespace platform
