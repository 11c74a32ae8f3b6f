// The notices of a test play to the authoring tool go to the file that RT_EDITOR_NOTICE_FILE names,
// a name from outside: the program itself, started for a test play in a window, writes them only to
// a regular file that is none of its own, whatever name or link reaches it, and never waits on what
// is no regular file. A name it refuses is said once on standard error, and the play goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/system/EditorNotice.h"

namespace editor_notice_file {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::VirtualDisplay;

class EditorNoticeFileTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The lines of standard error that name the variable.
    static std::vector<std::string> NoticeLines() {
        std::vector<std::string> lines;
        for (const std::string& line : testing_support::SplitLines(StandardError()))
            if (line.starts_with(platform::EDITOR_NOTICE_VARIABLE)) lines.push_back(line);
        return lines;
    }
};

// Each case makes the file the variable names (the path it returns) before the start; a refused one
// is named on standard error with the reason, and whatever the name reaches keeps what it had.
TEST_F(EditorNoticeFileTest, NoticesGoOnlyToARegularFileThatIsNoneOfTheProgramsOwn) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        const char* refused;  // why; nullptr when the notices are written
        std::function<bool()> leftAsItWas = [] { return true; };
    };
    const fs::path here = fs::current_path();
    const Case cases[] = {
        // The start of the play waited for a reader once.
        {"a FIFO without a reader", [&] { EXPECT_EQ(::mkfifo("notices", 0644), 0); return here / "notices"; },
         "not a regular file", [] { return fs::is_fifo("notices"); }},
        {"the lock", [&] { return here / "game.lock"; }, "one of the program's own files"},
        // Another spelling of the report: through a link to the run folder.
        {"the report by another way",
         [&] {
             fs::create_directory_symlink(here, "run");
             return here / "run" / "Report_Game.txt";
         },
         "one of the program's own files"},
        {"a link to the lock", [&] { fs::create_symlink("game.lock", "notices"); return here / "notices"; },
         "a link, which is not followed", [] { return fs::read_symlink("notices") == "game.lock"; }},
        // A file of the project under another name (a hard link): it is found in the project's folder.
        {"a hard link to a project file", [&] { fs::create_hard_link("data/System.dat", "notices"); return here / "notices"; },
         "one of the program's own files"},
        {"a plain file", [&] { return here / "notices"; }, nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    const std::vector<uint8_t> project = testing_support::ReadBytes("data/System.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* made : {"notices", "run"}) fs::remove(made);
        const fs::path file = c.make();

        windowed_program::FrameNoticePipe frames;
        testing_support::ChildProcess play =
            Copy(X().Name(), "stderr.txt", {{platform::EDITOR_NOTICE_VARIABLE, file.string()}}, {"data/stg4/Stage1.stg4_967"});
        child_ = frames.GiveTo(play).Start();
        ASSERT_GT(child_, 0);
        frames.CloseWriteEnd();
        EXPECT_TRUE(frames.Arrive(3)) << "the play does not go on";
        ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
            << StandardError();
        // The lock holds its copy's id and nothing else while the copy runs.
        EXPECT_EQ(ReadText("game.lock"), std::to_string(child_) + "\n");
        EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));

        const std::vector<std::string> report = Report();
        EXPECT_TRUE(std::none_of(report.begin(), report.end(), [](const std::string& l) { return l.starts_with("notice"); }));
        EXPECT_EQ(testing_support::ReadBytes("data/System.dat"), project);
        EXPECT_TRUE(c.leftAsItWas());
        if (c.refused) {
            const std::vector<std::string> told = {std::string(platform::EDITOR_NOTICE_VARIABLE) + "=" + file.string() +
                                                   " refused: " + c.refused};
            EXPECT_EQ(NoticeLines(), told);
        } else {
            EXPECT_EQ(NoticeLines(), std::vector<std::string>{});
            EXPECT_EQ(ReadText(file), "notice 1 1\nnotice 0 1\n");
        }
    }
}

}  // namespace editor_notice_file
