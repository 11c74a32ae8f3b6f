#pragma once
// What the system tells about other processes: whether an id still belongs to a copy of this program,
// and who holds a file's lock.
#include <sys/types.h>

#include <optional>
#include <string_view>

namespace platform {

// Whether the process with this id may be running this same program file: false only when no
// process has the id or the one that has it is known to run another program. A program file that was
// replaced on the disk while it ran still counts as this program, and so does the same file started
// under another of its names (a hard link). What leaves a file alone asks this; what signals a process
// asks IsCopyHoldingLock.
bool MayRunThisProgram(pid_t pid);

// Whether /proc is the process file system of this process's own pid namespace, so that an id it
// names is the id this process signals by. A process started in a pid namespace of its own without a
// /proc of its own (`unshare --pid --fork` without `--mount-proc`) reads an outer namespace's: an id
// there names another process here, or none. Nothing that /proc names is signalled where this is false.
bool ProcIsOwnNamespace();

// The process that the system names as holding the exclusive flock on the file open at `fd` (the
// kernel's lock table, /proc/locks: fcntl's F_GETLK and F_OFD_GETLK never see a flock), shown to hold
// it by a descriptor of its own on that very file; 0 when none does or the system does not say.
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

// One entry of the kernel's lock lists, /proc/locks and the `lock:` lines of /proc/<pid>/fdinfo, which
// the kernel prints alike:
//   "3: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"        an exclusive flock that process 1234 took
//   "3: -> FLOCK  ADVISORY  WRITE 1240 fe:00:5678 0 EOF"     a process that waits for it
//   "4: OFDLCK ADVISORY  READ -1 103:02:91 0 9"              a lock of an open file, which names no process
// The file is named by the device of its file system's superblock (major and minor in hexadecimal, as
// wide as they are) and its inode number.
struct LockListEntry {
    enum class Kind { Flock, Posix, OpenFile, Other };
    Kind kind = Kind::Other;
    bool waiting = false;    // "->": a process that waits for the lock, which it does not hold
    bool exclusive = false;  // WRITE; READ is a shared lock
    // The process that took the lock, by its id where the reader sees it: 0 for one the reader's
    // process-id namespace does not show, -1 for a lock that belongs to an open file, not a process.
    pid_t pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;

    // An exclusive flock held by a process that the reader can name: a holder that may be a copy.
    bool IsHeldExclusiveFlock() const { return kind == Kind::Flock && !waiting && exclusive && pid > 0; }
};

// The entry of one line of a lock list (without fdinfo's "lock:" and its tab); none for a line that
// is not an entry, or of a lock without a file ("<none>").
std::optional<LockListEntry> ParseLockListEntry(std::string_view line);

}  // namespace platform
