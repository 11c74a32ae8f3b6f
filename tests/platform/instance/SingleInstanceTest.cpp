#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "Eventually.h"
#include "ScratchMounts.h"
#include "TestSupport.h"
#include "platform/instance/ProcessProbe.h"
#include "platform/instance/SingleInstance.h"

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

TEST(SingleInstanceTest, AFolderThatCannotHoldTheFileFailsWithTheSystemsReason) {
    testing_support::TempFolder folder;
    SingleInstance copy;
    EXPECT_EQ(copy.Acquire("missing\\game.lock"), SingleInstance::Result::Failed);
    EXPECT_EQ(copy.Error(), ENOENT);
    EXPECT_EQ(copy.RunningCopy(), 0);
    EXPECT_FALSE(copy.EndRunningCopy(10));
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::Acquired);
    EXPECT_EQ(copy.Error(), 0);
}

// A lock file with another name besides (a hard link to the settings, a save) would take the id in
// place of what that file holds: it is refused and left as it is.
TEST(SingleInstanceTest, ALockFileWithAnotherNameIsRefused) {
    testing_support::TempFolder folder;
    testing_support::WriteText("System.ini", "Direct3D=1\n");
    ASSERT_EQ(link("System.ini", kLock), 0);
    SingleInstance copy;
    EXPECT_EQ(copy.Acquire(kLock), SingleInstance::Result::SharedFile);
    EXPECT_EQ(copy.Error(), 0);
    EXPECT_EQ(copy.RunningCopy(), 0);
    EXPECT_EQ(testing_support::ReadText("System.ini"), "Direct3D=1\n");
    struct stat st {};
    ASSERT_EQ(stat(kLock, &st), 0);
    EXPECT_EQ(st.st_nlink, 2u) << "both names stay";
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

// This test program started again by StartHolder, as a running copy of itself: RT_TEST_HOLD_LOCK
// names the lock. Before any test could start it takes the lock as a running copy does, with its id
// in the file, says so on standard output and waits to be ended; with system calls only, since
// nothing else of the program is set up yet.
[[maybe_unused]] const bool kHeldAsARunningCopy = [] {
    const char* lock = std::getenv("RT_TEST_HOLD_LOCK");
    if (!lock) return false;
    const int fd = open(lock, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(3);
    char id[24];
    const int length = snprintf(id, sizeof id, "%d\n", getpid());
    if (pwrite(fd, id, static_cast<size_t>(length), 0) != length || write(STDOUT_FILENO, "1", 1) != 1) _exit(3);
    for (;;) pause();
}();

// A running copy of this program that holds the lock and waits; with `ignoreEnd` it ignores the
// request to end (SIGTERM).
pid_t StartHolder(bool ignoreEnd) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return -1;
    testing_support::ChildProcess copy(std::filesystem::read_symlink("/proc/self/exe").string());
    copy.Set("RT_TEST_HOLD_LOCK", kLock).Give(STDOUT_FILENO, ready[1]);
    if (ignoreEnd) copy.Ignore(SIGTERM);
    const pid_t child = copy.Start();
    close(ready[1]);
    char ok = 0;
    const bool held = child > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    if (!held && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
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

// A child that has ended and is not reaped yet: a process on its way out.
pid_t EndedChild() {
    const pid_t child = testing_support::ChildProcess("true").Quiet().Start();
    EXPECT_GT(child, 0);
    EXPECT_TRUE(testing_support::Eventually([&] { return platform::IsProcessEnding(child); }));
    return child;
}

TEST(SingleInstanceTest, OnlyAProcessOnItsWayOutIsEnding) {
    const pid_t ended = EndedChild();
    EXPECT_TRUE(platform::IsProcessEnding(ended));
    EXPECT_FALSE(platform::IsProcessEnding(getpid()));
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    EXPECT_FALSE(platform::IsProcessEnding(ended)) << "gone altogether";
    EXPECT_FALSE(platform::IsProcessEnding(0));
}

// The lock as a copy killed a moment ago still holds it, before the system has taken it down: its id
// in the file, its lock not given back yet. The descriptor that holds it.
int HeldByAnEndingCopy(pid_t copy) {
    const int fd = open(kLock, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
    const std::string id = std::to_string(copy) + "\n";
    EXPECT_EQ(write(fd, id.data(), id.size()), static_cast<ssize_t>(id.size()));
    return fd;
}

// A start right after the running copy was killed (kill returns before the copy is gone) waits for
// the copy's lock instead of asking about a copy that no longer runs; a lock that an ending copy does
// not give back within two seconds is taken for a running copy.
TEST(SingleInstanceTest, ACopyOnItsWayOutIsWaitedForRatherThanTakenForARunningOne) {
    testing_support::TempFolder folder;
    const pid_t ended = EndedChild();
    const int holder = HeldByAnEndingCopy(ended);
    // The start reads the holder's id once it found the lock taken.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, kLock, IN_ACCESS), 0);
    SingleInstance next;
    std::atomic<int> result{-1};
    std::thread starting([&] { result = static_cast<int>(next.Acquire(kLock)); });
    char events[512];
    EXPECT_TRUE(testing_support::Eventually([&] { return read(watch, events, sizeof events) > 0; }));
    close(holder);
    starting.join();
    close(watch);
    EXPECT_EQ(result.load(), static_cast<int>(SingleInstance::Result::Acquired));
    EXPECT_EQ(testing_support::ReadText(kLock), std::to_string(getpid()) + "\n");
    next.Release();

    const int kept = HeldByAnEndingCopy(ended);
    EXPECT_EQ(next.Acquire(kLock), SingleInstance::Result::AlreadyRunning);
    EXPECT_EQ(next.RunningCopy(), ended);
    close(kept);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
}

// On btrfs the kernel's lock list names a file by the file system's one device, and a snapshot keeps
// every inode number: a run folder and its snapshot have lock files that the list names alike, while
// stat tells them apart (a device per subvolume). The holder of each is the holder of that file alone.
TEST(SingleInstanceTest, OnBtrfsTheHolderIsTheHolderOfThisVeryFile) {
    testing_support::TempFolder folder;
    testing_support::ScratchMounts mounts;
    if (const std::string refused = mounts.Btrfs("fs", "fs.img"); !refused.empty()) GTEST_SKIP() << refused;
    testing_support::WriteText("fs/game.lock", "");
    if (const std::string refused = testing_support::ScratchMounts::Snapshot("fs", "fs/snapshot"); !refused.empty())
        GTEST_SKIP() << refused;
    struct stat here {}, there {};
    ASSERT_EQ(stat("fs/game.lock", &here), 0);
    ASSERT_EQ(stat("fs/snapshot/game.lock", &there), 0);
    ASSERT_EQ(here.st_ino, there.st_ino);
    ASSERT_NE(here.st_dev, there.st_dev);

    std::filesystem::current_path("fs/snapshot");
    const pid_t holder = StartHolder(false);
    std::filesystem::current_path(folder.Path());
    ASSERT_GT(holder, 0);
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ended(&holder, [](const pid_t* pid) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
    });
    const int snapshot = open("fs/snapshot/game.lock", O_RDWR | O_CLOEXEC);
    const int original = open("fs/game.lock", O_RDWR | O_CLOEXEC);
    EXPECT_EQ(platform::LockHolder(snapshot), holder);
    EXPECT_TRUE(platform::IsCopyHoldingLock(holder, snapshot));
    EXPECT_EQ(platform::LockHolder(original), 0) << "the holder of the snapshot's lock file";
    EXPECT_FALSE(platform::IsCopyHoldingLock(holder, original));
    close(snapshot);
    close(original);
}

}  // namespace
