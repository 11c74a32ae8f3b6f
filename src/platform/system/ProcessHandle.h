#pragma once
// A handle on one process (a pidfd): a signal sent through it reaches the process it was opened on or
// none, never another that got the id after that one ended. What was learnt about the process by its
// id in between is its own as long as the handle shows it still there.
#include <sys/types.h>

namespace platform {

class ProcessHandle {
public:
    ProcessHandle() = default;
    ~ProcessHandle() { Close(); }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;

    // Opens the handle on the process with this id; false when there is none (or no handle can be had).
    bool Open(pid_t pid);
    // The id the handle was opened on; 0 when it is closed.
    pid_t Id() const { return pid_; }
    // Whether the process has not been reaped yet, so that its id is still its own.
    bool StillThere() const;
    // Sends the signal; true when it was sent or the process has ended meanwhile.
    bool Signal(int signal) const;
    void Close();

private:
    int fd_ = -1;
    pid_t pid_ = 0;
};

}  // namespace platform
