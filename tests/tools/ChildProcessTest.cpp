// The child a test starts: its signals are as its description says, not as the test process has them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace {

// The signal sets of the Sig lines of a /proc/<pid>/status (SigBlk, SigIgn, ...), by name.
std::map<std::string, unsigned long long> StatusSignalSets(const std::string& status) {
    std::map<std::string, unsigned long long> sets;
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (line.starts_with("Sig") && colon != std::string::npos)
            sets[line.substr(0, colon)] = std::strtoull(line.c_str() + colon + 1, nullptr, 16);
    }
    return sets;
}

constexpr unsigned long long SignalBit(int signal) { return 1ull << (signal - 1); }

// A test process may block a signal (as SDL's threads do) and ignore another (as FileSizeLimit
// ignores SIGXFSZ); an exec keeps both. The child starts with none blocked and only what it is told
// to ignore ignored.
TEST(ChildProcessTest, TheChildBlocksNothingAndIgnoresOnlyWhatItIsTold) {
    testing_support::TempFolder folder;
    sigset_t blocked, mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &mask), 0);
    struct sigaction ignore {}, action {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGUSR2, &ignore, &action), 0);

    const pid_t child = testing_support::ChildProcess("grep", {"^Sig", "/proc/self/status"})
                            .Open(STDOUT_FILENO, "status.txt", O_WRONLY | O_CREAT | O_TRUNC)
                            .Ignore(SIGPIPE)
                            .Start();
    sigaction(SIGUSR2, &action, nullptr);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string told = testing_support::ReadText("status.txt");
    const auto sets = StatusSignalSets(told);
    ASSERT_TRUE(sets.contains("SigBlk") && sets.contains("SigIgn")) << told;
    EXPECT_EQ(sets.at("SigBlk"), 0u) << told;
    EXPECT_EQ(sets.at("SigIgn"), SignalBit(SIGPIPE)) << told;
}

}  // namespace
