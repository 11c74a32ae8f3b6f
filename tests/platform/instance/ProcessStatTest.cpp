// /proc/<pid>/stat as the kernel prints it: what a second copy reads of the process it may signal.
#include <gtest/gtest.h>

#include <optional>

#include "platform/instance/ProcessStat.h"

namespace {

struct StatCase {
    const char* what;
    const char* line;
    std::optional<platform::ProcessStat> stat;  // none: the line holds no fields
};

TEST(ProcessStatTest, TheFieldsAreReadAfterTheCommandNameWhateverItHolds) {
    using platform::ProcessStat;
    const StatCase cases[] = {
        {"a process", "17520 (cat) R 17517 17517 6329 0 -1 4194304 99 0 0 0 0 0 0 0 20 0 1 0 57676 3133440 414",
         ProcessStat{'R', 4194304, 57676}},
        // PF_KTHREAD (0x200000) among the flags.
        {"a kernel thread", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 1 0 0 20 0 1 0 3 0 0",
         ProcessStat{'S', 2129984, 3}},
        // A name that looks like the fields that follow it, and one that ends in a parenthesis: a
        // program's file name is the command's, and may hold anything.
        {"a name like the fields", "812 (a) Z 1 2 (b) S 1 812 812 0 -1 4194560 5 0 0 0 0 0 0 0 20 0 1 0 9999 0 0",
         ProcessStat{'S', 4194560, 9999}},
        {"a name ending in a parenthesis", "813 (x)) D 1 813 813 0 -1 64 0 0 0 0 0 0 0 0 20 -5 1 0 123456789012 0 0",
         ProcessStat{'D', 64, 123456789012ull}},
        {"cut short before the start", "17520 (cat) R 17517 17517 6329 0 -1 4194304 99 0 0 0 0 0 0 0 20 0 1 0",
         std::nullopt},
        {"no name", "17520 cat R 17517 17517 6329 0 -1 4194304 99 0 0 0 0 0 0 0 20 0 1 0 57676", std::nullopt},
        {"flags not a number", "17520 (cat) R 17517 17517 6329 0 -1 x 99 0 0 0 0 0 0 0 20 0 1 0 57676", std::nullopt},
    };
    for (const StatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ProcessStat> stat = platform::ParseProcessStat(c.line);
        ASSERT_EQ(stat.has_value(), c.stat.has_value());
        if (!stat) continue;
        EXPECT_EQ(stat->state, c.stat->state);
        EXPECT_EQ(stat->flags, c.stat->flags);
        EXPECT_EQ(stat->started, c.stat->started);
    }
}

}  // namespace
