// Lines written to standard error by several threads at once never run into each other.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/StandardError.h"

namespace {

TEST(StandardErrorThreadTest, LinesOfSeveralThreadsStayWhole) {
    constexpr int kThreads = 8, kLines = 200, kLength = 2000;
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Each thread repeats its own letter, 'a' to 'h', so a line mixing two threads' text
            // shows it.
            const std::string line(kLength, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) platform::WriteStderrLine(line);
        });
    // Every writer must have finished before the capture is read, or late lines would be missing
    // from it.
    for (std::thread& thread : threads) thread.join();
    std::istringstream told(testing::internal::GetCapturedStderr());

    std::map<char, int> whole;
    int lines = 0;
    for (std::string line; std::getline(told, line); ++lines) {
        // 2000 a's run together with 2000 b's fail this comparison, and so does an empty line, yet
        // each still adds one to lines.
        if (line == std::string(kLength, line.empty() ? '?' : line[0])) ++whole[line[0]];
    }
    EXPECT_EQ(lines, kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(whole[static_cast<char>('a' + t)], kLines) << "thread " << t;
}

}  // namespace
