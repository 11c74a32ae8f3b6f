// The run folder of a player who once started the program as root (sudo ./game): the folder is the
// player's, but the report, the lock and the folders data\ and user_data\ are root's. The program
// itself, started as that player (the user nobody) by a test that runs as root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Eventually.h"
#include "TestSupport.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace other_user_files {

namespace fs = std::filesystem;
using testing_support::ReadText;

constexpr uid_t kPlayer = 65534;
constexpr gid_t kPlayerGroup = 65534;

// What root's run left.
constexpr const char* kRootsReport = "App : ver 967\r\nroot's run\r\n";
constexpr const char* kRootsLock = "4321\n";

struct Owned {
    uid_t uid = 0;
    mode_t mode = 0;
};

Owned OwnerAndMode(const char* path) {
    struct stat st {};
    if (::lstat(path, &st) != 0) return {static_cast<uid_t>(-1), 0};
    return {st.st_uid, st.st_mode & 07777};
}

// How often the line stands alone on a line of the text.
int LinesEqualTo(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class OtherUserFilesTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the test runs as root to start the program as another user";
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
        // The run folder becomes the player's, and what the test made in it stays root's. The build's
        // folder may be out of the player's reach: the program is copied beside the project.
        ASSERT_EQ(::chown(".", kPlayer, kPlayerGroup), 0);
        ASSERT_EQ(::chmod(".", 0755), 0);
        program_ = (fs::current_path() / "game").string();
        fs::copy_file(GAME_PROGRAM, program_);
        testing_support::WriteText("Report_Game.txt", kRootsReport);
        fs::create_directory("user_data");
        const pid_t probe = testing_support::ChildProcess("true").AsUser(kPlayer, kPlayerGroup).Start();
        int status = -1;
        ASSERT_GT(probe, 0);
        ::waitpid(probe, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            GTEST_SKIP() << "the system refuses to start a process as another user";
    }

    // The program as the player starts it, from a shell in the run folder.
    testing_support::ChildProcess AsPlayer(const std::string& display, const std::vector<std::string>& arguments) {
        testing_support::ChildProcess copy =
            Copy(display, "stderr.txt", {{"HOME", fs::current_path().string()}}, arguments, program_);
        copy.AsUser(kPlayer, kPlayerGroup);
        return copy;
    }

    std::string program_;
};

// Root's report is replaced, as the player's own would be; root's lock is taken where its mode lets
// the player read it, and where it does not the start ends with status 2 saying whose the file is
// and what to do. Root's files are left as they were, but for the report that the start replaced.
TEST_F(OtherUserFilesTest, RootsReportIsReplacedAndRootsLockTakenWhereThePlayerMayReadIt) {
    const std::string kept = "game.lock を作成できません！（Permission denied）\n"
                             "このファイルはユーザー root のものです。そのユーザーで実行中のプログラムがなければ、"
                             "削除してから起動し直してください。";
    struct Case {
        const char* what;
        mode_t lockMode;
        bool runs;
    };
    const Case cases[] = {{"a lock the player may read", 0644, true}, {"a lock private to root", 0600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteText("Report_Game.txt", kRootsReport);
        testing_support::WriteText("game.lock", kRootsLock);
        ASSERT_EQ(::chmod("game.lock", c.lockMode), 0);

        windowed_program::FrameNoticePipe frames;
        // The program opens the pipe it is given anew, which takes the player's permission to.
        ASSERT_EQ(::fchown(frames.WriteEnd(), kPlayer, kPlayerGroup), 0);
        testing_support::ChildProcess copy = AsPlayer("", {"--headless"});
        child_ = frames.GiveTo(copy).Start();
        ASSERT_GT(child_, 0);
        frames.CloseWriteEnd();
        if (c.runs) {
            ASSERT_TRUE(frames.Arrive(3)) << StandardError();
            const std::vector<std::string> report = Report();
            ASSERT_FALSE(report.empty());
            EXPECT_EQ(report[0], "App : ver 967");
            EXPECT_EQ(OwnerAndMode("Report_Game.txt").uid, kPlayer) << "a new report";
            // The lock is held: by a descriptor open for reading, which takes no id.
            const int lock = ::open("game.lock", O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lock, 0);
            EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), -1);
            EXPECT_EQ(errno, EWOULDBLOCK);
            ::close(lock);
            EndProgram();
            EXPECT_EQ(StandardError(), "");
        } else {
            EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_UNUSABLE_FILES));
            child_ = -1;
            EXPECT_EQ(StandardError(), platform::SjisToUtf8(kept + "\n[message box] エラー: " + kept + " -> OK\n"));
            EXPECT_EQ(ReadText("Report_Game.txt"), kRootsReport) << "the report is made once the lock is had";
        }
        EXPECT_EQ(ReadText("game.lock"), kRootsLock);
        EXPECT_EQ(OwnerAndMode("game.lock").uid, 0u);
        EXPECT_EQ(OwnerAndMode("game.lock").mode, c.lockMode);
    }
}

// The close's saves into root's user_data\ fail, and the first that fails says which folder it is and
// whose; each save's own line follows as ever. Nothing is written into root's folder.
TEST_F(OtherUserFilesTest, TheFirstSaveThatRootsFolderRefusesSaysWhoseTheFolderIs) {
    if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false));
    child_ = AsPlayer(X().Name(), {}).Start();
    ASSERT_GT(child_, 0);
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
        << StandardError() << WhereItWaits(child_);

    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));

    const std::string refused = "フォルダ user_data はユーザー root のものです。書き込めません！（Permission denied）";
    const std::vector<std::string> lines = {refused, "user_data\\Replay.dat の保存に失敗しました！",
                                            "user_data\\Free.dat の保存に失敗しました！"};
    const std::vector<std::string> report = Report();
    ASSERT_GE(report.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(report.end() - 3, report.end()), lines);
    EXPECT_EQ(LinesEqualTo(report, lines[0]), 1);
    const std::vector<std::string> told = testing_support::SplitLines(StandardError());
    for (const std::string& line : lines)
        EXPECT_EQ(LinesEqualTo(told, platform::SjisToUtf8(line)), 1) << StandardError();
    EXPECT_TRUE(fs::is_empty("user_data"));
}

}  // namespace other_user_files
