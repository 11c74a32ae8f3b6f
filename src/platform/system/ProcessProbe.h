#pragma once
// What the system tells about other processes: whether an id still belongs to a copy of this program.
#include <sys/types.h>

namespace platform {

// Whether the process with this id may be running this same program file: false only when no
// process has the id or the one that has it is known to run another program. A program file that was
// replaced on the disk while it ran still counts as this program.
bool MayRunThisProgram(pid_t pid);

// Whether the process with this id is on its way out: killed (SIGKILL pending), exiting, or a zombie.
// Such a process still holds its open files, and their locks, until the system has taken its memory
// down, which for a large process takes a noticeable moment after the kill.
bool IsProcessEnding(pid_t pid);

}  // namespace platform
