#include "platform/ProcessProbe.h"

#include <signal.h>

#include <cerrno>
#include <filesystem>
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

}  // namespace

bool MayRunThisProgram(pid_t pid) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const std::string mine = ProgramOf("self");
    const std::string theirs = ProgramOf(std::to_string(pid));
    return mine.empty() || theirs.empty() || mine == theirs;
}

}  // namespace platform
