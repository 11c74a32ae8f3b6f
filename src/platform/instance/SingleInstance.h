#pragma once
// Only one copy of the program runs at a time. The running copy holds an exclusive lock on a file in
// the program's folder that also holds its process id, so a second copy can tell the first one to end
// (SIGTERM), kill it when it does not, and wait for the lock to come free: the lock is let go of only
// when the process has closed its files, so a free lock means the copy is gone. Only the process that
// the system names as the lock's holder is told, once it is shown to be a copy of this program: the
// id in the file may be a crashed copy's, which another process has by now.
#include <string>
#include <sys/types.h>

#include "platform/instance/ProcessHandle.h"

namespace platform {

class SingleInstance {
public:
    // Refused: a link or something other than a regular file has the lock file's name; it is left
    // alone (a link's target never gets the id, a FIFO is never waited on). SharedFile: the file has
    // another name besides (a hard link), and the id would be written into whatever file that is
    // (the settings, a save). Failed: the system refused to make or open the file, or to lock it
    // (Error() says why).
    enum class Result { Acquired, AlreadyRunning, Refused, SharedFile, Failed };

    SingleInstance() = default;
    ~SingleInstance() { Release(); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Opens (creating it) the lock file and tries to take it; once it holds the lock writes this
    // process's id (where the disk takes it). Another user's lock file that this one may only read is
    // locked all the same, and gets no id.
    Result Acquire(const std::string& path);
    // The system's reason (an errno value) why the last Acquire failed; 0 when it did not fail.
    int Error() const { return error_; }
    // The process id written by the copy that holds the lock; 0 when unknown.
    pid_t RunningCopy() const;
    // Whether a running copy can be ended from this process at all: not where /proc, which names the
    // lock's holder, is another pid namespace's.
    bool CanEndRunningCopy() const;
    // Tells the running copy to end (SIGTERM) and waits for its lock until `deadlineMs` have passed
    // on the clock; true when the lock is now ours. A copy that cannot be told gives false at once. A
    // holder that is not shown to be a copy of this program (another program's process, another
    // user's copy) is never told: the lock may still come free by the deadline, else false. Where no copy
    // can be ended (CanEndRunningCopy), false at once.
    bool EndRunningCopy(int deadlineMs);
    // Kills (SIGKILL) the copy that EndRunningCopy told to end and waits for its lock as above; false
    // at once when no copy was told.
    bool KillRunningCopy(int deadlineMs);
    // The copy that EndRunningCopy told to end; 0 when none was.
    pid_t ToldCopy() const { return told_.Id(); }
    void Release();

private:
    // Polls for the lock until the deadline; `eachPoll` runs before every look and false from it
    // gives up.
    template <typename EachPoll>
    bool TakeLockWithin(int deadlineMs, EachPoll eachPoll);
    bool TakeFreedLock();
    // A copy killed a moment ago, or ending, holds the lock until the system has taken its memory
    // down (the longer the larger it was): a copy started meanwhile waits this long for the lock
    // rather than asking about a copy that no longer runs.
    static constexpr int kEndingCopyWaitMs = 2000;
    // True once the lock is ours after its holder, which was on its way out, has gone.
    bool OutliveEndingCopy();

    int fd_ = -1;
    bool held_ = false;
    int error_ = 0;
    // The copy told to end: the kill after the deadline reaches that very process or none.
    ProcessHandle told_;
    std::string path_;
};

}  // namespace platform
