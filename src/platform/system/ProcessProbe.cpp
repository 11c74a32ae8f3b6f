#include "platform/system/ProcessProbe.h"

#include <signal.h>

#include <cerrno>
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

// The kernel's flag of a process that has begun to exit (PF_EXITING in /proc/<pid>/stat's flags).
constexpr unsigned long kExitingFlag = 0x4;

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

}  // namespace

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
