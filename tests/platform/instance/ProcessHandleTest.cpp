// A handle on a process where the system gives no pidfds: it holds the id and the moment the process
// started, and a signal goes by the id only to the process that started then.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "Eventually.h"
#include "PidfdRefusal.h"
#include "platform/instance/ProcessHandle.h"
#include "platform/instance/ProcessStat.h"

namespace {

// The system's clock in the ticks of /proc/<pid>/stat's start: what a process started now would show.
unsigned long long TicksNow() {
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return static_cast<unsigned long long>(now.tv_sec) * static_cast<unsigned long long>(perSecond) +
           static_cast<unsigned long long>(now.tv_nsec / (1000000000L / perSecond));
}

// The process that had the handle's id has ended and been reaped, and a new one has the id: the
// signal through the old handle does not reach it.
TEST(ProcessHandleTest, WithoutPidfdsASignalNeverReachesTheProcessThatGotTheIdAfterwards) {
    std::string refused;
    // The filter holds for this thread alone, and ends with it.
    std::thread([&] {
        if (!testing_support::RefusePidfdOpen(EPERM)) {
            refused = std::string("no system-call filter here: ") + std::strerror(errno);
            return;
        }
        ASSERT_EQ(::syscall(SYS_pidfd_open, ::getpid(), 0u), -1);
        ASSERT_EQ(errno, EPERM);
        const pid_t first = testing_support::ChildProcess("sleep", {"1000"}).Quiet().Start();
        ASSERT_GT(first, 0);
        platform::ProcessHandle handle;
        ASSERT_TRUE(handle.Open(first));
        const std::optional<platform::ProcessStat> started = platform::ReadProcessStat(first);
        ASSERT_TRUE(started.has_value());
        ::kill(first, SIGKILL);
        ASSERT_EQ(::waitpid(first, nullptr, 0), first);

        // The start is told in clock ticks: the next process starts in a later one, as one does that
        // gets the id from the system, which hands it out again only after all the others.
        ASSERT_TRUE(testing_support::Eventually([&] { return TicksNow() > started->started; }));
        const pid_t next = testing_support::ChildProcess("sleep", {"1000"}).Quiet().Id(first).Start();
        if (next < 0) {
            refused = "the test may not choose process ids (CAP_SYS_ADMIN)";
            return;
        }
        const std::optional<platform::ProcessStat> nextStarted = platform::ReadProcessStat(next);
        EXPECT_TRUE(nextStarted && nextStarted->started != started->started);

        EXPECT_TRUE(handle.Signal(SIGTERM)) << "the process it was opened on has ended";
        EXPECT_FALSE(handle.StillThere());
        // A SIGTERM sent before marks the process's end with it; the SIGKILL after finds it so.
        ::kill(next, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(next, &status, 0), next);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the process that got the id afterwards was signalled: status " << status;
    }).join();
    if (!refused.empty()) GTEST_SKIP() << refused;
}

}  // namespace
