#pragma once
// What /proc/<pid>/stat tells of a process that the single instance asks about: whether it is on its
// way out or a kernel thread, and when it started, which tells it from a process that got its id later.
#include <sys/types.h>

#include <optional>
#include <string_view>

namespace platform {

struct ProcessStat {
    char state = 0;                  // the 3rd field: R, S, D, Z (a zombie), X, ...
    unsigned long flags = 0;         // the 9th: the kernel's PF_* flags
    unsigned long long started = 0;  // the 22nd: clock ticks after the system's start
};

// The fields of one line of /proc/<pid>/stat; none for a line that does not hold them.
std::optional<ProcessStat> ParseProcessStat(std::string_view line);

// The fields for the process with this id, as /proc names it; none when it is not there.
std::optional<ProcessStat> ReadProcessStat(pid_t pid);

}  // namespace platform
