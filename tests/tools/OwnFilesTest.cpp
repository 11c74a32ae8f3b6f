// The program's own files in the run folder, the lock and the report, as a player's system has them:
// another file's second name (a hard link) in their place, and a run folder the system keeps the
// program from writing to. The program itself, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScratchMounts.h"
#include "TestSupport.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace own_files {

namespace fs = std::filesystem;
using testing_support::ReadText;

class OwnFilesTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // What a start that cannot have one of its files says on standard error: the line, then the box
    // (headless: written there too, answered OK).
    static std::string Refusal(const std::string& shown) {
        return platform::SjisToUtf8(shown + "\n[message box] エラー: " + shown + " -> OK\n");
    }

    static nlink_t Names(const char* path) {
        struct stat st {};
        return ::stat(path, &st) == 0 ? st.st_nlink : 0;
    }
};

// A lock file that is another file under a second name (here the settings) would get the process id
// in place of what that file holds: the start ends with status 2 and says why, and both names keep
// the file as it was.
TEST_F(OwnFilesTest, ALockFileWithAnotherNameEndsTheStartAndStaysAsItWas) {
    const std::vector<uint8_t> settings = testing_support::ReadBytes("System.ini");
    ASSERT_EQ(::link("System.ini", "game.lock"), 0);
    child_ = Copy("", "stderr.txt", {}, {"--headless"}).Start();
    ASSERT_GT(child_, 0);
    EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_UNUSABLE_FILES));
    child_ = -1;
    EXPECT_EQ(ReadText("stderr.txt"),
              Refusal("game.lock を作成できません！\nそのファイルには別の名前（ハードリンク）もあります。"));
    EXPECT_EQ(testing_support::ReadBytes("System.ini"), settings);
    EXPECT_EQ(Names("System.ini"), 2u);
    EXPECT_FALSE(fs::exists("user_data")) << "nothing else was started";
}

// The report of a start is a new file: a project file linked under its name (data\System.dat) keeps
// its bytes, and the report its own file.
TEST_F(OwnFilesTest, TheReportIsANewFileNeverAnotherUnderItsName) {
    const std::vector<uint8_t> project = testing_support::ReadBytes("data/System.dat");
    ASSERT_EQ(::link("data/System.dat", "Report_Game.txt"), 0);
    windowed_program::FrameNoticePipe notices;
    testing_support::ChildProcess copy = Copy("", "stderr.txt", {}, {"--headless"});
    child_ = notices.GiveTo(copy).Start();
    ASSERT_GT(child_, 0);
    notices.CloseWriteEnd();
    ASSERT_TRUE(notices.Arrive(3)) << StandardError();
    const std::vector<std::string> report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "App : ver 967");
    EXPECT_EQ(testing_support::ReadBytes("data/System.dat"), project);
    EXPECT_EQ(Names("data/System.dat"), 1u);
    EXPECT_EQ(Names("Report_Game.txt"), 1u);
}

// A run folder that the system keeps the program from writing to ends the start with status 2 and
// the system's reason, in its own words after the program's: a read-only file system (with or without
// a report of an earlier run there), and one with no room for a new file (the lock's; the report of an
// earlier run is there).
TEST_F(OwnFilesTest, ARunFolderTheSystemRefusesEndsTheStartWithTheSystemsReason) {
    struct Case {
        const char* what;
        std::function<std::string(testing_support::ScratchMounts&)> refuse;  // empty, or why it cannot be
        const char* file;                                                   // the file that cannot be had
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", [](testing_support::ScratchMounts& m) { return m.MakeReadOnly("run"); }, "report",
         "Read-only file system"},
        {"read-only with an earlier report",
         [](testing_support::ScratchMounts& m) {
             testing_support::WriteText("run/Report_Game.txt", "App : ver 967\r\n");
             return m.MakeReadOnly("run");
         },
         "report", "Read-only file system"},
        {"no room for a new file",
         [](testing_support::ScratchMounts& m) {
             testing_support::WriteText("run/Report_Game.txt", "App : ver 967\r\n");
             return m.AllowNoNewFile("run");
         },
         "lock", "No space left on device"},
    };
    const std::string errors = (fs::current_path() / "stderr.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchMounts mounts;
        if (const std::string refused = mounts.Tmpfs("run"); !refused.empty()) GTEST_SKIP() << refused;
        for (const char* entry : {"data", "bmp", "wave", "bgm", "System.ini"})
            fs::copy(entry, fs::path("run") / entry, fs::copy_options::recursive);
        if (const std::string refused = c.refuse(mounts); !refused.empty()) GTEST_SKIP() << refused;
        const std::string before = ReadText("run/Report_Game.txt");

        child_ = Copy("", errors, {}, {"--headless"}).Folder("run").Start();
        ASSERT_GT(child_, 0);
        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_UNUSABLE_FILES));
        child_ = -1;
        const std::string name = std::string(c.file) == "lock"
                                     ? std::string("game.lock")
                                     : (fs::current_path() / "run" / "Report_Game.txt").string();
        EXPECT_EQ(ReadText("stderr.txt"),
                  Refusal(platform::Utf8ToSjis(name) + " を作成できません！（" + c.reason + "）"));
        EXPECT_EQ(ReadText("run/Report_Game.txt"), before) << "the report as it was";
        EXPECT_FALSE(fs::exists("run/user_data")) << "nothing else was started";
    }
}

}  // namespace own_files
