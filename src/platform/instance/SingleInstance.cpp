#include "platform/instance/SingleInstance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/files/HostPath.h"
#include "platform/instance/ProcessProbe.h"

namespace platform {
namespace {

// The id is for whoever reads the file, and tells a copy started next whether the holder is on its
// way out: the holder itself is found through the system's lock list. A disk too full to take it (or
// a file size limit) leaves the file empty and the lock held all the same.
void WriteOwnId(int fd) {
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

SingleInstance::Result SingleInstance::Acquire(const std::string& path) {
    Release();
    path_ = path;
    error_ = 0;
    auto fail = [this] {
        error_ = errno;
        Release();
        return Result::Failed;
    };
    FileOpen outcome = FileOpen::Failed;
    const std::filesystem::path host = ToHostPath(path);
    fd_ = OpenRegularFile(host, O_RDWR | O_CREAT | O_NOFOLLOW, &outcome);
    if (fd_ < 0 && outcome == FileOpen::Failed && (errno == EACCES || errno == EPERM)) {
        // Another user's lock file (a run under sudo left it) that this one may read: a flock needs
        // no more than a descriptor of the file, and holds all the same. The id is not written then:
        // the file keeps whatever the other user's copy left in it (nothing, after an orderly end),
        // which readers take for the running copy's id, and a copy started next cannot tell from it
        // that this one is on its way out (it asks about the running copy at once instead of waiting
        // for the lock). The holder itself is still found through the system's lock list.
        const int refused = errno;
        fd_ = OpenRegularFile(host, O_RDONLY | O_NOFOLLOW, &outcome);
        // A file that cannot be read either is refused for the first reason.
        if (fd_ < 0) errno = refused;
    }
    // errno is still the open's: the system's reason.
    if (fd_ < 0) return outcome == FileOpen::NotRegular ? Result::Refused : fail();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail();
    if (st.st_nlink > 1) {
        Release();
        return Result::SharedFile;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return fail();
        // The descriptor stays open: it reads the running copy's id and waits for its lock.
        if (!OutliveEndingCopy()) return Result::AlreadyRunning;
    }
    held_ = true;
    WriteOwnId(fd_);
    return Result::Acquired;
}

bool SingleInstance::OutliveEndingCopy() {
    for (int waited = 0;; waited += 10) {
        // Looked at before the lock is tried: a copy that ends in order empties the file first.
        const bool ending = IsProcessEnding(RunningCopy());
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (!ending || waited >= kEndingCopyWaitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

pid_t SingleInstance::RunningCopy() const {
    if (fd_ < 0) return 0;
    char text[24] = {};
    ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        pid = pid * 10 + (text[i] - '0');
        if (pid > 0x3FFFFFFF) return 0;
    }
    return static_cast<pid_t>(pid);
}

bool SingleInstance::TakeFreedLock() {
    if (held_) return true;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
    held_ = true;
    WriteOwnId(fd_);
    return true;
}

template <typename EachPoll>
bool SingleInstance::TakeLockWithin(int deadlineMs, EachPoll eachPoll) {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        if (!eachPoll()) return false;
        if (TakeFreedLock()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool SingleInstance::CanEndRunningCopy() const { return ProcIsOwnNamespace(); }

bool SingleInstance::EndRunningCopy(int deadlineMs) {
    // The holder's id is /proc's: in another namespace than this process's it names another process
    // here, or none, and a handle opened by it reaches that one.
    if (!CanEndRunningCopy()) return false;
    return TakeLockWithin(deadlineMs, [this] {
        if (told_.Id() != 0) return true;
        // The handle is opened before the holder is looked at, and the look counts only while the
        // handle shows the process still there: its id cannot have passed to another meanwhile. A
        // lock without a holder yet, or with one that is no copy of this program, is looked at again.
        const pid_t holder = LockHolder(fd_);
        ProcessHandle handle;
        if (!handle.Open(holder) || !IsCopyHoldingLock(holder, fd_) || !handle.StillThere()) return true;
        if (!handle.Signal(SIGTERM)) return false;
        told_ = std::move(handle);
        return true;
    });
}

bool SingleInstance::KillRunningCopy(int deadlineMs) {
    if (told_.Id() == 0) return false;
    // Through the handle: a copy gone by now has let go of its lock, and its id may already be
    // another process's.
    if (!told_.Signal(SIGKILL)) return false;
    return TakeLockWithin(deadlineMs, [] { return true; });
}

// The file itself stays: removing it while another copy has it open would let a third copy lock a
// new file of the same name beside the old one. Emptying it keeps a stale id from being read.
void SingleInstance::Release() {
    if (fd_ >= 0) {
        if (held_) {
            [[maybe_unused]] int emptied = ::ftruncate(fd_, 0);
            ::flock(fd_, LOCK_UN);
        }
        ::close(fd_);
    }
    fd_ = -1;
    held_ = false;
    told_.Close();
}

}  // namespace platform
