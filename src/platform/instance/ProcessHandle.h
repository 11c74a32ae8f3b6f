#pragma once
// A handle on one process (a pidfd): a signal sent through it reaches the process it was opened on or
// none, never another that got the id after that one ended. What was learnt about the process by its
// id in between is its own as long as the handle shows it still there.
//
// Where the system gives no pidfd (a kernel before 5.3, a container whose system-call filter refuses
// it), the handle holds the id and the moment the process started instead, and looks at both again
// right before each signal, which then goes by the id (kill). That leaves the moment between the look
// and the signal: should the process end and its id pass to a new one just then, the new one would be
// hit. The system hands an id out again only after going through all the others, so the moment is
// far shorter than it would take; it is the guarantee every program had before pidfds. The moment a
// process started is told in clock ticks (a hundredth of a second): only a program that chooses ids
// (a checkpoint tool) can hand an id out again within the tick of its last process's start.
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
    // Without a pidfd: whether the process with the id is still the one the handle was opened on.
    bool SameProcess() const;

    int fd_ = -1;
    pid_t pid_ = 0;
    // When the process started (clock ticks after the system's start), for the handle without a pidfd.
    unsigned long long started_ = 0;
};

}  // namespace platform
