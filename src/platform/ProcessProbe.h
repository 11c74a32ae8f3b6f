#pragma once
// What the system tells about other processes: whether an id still belongs to a copy of this program.
#include <sys/types.h>

namespace platform {

// Whether the process with this id may be running this same program file: false only when no
// process has the id or the one that has it is known to run another program. A program file that was
// replaced on the disk while it ran still counts as this program.
bool MayRunThisProgram(pid_t pid);

}  // namespace platform
