// A second copy of the program that the player lets end the running one: it goes on only once that
// copy is gone, however long its end takes on a loaded machine, kills a copy that does not end when
// asked, and then plays with a report of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "ScratchMounts.h"
#include "platform/instance/ProcessProbe.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;
using windowed_program::FrameNoticePipe;

// A copy of the program started by the test; it is killed when the test leaves it running.
struct StartedCopy {
    pid_t pid = -1;
    ~StartedCopy() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// The first two cores the test may run on: the busy processes and the program's copies share them.
cpu_set_t TwoSharedCores() {
    cpu_set_t allowed, two;
    CPU_ZERO(&two);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return two;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    return two;
}

// Processes that keep the given cores busy until the test ends them.
class BusyProcesses {
public:
    BusyProcesses(const cpu_set_t& cores, int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::sched_setaffinity(0, sizeof cores, &cores);
                for (volatile unsigned spin = 0;;) spin = spin + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// Every thread of the process at the lowest priority: among the busy processes it gets little of the
// cores, as a program does on a machine that has more to do than it can, also where the machine is fast.
void LowerThePriorityOf(pid_t pid) {
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(task.path().filename().string())), 19);
}

// The texts as standard error has them (UTF-8); the literals are the program's Shift-JIS.
const std::string kQuestion = platform::SjisToUtf8(
    "[message box] 二重起動: 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n"
    "Would you like to restart the game? -> Yes\n");
const std::string kWaiting = platform::SjisToUtf8("実行中のプログラムの終了を待っています。\n");
const std::string kKilling = platform::SjisToUtf8("実行中のプログラムが 5 秒以内に終了しないため、強制終了します。\n");

// What the second copy told of the running copy's end, after it said that it waits.
struct ToldEnd {
    bool told = false;   // as the lines below say, and nothing else
    bool killed = false;  // the line that it kills the copy, and that it killed it
    int ms = -1;          // how long the end took
};

// The line that says how the running copy `pid` ended (UTF-8): killed or not, and the milliseconds
// the end took.
std::regex EndedLine(pid_t pid) {
    return std::regex(platform::SjisToUtf8("実行中のプログラム（プロセス " + std::to_string(pid) +
                                           "）を(強制)?終了しました。（([0-9]+) ms）"));
}

// The run folder's files (the project, its media, the settings) copied to the folder `to`, made.
void CopyRunFolder(const fs::path& to) {
    fs::create_directories(to);
    for (const char* entry : {"data", "bmp", "wave", "bgm", "System.ini"})
        fs::copy(entry, to / entry, fs::copy_options::recursive);
}

class SecondCopyTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The copy's exit status once it has ended (-1 when it did not, and was killed).
    static int WaitForEndOf(StartedCopy& copy) {
        const int status = WindowedProgramTest::WaitForEndOf(copy.pid);
        copy.pid = -1;
        return status;
    }

    // The copy holds the lock: its id is in the lock file.
    static bool HoldsTheLock(pid_t pid) {
        return testing_support::ReadText("game.lock") == std::to_string(pid) + "\n";
    }

    // The headless second copy, answered Yes, that was started while `first` ran: it plays (frames
    // arrive) after `first` has ended, with a report of its own that tells how `first` ended.
    static ToldEnd ExpectPlaysOnWithAFreshReport(StartedCopy& second, pid_t first, const FrameNoticePipe& notices) {
        EXPECT_TRUE(notices.Arrive(3)) << "the second copy shows no frames";
        EXPECT_EQ(::waitpid(second.pid, nullptr, WNOHANG), 0) << "the second copy ended";
        std::vector<std::string> report;
        for (const std::string& line : Report()) report.push_back(platform::SjisToUtf8(line));
        EXPECT_FALSE(report.empty());
        EXPECT_EQ(std::count(report.begin(), report.end(), "App : ver 967"), 1) << "not a fresh report";
        if (!report.empty()) {
            EXPECT_EQ(report[0], "App : ver 967");
        }

        const std::string errors = testing_support::ReadText("second-stderr.txt");
        const std::string before = kQuestion + kWaiting;
        EXPECT_EQ(errors.substr(0, before.size()), before) << errors;
        std::string after = errors.size() > before.size() ? errors.substr(before.size()) : std::string();
        ToldEnd end;
        end.killed = after.starts_with(kKilling);
        if (end.killed) after.erase(0, kKilling.size());
        std::smatch line;
        const std::string lastLine = after.empty() ? after : after.substr(0, after.size() - 1);
        end.told = after.ends_with("\n") && std::regex_match(lastLine, line, EndedLine(first)) &&
                   line[1].matched == end.killed;
        EXPECT_TRUE(end.told) << errors;
        if (end.told) end.ms = std::stoi(line[2].str());
        // The report holds the line as standard error told it.
        EXPECT_EQ(std::count(report.begin(), report.end(), lastLine), 1) << lastLine;
        return end;
    }

    // The copy `first` is started and holds the lock (`whileItRuns` then looks at it); the copy
    // `second`, answered Yes, ends it on the request and plays on with a fresh report that says so.
    static void ExpectTheRestartToEndTheRunningCopy(const testing_support::ChildProcess& first,
                                                    testing_support::ChildProcess second,
                                                    const std::function<void(pid_t)>& whileItRuns = {}) {
        StartedCopy running{first.Start()};
        ASSERT_GT(running.pid, 0);
        ASSERT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(running.pid); }))
            << testing_support::ReadText("first-stderr.txt");
        if (whileItRuns) {
            ASSERT_NO_FATAL_FAILURE(whileItRuns(running.pid));
        }
        FrameNoticePipe notices;
        StartedCopy restarted{notices.GiveTo(second).Start()};
        ASSERT_GT(restarted.pid, 0);
        notices.CloseWriteEnd();
        const pid_t firstPid = running.pid;
        const int firstStatus = WaitForEndOf(running);
        EXPECT_TRUE(WIFSIGNALED(firstStatus) && WTERMSIG(firstStatus) == SIGTERM) << firstStatus;
        EXPECT_FALSE(ExpectPlaysOnWithAFreshReport(restarted, firstPid, notices).killed);
        EXPECT_TRUE(HoldsTheLock(restarted.pid));
    }
};

// A windowed copy runs on two cores that three busy processes share with it; a headless second copy,
// on the same cores, is answered Yes. Ten times over, the running copy is ended (on the request or,
// when it takes past the deadline, killed), and the second copy plays on with a fresh report that says
// how long the end took.
TEST_F(SecondCopyTest, ASecondCopyAnsweredYesOnBusyCoresPlaysOnWithAFreshReportEveryTime) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    const cpu_set_t cores = TwoSharedCores();
    const BusyProcesses busy(cores, 3);
    std::vector<std::string> waits;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StartedCopy first{Copy(X().Name(), "first-stderr.txt").Cores(cores).Start()};
        ASSERT_GT(first.pid, 0);
        ASSERT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(first.pid) && X().FindWindow("game") != 0; }))
            << testing_support::ReadText("first-stderr.txt");
        LowerThePriorityOf(first.pid);

        FrameNoticePipe notices;
        testing_support::ChildProcess copy =
            Copy("", "second-stderr.txt", {{"RT_MESSAGE_BOX_ANSWERS", "yes"}}, {"--headless"});
        StartedCopy second{notices.GiveTo(copy).Cores(cores).Start()};
        ASSERT_GT(second.pid, 0);
        notices.CloseWriteEnd();
        const pid_t firstPid = first.pid;
        const int firstStatus = WaitForEndOf(first);
        EXPECT_TRUE(WIFSIGNALED(firstStatus) && (WTERMSIG(firstStatus) == SIGTERM || WTERMSIG(firstStatus) == SIGKILL))
            << firstStatus;

        const ToldEnd end = ExpectPlaysOnWithAFreshReport(second, firstPid, notices);
        waits.push_back(std::to_string(end.ms) + (end.killed ? " ms, killed" : " ms"));
        EXPECT_TRUE(HoldsTheLock(second.pid));
        testing_support::EndChild(second.pid);
        second.pid = -1;
    }
    std::cout << "the running copy ended after:";
    for (const std::string& wait : waits) std::cout << " " << wait << ";";
    std::cout << "\n";
}

// A running copy that does not end on the request (it ignores SIGTERM) is killed once the deadline
// of five seconds has passed, and not before; the second copy then plays on with a fresh report.
TEST_F(SecondCopyTest, ACopyThatIgnoresTheRequestToEndIsKilledAfterTheDeadline) {
    StartedCopy first{Copy("", "first-stderr.txt", {}, {"--headless"}).Ignore(SIGTERM).Start()};
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(first.pid); }));

    FrameNoticePipe notices;
    testing_support::ChildProcess copy = Copy("", "second-stderr.txt", {{"RT_MESSAGE_BOX_ANSWERS", "yes"}}, {"--headless"});
    StartedCopy second{notices.GiveTo(copy).Start()};
    ASSERT_GT(second.pid, 0);
    notices.CloseWriteEnd();
    const pid_t firstPid = first.pid;
    const int firstStatus = WaitForEndOf(first);
    EXPECT_TRUE(WIFSIGNALED(firstStatus) && WTERMSIG(firstStatus) == SIGKILL) << firstStatus;

    const ToldEnd end = ExpectPlaysOnWithAFreshReport(second, firstPid, notices);
    EXPECT_TRUE(end.killed);
    EXPECT_GE(end.ms, 5000) << "killed before the deadline";
    EXPECT_TRUE(HoldsTheLock(second.pid));
}

// A copy of the program, headless, started through `program` (the program file under another name,
// or a program that starts it), with its standard error in `errors`.
testing_support::ChildProcess HeadlessCopy(const std::string& program, std::vector<std::string> arguments,
                                           const std::string& errors, bool answeredYes) {
    arguments.push_back("--headless");
    testing_support::ChildProcess copy(program, arguments);
    copy.Open(STDERR_FILENO, errors, O_WRONLY | O_CREAT | O_TRUNC);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) copy.Unset(name);
    if (answeredYes) copy.Set("RT_MESSAGE_BOX_ANSWERS", "yes");
    windowed_program::PassOverTheDbusLeak(copy);
    return copy;
}

// A running copy started under another name of the program file (a hard link), or from a program file
// that was replaced on the disk while it ran (a rebuild): it runs this program all the same, and a
// second copy answered Yes ends it.
TEST_F(SecondCopyTest, ACopyOfTheSameProgramFileUnderAnotherNameOrRebuiltIsEnded) {
    struct Case {
        const char* what;
        const char* first;   // the name the running copy is started by, in the test's folder
        bool rebuilt;        // its file replaced once it runs; else a hard link to the program
    };
    for (const Case c : {Case{"a hard link", "game-linked", false}, Case{"the file rebuilt", "game-copy", true}}) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        if (c.rebuilt) {
            fs::copy_file(GAME_PROGRAM, c.first, fs::copy_options::overwrite_existing, ec);
        } else {
            fs::create_hard_link(GAME_PROGRAM, c.first, ec);
        }
        if (ec) GTEST_SKIP() << "no " << c.what << " of the program in the test's folder: " << ec.message();
        const std::string first = fs::absolute(c.first).string();
        ExpectTheRestartToEndTheRunningCopy(
            HeadlessCopy(first, {}, "first-stderr.txt", false),
            HeadlessCopy(c.rebuilt ? first : std::string(GAME_PROGRAM), {}, "second-stderr.txt", true), [&](pid_t pid) {
                if (!c.rebuilt) return;
                fs::copy_file(GAME_PROGRAM, "game-rebuilt", fs::copy_options::overwrite_existing);
                fs::rename("game-rebuilt", c.first);
                ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").string().ends_with(" (deleted)"));
            });
        fs::remove(c.first);
    }
}

// Where the system gives no process handle (a kernel before 5.3 has no pidfd_open; a container's
// system-call filter refuses it), the second copy answered Yes signals the running copy by its id,
// after the same checks, and goes on as anywhere else.
TEST_F(SecondCopyTest, WithoutProcessHandlesTheRestartEndsTheRunningCopyAllTheSame) {
    for (const char* refusal : {"ENOSYS", "EPERM", "EACCES"}) {
        SCOPED_TRACE(refusal);
        ExpectTheRestartToEndTheRunningCopy(
            HeadlessCopy(GAME_PROGRAM, {}, "first-stderr.txt", false),
            HeadlessCopy(WITHOUT_PIDFD_PROGRAM, {refusal, GAME_PROGRAM}, "second-stderr.txt", true));
    }
}

// The file systems players' run folders lie on, where stat and the kernel's lock list name the lock
// file's device differently: btrfs (a device per subvolume for stat, the file system's own in the
// list) and an overlay over two file systems (a container's: the layer's device for stat).
class SecondCopyOnFileSystemTest : public SecondCopyTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The run folder, on a file system of the case mounted by the test, becomes the test's working
    // folder; empty, or why the file system cannot be had here.
    std::string WorkOnTheFileSystem() {
        std::string refused;
        if (GetParam() == "btrfs") {
            refused = mounts_.Btrfs("fs", "fs.img");
            if (refused.empty()) CopyRunFolder("fs/run");
        } else {
            // The project lies in the lower layer, as in a container's image; what the program makes
            // goes to the upper one, on a file system of its own.
            refused = mounts_.Tmpfs("lower");
            if (refused.empty()) CopyRunFolder("lower/run");
            if (refused.empty()) refused = mounts_.Tmpfs("layer");
            if (refused.empty()) refused = mounts_.Overlay("fs", "lower", "layer");
        }
        if (refused.empty()) fs::current_path("fs/run");
        return refused;
    }

private:
    testing_support::ScratchMounts mounts_;
};

// The restart answered Yes ends the running copy on the file system: the second copy finds the holder
// that the kernel names, although stat names the lock file's device otherwise.
TEST_P(SecondCopyOnFileSystemTest, TheRestartEndsTheRunningCopy) {
    if (const std::string refused = WorkOnTheFileSystem(); !refused.empty()) GTEST_SKIP() << refused;
    ExpectTheRestartToEndTheRunningCopy(
        HeadlessCopy(GAME_PROGRAM, {}, "first-stderr.txt", false),
        HeadlessCopy(GAME_PROGRAM, {}, "second-stderr.txt", true), [](pid_t pid) {
            // The case is the one of these file systems: stat's device is not the one the list names.
            struct stat lock {};
            ASSERT_EQ(::stat("game.lock", &lock), 0);
            std::optional<platform::LockListEntry> listed;
            std::istringstream locks(testing_support::ReadText("/proc/locks"));
            for (std::string line; std::getline(locks, line);) {
                const auto entry = platform::ParseLockListEntry(line);
                if (entry && entry->pid == pid && entry->inode == lock.st_ino) listed = entry;
            }
            ASSERT_TRUE(listed.has_value()) << testing_support::ReadText("/proc/locks");
            EXPECT_NE(makedev(listed->major, listed->minor), lock.st_dev);
        });
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SecondCopyOnFileSystemTest, ::testing::Values("btrfs", "overlay"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Whether SIGTERM waits, pending, for the process (the pending sets of /proc/<pid>/status): it was
// sent to a process that blocks it.
bool TermPending(pid_t pid) {
    std::istringstream status(testing_support::ReadText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
        if (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) return true;
    }
    return false;
}

// The kernel's thread of threads, when this process sees it: pid 2 with the kernel-thread flag
// (PF_KTHREAD) in /proc/2/stat. 0 in a container that shows none.
pid_t KernelThread() {
    const std::string stat = testing_support::ReadText("/proc/2/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string skipped;
    unsigned long flags = 0;
    for (int field = 3; field <= 8; ++field) fields >> skipped;
    return fields >> flags && (flags & 0x200000) != 0 ? 2 : 0;
}

// A process of another program holds the lock (LOCK_HOLDER_PROGRAM); what the lock file names is no
// running copy of this program that holds it. The processes that must come through a second copy's
// attempt untouched are kept here, and killed at the end.
struct Bystanders {
    std::string named;         // the id in the lock file
    std::vector<pid_t> alive;  // alive afterwards, with no SIGTERM taken: the holder first
    pid_t zombie = -1;         // a zombie named in the file, reaped at the end
    ~Bystanders() {
        for (const pid_t pid : alive) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (zombie > 0) ::waitpid(zombie, nullptr, 0);
    }
};

class SecondCopyBystanderTest : public SecondCopyTest {
protected:
    // The lock holder, which writes `id` into the lock file ("self": its own; "-": nothing) and, with
    // `undumpable`, lets no other process of its user look into it.
    static pid_t HoldTheLock(const std::string& id, bool undumpable) {
        std::filesystem::remove("held");
        std::vector<std::string> arguments{"game.lock", id, "held"};
        if (undumpable) arguments.push_back("undumpable");
        const pid_t holder = testing_support::ChildProcess(LOCK_HOLDER_PROGRAM, arguments).Quiet().Start();
        EXPECT_TRUE(testing_support::Eventually([] { return std::filesystem::exists("held"); }));
        return holder;
    }

    // A copy, headless, answered Yes: where the test runs as root, without the privilege to look into
    // every process (CAP_SYS_PTRACE), as a player of an ordinary user runs it; a non-dumpable process
    // of the same user then shows it neither its program file nor its descriptors.
    static testing_support::ChildProcess UnprivilegedCopy() {
        std::vector<std::string> arguments{"--headless"};
        std::string program = GAME_PROGRAM;
        if (::geteuid() == 0) {
            arguments.insert(arguments.begin(), {"--inh-caps=-sys_ptrace", "--bounding-set=-sys_ptrace", program});
            program = "setpriv";
        }
        testing_support::ChildProcess copy(program, arguments);
        copy.Open(STDERR_FILENO, "second-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC).Set("RT_MESSAGE_BOX_ANSWERS", "yes");
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) copy.Unset(name);
        windowed_program::PassOverTheDbusLeak(copy);
        return copy;
    }

    // A copy of this program that another user runs in the run folder (which every user may write
    // to): it holds the lock, and this user may not look into it. -1 where the test may not run a
    // process as another user.
    static pid_t OtherUsersCopy() {
        if (::geteuid() != 0) return -1;
        fs::permissions(fs::current_path(), fs::perms::all);
        // An earlier case's report is this user's: the other user's copy makes its own.
        fs::remove("Report_Game.txt");
        testing_support::ChildProcess copy("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", GAME_PROGRAM,
                                                       "--headless"});
        copy.Open(STDERR_FILENO, "other-user-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) copy.Unset(name);
        windowed_program::PassOverTheDbusLeak(copy);
        const pid_t pid = copy.Start();
        EXPECT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(pid); }))
            << testing_support::ReadText("other-user-stderr.txt");
        return pid;
    }

    // A copy of the program ended by a crash (killed), whose id stays in the lock file, and another copy
    // that runs in a run folder of its own with that id, which it got once the first was gone. Empty
    // where this test may not choose process ids.
    static std::vector<pid_t> ReusedId(std::string& named) {
        StartedCopy ended{Copy("", "ended-stderr.txt", {}, {"--headless"}).Start()};
        EXPECT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(ended.pid); }));
        const pid_t id = ended.pid;
        ::kill(id, SIGKILL);
        ::waitpid(id, nullptr, 0);
        ended.pid = -1;
        CopyRunFolder("elsewhere");
        const pid_t other = Copy("", "other-stderr.txt", {}, {"--headless"}).Folder("elsewhere").Id(id).Start();
        if (other < 0) return {};
        EXPECT_TRUE(testing_support::Eventually(
            [&] { return testing_support::ReadText("elsewhere/game.lock") == std::to_string(id) + "\n"; }));
        named = std::to_string(id);
        return {other};
    }
};

// A second copy answered Yes signals only the process that the system names as the lock's holder, and
// only once that is shown to be a running copy of this program. Here the holder is a process of
// another program, and the lock file names a non-dumpable process (the holder itself), a kernel
// thread, a zombie, or an id that a crashed copy left and another copy of the program has now; or the
// holder is a copy of this program that another user runs: none of them is signalled, and the second
// copy ends with the status and the message of a copy that cannot be ended.
TEST_F(SecondCopyBystanderTest, NoProcessButARunningCopyThatHoldsTheLockIsSignalled) {
    struct Case {
        const char* name;
        std::function<void(Bystanders&)> make;  // sets what the file names and starts the holder
    };
    const Case cases[] = {
        {"a non-dumpable process", [](Bystanders& b) { b.alive.push_back(HoldTheLock("self", true)); }},
        {"a kernel thread",
         [](Bystanders& b) {
             b.named = std::to_string(KernelThread());
             if (b.named != "0") b.alive.push_back(HoldTheLock(b.named, false));
         }},
        {"a zombie",
         [](Bystanders& b) {
             b.zombie = testing_support::ChildProcess("true").Quiet().Start();
             EXPECT_TRUE(testing_support::Eventually([&] {
                 const std::string stat = testing_support::ReadText("/proc/" + std::to_string(b.zombie) + "/stat");
                 return stat.find(") Z ") != std::string::npos;
             }));
             b.named = std::to_string(b.zombie);
             b.alive.push_back(HoldTheLock(b.named, false));
         }},
        {"an id a crashed copy left, now another copy's",
         [](Bystanders& b) {
             const std::vector<pid_t> other = ReusedId(b.named);
             if (other.empty()) return;
             b.alive.push_back(HoldTheLock("-", false));
             b.alive.push_back(other[0]);
         }},
        // The holder a copy of this program, as the file names it, but one this user may not look
        // into: it is not shown to run this program nor to hold the lock.
        {"another user's copy of this program",
         [](Bystanders& b) {
             if (const pid_t copy = OtherUsersCopy(); copy > 0) b.alive.push_back(copy);
         }},
    };
    const std::string failed = platform::SjisToUtf8("プログラムの終了に失敗しました。");
    const std::string told = kQuestion + kWaiting + failed + "\n" +
                             platform::SjisToUtf8("[message box] 二重起動: ") + failed + " -> OK\n";
    std::vector<std::string> notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("game.lock");
        Bystanders bystanders;
        c.make(bystanders);
        if (bystanders.alive.empty()) {
            notMade.push_back(c.name);
            continue;
        }
        if (bystanders.named.empty()) bystanders.named = std::to_string(bystanders.alive[0]);
        ASSERT_EQ(testing_support::ReadText("game.lock"), bystanders.named + "\n");

        StartedCopy second{UnprivilegedCopy().Start()};
        ASSERT_GT(second.pid, 0);
        EXPECT_TRUE(ExitedWith(WaitForEndOf(second), EXIT_OTHER_COPY_RUNS));
        EXPECT_EQ(testing_support::ReadText("second-stderr.txt"), told);
        for (const pid_t pid : bystanders.alive) {
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << pid << " ended";
            EXPECT_FALSE(TermPending(pid)) << pid << " was sent SIGTERM";
        }
        EXPECT_EQ(testing_support::ReadText("game.lock"), bystanders.named + "\n");
        if (bystanders.zombie > 0) {
            int status = 0;
            EXPECT_EQ(::waitpid(bystanders.zombie, &status, 0), bystanders.zombie);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            bystanders.zombie = -1;
        }
    }
    if (!notMade.empty()) GTEST_SKIP() << "not made here: " << notMade.size() << " of the cases, the first "
                                       << notMade[0]
                                       << " (no kernel thread to see, or no privilege to choose ids or users)";
}

// While it lives, the children the test starts go into a pid namespace of their own, which they see
// through the test's /proc (none of their own is mounted); its init, the first of them, is a `sleep`.
// The test's own process stays where it is: a thread can be made only in the namespace of its process,
// so that the test leaves the namespace before it waits for anything. The namespace ends with its init.
class NewPidNamespace {
public:
    NewPidNamespace() {
        own_ = ::open("/proc/self/ns/pid", O_RDONLY | O_CLOEXEC);
        if (own_ < 0 || ::unshare(CLONE_NEWPID) != 0) {
            refused_ = std::string("no pid namespace of the test's own: ") + std::strerror(errno);
            return;
        }
        entered_ = true;
        init_ = testing_support::ChildProcess("sleep", {"1000"}).Quiet().Start();
        if (init_ < 0) refused_ = std::string("no process in a new pid namespace: ") + std::strerror(errno);
    }
    ~NewPidNamespace() {
        Leave();
        if (init_ > 0) {
            ::kill(init_, SIGKILL);
            ::waitpid(init_, nullptr, 0);
        }
        if (own_ >= 0) ::close(own_);
    }
    NewPidNamespace(const NewPidNamespace&) = delete;
    NewPidNamespace& operator=(const NewPidNamespace&) = delete;

    // Empty, or why there is no namespace.
    const std::string& Refused() const { return refused_; }
    // The children started from now on are the test's namespace's again.
    void Leave() {
        if (entered_) ::setns(own_, CLONE_NEWPID);
        entered_ = false;
    }

private:
    int own_ = -1;
    bool entered_ = false;
    pid_t init_ = -1;
    std::string refused_;
};

// A second copy started in a pid namespace of its own that reads the outer namespace's /proc (as
// `unshare --pid --fork` without `--mount-proc` starts it) finds the running copy there by its outer
// id, which in its own namespace is another process's: here a `sleep`'s. Answered Yes it signals
// nothing, says why and ends with the status of a copy that cannot be ended; the running copy plays on.
// So also where the second copy's own id is by chance the same in both namespaces.
TEST_F(SecondCopyBystanderTest, ACopyInAnotherPidNamespaceSignalsNoProcessThatHasTheRunningCopysIdThere) {
    StartedCopy first{Copy("", "first-stderr.txt", {}, {"--headless"}).Start()};
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(testing_support::Eventually([&] { return HoldsTheLock(first.pid); }))
        << testing_support::ReadText("first-stderr.txt");
    const std::string why =
        platform::SjisToUtf8("実行中のプログラムは別のプロセス名前空間にあるため、ここからは終了できません。");
    const std::string told =
        kQuestion + why + "\n" + platform::SjisToUtf8("[message box] 二重起動: ") + why + " -> OK\n";
    for (const bool sameIds : {false, true}) {
        SCOPED_TRACE(sameIds ? "the second copy's ids alike" : "the second copy's ids apart");
        // An id free in both namespaces: a child's that has been reaped.
        pid_t ids = 0;
        if (sameIds) {
            ids = testing_support::ChildProcess("true").Quiet().Start();
            ASSERT_EQ(::waitpid(ids, nullptr, 0), ids);
        }
        NewPidNamespace inner;
        if (!inner.Refused().empty()) GTEST_SKIP() << inner.Refused();
        Bystanders bystanders;
        const pid_t sleeper = testing_support::ChildProcess("sleep", {"1000"}).Quiet().Id(first.pid).Start();
        if (sleeper > 0) bystanders.alive.push_back(sleeper);
        testing_support::ChildProcess copy = HeadlessCopy(GAME_PROGRAM, {}, "second-stderr.txt", true);
        if (sameIds) copy.Id(ids, ids);
        // The address sanitizer's leak check stops the program's threads through /proc/self/task, which
        // here lists the outer namespace's tasks: it can look at nothing and would say so at the end.
        const char* asan = std::getenv("ASAN_OPTIONS");
        copy.Set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
        StartedCopy second{copy.Start()};
        inner.Leave();
        if (sleeper < 0 || second.pid < 0)
            GTEST_SKIP() << "the test may not choose process ids in a new pid namespace (CAP_SYS_ADMIN)";

        EXPECT_TRUE(ExitedWith(WaitForEndOf(second), EXIT_OTHER_COPY_RUNS));
        EXPECT_EQ(testing_support::ReadText("second-stderr.txt"), told);
        EXPECT_EQ(::waitpid(first.pid, nullptr, WNOHANG), 0) << "the running copy ended";
        EXPECT_TRUE(HoldsTheLock(first.pid));
        // A SIGTERM sent to the sleep marks its end with it; the SIGKILL after finds it so.
        bystanders.alive.clear();
        ::kill(sleeper, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(sleeper, &status, 0), sleeper);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the sleep was signalled: status " << status;
    }
}

}  // namespace
