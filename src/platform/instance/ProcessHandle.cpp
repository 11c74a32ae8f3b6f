#include "platform/instance/ProcessHandle.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/instance/ProcessStat.h"

namespace platform {
namespace {

// The system calls themselves: glibc 2.36's <sys/pidfd.h> declares its wrappers without C linkage, so
// that a C++ program cannot link them.
int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)); }
int PidfdSendSignal(int fd, int signal) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0u)); }

// When the process started, in clock ticks after the system's start; 0 when there is no such process.
unsigned long long StartOf(pid_t pid) {
    const auto stat = ReadProcessStat(pid);
    return stat ? stat->started : 0;
}

}  // namespace

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pid_(std::exchange(other.pid_, 0)), started_(std::exchange(other.started_, 0)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        pid_ = std::exchange(other.pid_, 0);
        started_ = std::exchange(other.started_, 0);
    }
    return *this;
}

bool ProcessHandle::Open(pid_t pid) {
    Close();
    if (pid <= 0) return false;
    fd_ = PidfdOpen(pid);
    if (fd_ < 0) {
        // ENOSYS: a kernel without pidfds; EPERM or EACCES: a system-call filter refuses them. ESRCH:
        // no such process.
        if (errno != ENOSYS && errno != EPERM && errno != EACCES) return false;
        started_ = StartOf(pid);
        if (started_ == 0) return false;
    }
    pid_ = pid;
    return true;
}

bool ProcessHandle::SameProcess() const { return pid_ > 0 && started_ != 0 && StartOf(pid_) == started_; }

bool ProcessHandle::StillThere() const {
    if (fd_ >= 0) return PidfdSendSignal(fd_, 0) == 0;
    return SameProcess();
}

bool ProcessHandle::Signal(int signal) const {
    if (fd_ >= 0) return PidfdSendSignal(fd_, signal) == 0 || errno == ESRCH;
    if (pid_ <= 0) return false;
    // Looked at again right before the signal: a process gone meanwhile has ended, and its id may be
    // another's already.
    if (!SameProcess()) return true;
    return ::kill(pid_, signal) == 0 || errno == ESRCH;
}

void ProcessHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = 0;
    started_ = 0;
}

}  // namespace platform
