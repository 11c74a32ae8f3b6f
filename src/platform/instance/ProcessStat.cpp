#include "platform/instance/ProcessStat.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

std::optional<ProcessStat> ParseProcessStat(std::string_view line) {
    // The command name in parentheses (the 2nd field) may hold anything, spaces and parentheses too:
    // the fields that follow begin after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::istringstream fields{std::string(line.substr(close + 1))};
    ProcessStat stat;
    long long skipped = 0;
    if (!(fields >> stat.state)) return std::nullopt;
    // The parent, the process group, the session, the terminal and its foreground group.
    for (int number = 4; number <= 8; ++number)
        if (!(fields >> skipped)) return std::nullopt;
    if (!(fields >> stat.flags)) return std::nullopt;
    // The fault counts, the times, the priority and nice value, the threads and the interval timer.
    for (int number = 10; number <= 21; ++number)
        if (!(fields >> skipped)) return std::nullopt;
    if (!(fields >> stat.started)) return std::nullopt;
    return stat;
}

std::optional<ProcessStat> ReadProcessStat(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    return ParseProcessStat(line);
}

}  // namespace platform
