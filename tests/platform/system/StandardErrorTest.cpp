// The platform's writer of standard error: each line whole, with its end, exactly as given.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/system/StandardError.h"

namespace {

TEST(StandardErrorTest, EachLineIsWrittenAsGivenWithItsEnd) {
    const std::string lines[] = {
        "RT_FRAME_NOTICE_FD=3 refused: no descriptor the program was given",
        "",
        // UTF-8, and a line with a character a C string would end at.
        "[message box] \xE7\xA2\xBA\xE8\xAA\x8D: a -> Yes",
        std::string("a\0b", 3),
        std::string(100000, 'x'),
    };
    std::string expected;
    testing::internal::CaptureStderr();
    for (const std::string& line : lines) {
        errno = EDOM;
        platform::WriteStderrLine(line);
        EXPECT_EQ(errno, EDOM) << "the caller's errno is kept";
        expected += line + "\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

}  // namespace
