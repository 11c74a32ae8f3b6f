#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(SingleInstanceTest, EndingTheRunningCopyTerminatesItAndTakesTheLock) {
    testing_support::TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance running;
        char ok = running.Acquire(kLock) == SingleInstance::Result::Acquired ? 1 : 0;
        if (write(ready[1], &ok, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 1);

    SingleInstance second;
    ASSERT_EQ(second.Acquire(kLock), SingleInstance::Result::AlreadyRunning);
    EXPECT_EQ(second.RunningCopy(), child);
    EXPECT_TRUE(second.EndRunningCopy(5000));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(second.RunningCopy(), getpid());
}

}  // namespace
