// A second copy of the program that the player lets end the running one: it goes on only once that
// copy is gone, however long its end takes on a loaded machine, kills a copy that does not end when
// asked, and then plays with a report of its own.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/system/TextCodec.h"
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

}  // namespace
