#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "TestSupport.h"
#include "platform/SingleInstance.h"

using platform::SingleInstance;

namespace {

constexpr const char* kLock = "game.lock";

TEST(SingleInstanceTest, ASecondHolderSeesTheFirstOneRunning) {
    testing_support::TempFolder folder;
    SingleInstance first, second;
    ASSERT_EQ(first.Acquire(kLock), SingleInstance::Result::Acquired);
    EXPECT_EQ(testing_support::ReadText(kLock), std::to_string(getpid()) + "\n");
    ASSERT_EQ(second.Acquire(kLock), SingleInstance::Result::AlreadyRunning);
    EXPECT_EQ(second.RunningCopy(), getpid());
    EXPECT_FALSE(second.EndRunningCopy(30)) << "this process does not end itself";
    EXPECT_EQ(second.ToldCopy(), 0);
    EXPECT_FALSE(second.KillRunningCopy(30)) << "nothing to kill that was not told to end";

    first.Release();
    EXPECT_EQ(testing_support::ReadText(kLock), "") << "a released file keeps no id";
    EXPECT_TRUE(second.EndRunningCopy(30)) << "the lock came free";
    EXPECT_EQ(testing_support::ReadText(kLock), std::to_string(getpid()) + "\n");
}

TEST(SingleInstanceTest, AStaleFileNeverBlocksAStart) {
    testing_support::TempFolder folder;
    // A copy that died: its id stays in the file, its lock went with it. 1 would be init.
    testing_support::WriteText(kLock, "1\n");
    SingleInstance copy;
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::Acquired);
    EXPECT_EQ(copy.RunningCopy(), getpid());
}

TEST(SingleInstanceTest, AFolderThatCannotHoldTheFileFails) {
    testing_support::TempFolder folder;
    SingleInstance copy;
    EXPECT_EQ(copy.Acquire("missing\\game.lock"), SingleInstance::Result::Failed);
    EXPECT_EQ(copy.RunningCopy(), 0);
    EXPECT_FALSE(copy.EndRunningCopy(10));
}

// A link under the lock's name is never followed (its target would get the id) and a FIFO is never
// waited on: both are refused and left as they are.
TEST(SingleInstanceTest, ALinkOrAFifoUnderTheNameIsRefused) {
    testing_support::TempFolder folder;
    testing_support::WriteText("victim.txt", "kept\n");
    std::filesystem::create_symlink("victim.txt", kLock);
    SingleInstance copy;
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::Refused);
    EXPECT_EQ(testing_support::ReadText("victim.txt"), "kept\n");
    EXPECT_EQ(copy.RunningCopy(), 0);

    std::filesystem::remove(kLock);
    std::filesystem::create_symlink("nowhere.txt", kLock);
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::Refused);
    EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));

    std::filesystem::remove(kLock);
    ASSERT_EQ(mkfifo(kLock, 0644), 0);
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::Refused);
    EXPECT_TRUE(std::filesystem::is_fifo(kLock));
}

// A process that holds the lock as a running copy does, and waits; with `ignoreEnd` it ignores the
// request to end (SIGTERM).
pid_t StartHolder(bool ignoreEnd) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (ignoreEnd) signal(SIGTERM, SIG_IGN);
        SingleInstance running;
        char ok = running.Acquire(kLock) == SingleInstance::Result::Acquired ? 1 : 0;
        if (write(ready[1], &ok, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    const bool held = child > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
    return held ? child : -1;
}

// A copy told to end goes (SIGTERM); one that ignores it is still there when the deadline has passed
// on the clock, and is then killed. Either way the lock is ours afterwards.
TEST(SingleInstanceTest, EndingTheRunningCopyTerminatesItOrKillsItAfterTheDeadline) {
    struct Case {
        bool ignoresEnd;
        int signal;  // what ended it
    };
    for (const Case c : {Case{false, SIGTERM}, Case{true, SIGKILL}}) {
        SCOPED_TRACE(c.ignoresEnd ? "ignores the request" : "ends on the request");
        testing_support::TempFolder folder;
        const pid_t child = StartHolder(c.ignoresEnd);
        ASSERT_GT(child, 0);

        SingleInstance second;
        ASSERT_EQ(second.Acquire(kLock), SingleInstance::Result::AlreadyRunning);
        EXPECT_EQ(second.RunningCopy(), child);
        EXPECT_EQ(second.ToldCopy(), 0);
        const auto asked = std::chrono::steady_clock::now();
        const bool ended = second.EndRunningCopy(c.ignoresEnd ? 300 : 30000);
        EXPECT_EQ(second.ToldCopy(), child);
        if (c.ignoresEnd) {
            EXPECT_FALSE(ended);
            EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(300));
            EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "gone before it was killed";
            EXPECT_TRUE(second.KillRunningCopy(30000));
        } else {
            EXPECT_TRUE(ended);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(second.RunningCopy(), getpid());
    }
}

}  // namespace
