#pragma once
// What the system tells about other processes: whether an id still belongs to a copy of this program,
// and who holds a file's lock.
#include <sys/types.h>

namespace platform {

// Whether the process with this id may be running this same program file: false only when no
// process has the id or the one that has it is known to run another program. A program file that was
// replaced on the disk while it ran still counts as this program. What leaves a file alone asks this;
// what signals a process asks IsCopyHoldingLock.
bool MayRunThisProgram(pid_t pid);

// The process that the system names as holding the exclusive flock on the file open at `fd` (the
// kernel's lock table, /proc/locks: fcntl's F_GETLK and F_OFD_GETLK never see a flock); 0 when none
// does or the system does not say.
pid_t LockHolder(int fd);

// Whether the process with this id is shown to be another copy of this program that holds the flock
// on the file open at `fd`: not init, not this process, no kernel thread, not on its way out, running
// this program's file (one the system does not show, as of another user's or a non-dumpable process,
// is not shown to be this program), with a descriptor of its own that carries the lock. /proc names a
// process by its id, which may change hands while it is read: a caller that acts on the answer holds a
// handle on the process from before the question and checks after it that the process still lives.
bool IsCopyHoldingLock(pid_t pid, int fd);

// Whether the process with this id is on its way out: killed (SIGKILL pending), exiting, or a zombie.
// Such a process still holds its open files, and their locks, until the system has taken its memory
// down, which for a large process takes a noticeable moment after the kill.
bool IsProcessEnding(pid_t pid);

}  // namespace platform
