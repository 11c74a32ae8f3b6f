// How a run that got past its start ended, as the program's exit status: only a close gives 0.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "shell/App.h"
#include "support/Log.h"

namespace {

TEST(RunEndStatusTest, OnlyACloseEndsWithZeroAndAnErrorComesBeforeWhatTheCloseLeft) {
    const struct {
        int fatalStop;
        int threadLeft;
        int status;
    } cases[] = {
        {0, 0, EXIT_CLOSED},
        {1, 0, EXIT_ERROR_STOP},
        {0, 1, EXIT_THREAD_LEFT_RUNNING},
        // The error is why the close went as it did.
        {1, 1, EXIT_ERROR_STOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fatal stop " << c.fatalStop << ", thread left " << c.threadLeft);
        bForceQuit = c.fatalStop;
        bThreadLeftRunning = c.threadLeft;
        EXPECT_EQ(RunEndStatus(), c.status);
    }
    bThreadLeftRunning = 0;
    testing_support::ResetProgramState();
}

}  // namespace
