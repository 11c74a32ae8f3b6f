// Where the program itself, headless, is started from: it works in the folder it was started in where
// that is a run folder, else in the folder of its program file; where neither is one, it ends before
// anything is written. Nothing lands in a caller's folder that is no run folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WindowedProgram.h"
#include "platform/editor/EditorNotice.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace run_folder {

namespace fs = std::filesystem;
using testing_support::ReadText;

// The names in a folder, not below it.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class RunFolderTest : public windowed_program::WindowedProgramTest {
protected:
    // The test's folder holds a caller's folder (caller/) with a run folder in it that holds the
    // program file (caller/run/) and a link to that file beside it (caller/game); another run folder
    // without a program file (beside/); and the program file alone in a folder (bare/).
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
        const std::vector<fs::path> entries(fs::directory_iterator("."), fs::directory_iterator());
        fs::create_directories("caller/run");
        for (const fs::path& entry : entries) fs::rename(entry, "caller/run" / entry.filename());
        fs::copy("caller/run", "beside", fs::copy_options::recursive);
        std::error_code linked;
        fs::create_hard_link(GAME_PROGRAM, "caller/run/game", linked);
        if (linked) fs::copy_file(GAME_PROGRAM, "caller/run/game");
        fs::create_directory("bare");
        fs::create_hard_link("caller/run/game", "bare/game");
        fs::create_symlink("run/game", "caller/game");
    }

    // Takes away what a run left in a run folder.
    static void Clear(const fs::path& run) {
        for (const char* left : {"Report_Game.txt", "game.lock", "user_data"}) fs::remove_all(run / left);
    }
};

TEST_F(RunFolderTest, TheProgramWorksInTheFolderItWasStartedInOrElseInItsOwn) {
    struct Case {
        const char* what;
        const char* folder;   // where it is started
        std::string program;  // as it is started: from that folder, or whole
        std::vector<std::string> arguments;
        const char* works;  // the folder it must work in; none: it must not start
    };
    const fs::path here = fs::canonical(".");
    const std::string stage = "run/data/stg4/Stage1.stg4_967";
    const Case cases[] = {
        {"by a relative path", "caller", "run/game", {}, "caller/run"},
        {"by its whole path", "caller", (here / "caller/run/game").string(), {}, "caller/run"},
        {"through a link in the caller's folder", "caller", "./game", {}, "caller/run"},
        {"with a stage named from the caller's folder", "caller", "run/game", {stage}, "caller/run"},
        {"from a run folder beside the program", "beside", (here / "caller/run/game").string(), {}, "beside"},
        {"where neither folder is a run folder", "caller", (here / "bare/game").string(), {}, nullptr},
    };
    const std::string errors = (here / "stderr.txt").string();
    const fs::path notices = here / "notices.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear("caller/run");
        Clear("beside");
        fs::remove(notices);
        std::map<std::string, std::set<std::string>> before;
        for (const char* folder : {"caller", "caller/run", "beside", "bare"}) before[folder] = Names(folder);
        std::vector<std::string> arguments{"--headless"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        testing_support::ChildProcess copy =
            Copy("", errors, {{platform::EDITOR_NOTICE_VARIABLE, notices.string()}}, arguments, c.program)
                .Folder(c.folder);

        if (!c.works) {
            child_ = copy.Start();
            ASSERT_GT(child_, 0);
            EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_START_FAILED));
            child_ = -1;
            EXPECT_EQ(ReadText(errors), platform::SjisToUtf8("実行フォルダが見つかりません！（") +
                                            (here / c.folder).string() + platform::SjisToUtf8("、") +
                                            (here / "bare").string() + platform::SjisToUtf8("）\n"));
        } else {
            windowed_program::FrameNoticePipe frames;
            child_ = frames.GiveTo(copy).Start();
            ASSERT_GT(child_, 0);
            frames.CloseWriteEnd();
            EXPECT_TRUE(frames.Arrive(3)) << ReadText(errors);
            const fs::path works = c.works;
            EXPECT_EQ(ReadText(works / "game.lock"), std::to_string(child_) + "\n");
            const std::vector<std::string> report = testing_support::SplitLines(ReadText(works / "Report_Game.txt"));
            EXPECT_TRUE(!report.empty() && report[0] == "App : ver 967");
            EndProgram();
            // A stage that is not found is said here, and the title comes instead of the play.
            EXPECT_EQ(ReadText(errors), "");
            // The play's start told to the authoring tool: it was a test play only with a stage.
            EXPECT_EQ(ReadText(notices), c.arguments.empty() ? "" : "notice 1 1\n");
        }
        for (const auto& [folder, names] : before) {
            if (!c.works || folder != c.works) {
                EXPECT_EQ(Names(folder), names) << folder;
            }
        }
    }
}

}  // namespace run_folder
