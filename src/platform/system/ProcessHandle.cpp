/*
 * Owns a pidfd together with the id it was opened on; closed, the pair is -1 and 0. Open and Close
 * keep the two in step, and a move leaves its source closed, so each descriptor is closed once.
 */
#include "platform/system/ProcessHandle.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// The system calls themselves: glibc 2.36's <sys/pidfd.h> declares its wrappers without C linkage, so
// that a C++ program cannot link them.
int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)); }
int PidfdSendSignal(int fd, int signal) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0u)); }

}  // namespace

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), pid_(std::exchange(other.pid_, 0)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

bool ProcessHandle::Open(pid_t pid) {
    Close();
    if (pid <= 0) return false;
    fd_ = PidfdOpen(pid);
    if (fd_ < 0) return false;
    pid_ = pid;
    return true;
}

// Signal 0 delivers nothing; the kernel only checks that the process could be signalled.
bool ProcessHandle::StillThere() const { return fd_ >= 0 && PidfdSendSignal(fd_, 0) == 0; }

bool ProcessHandle::Signal(int signal) const {
    if (fd_ < 0) return false;
    // ESRCH means the process is already gone, which counts as success.
    return PidfdSendSignal(fd_, signal) == 0 || errno == ESRCH;
}

void ProcessHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = 0;
}

}  // namespace platform
