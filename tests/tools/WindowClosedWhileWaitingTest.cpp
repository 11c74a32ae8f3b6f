// The program itself in a window under a window manager, its window destroyed from outside (as a
// window manager's kill or `xdotool windowclose` does it) while the game waits: for the name of a
// ranking entry, in the ranking display, in a game wait with a message on the screen and in the file
// chooser. Each time the program ends by itself with exit code 0, every thread stopped, everything
// the display made released without a word, and the saves of any close written; nothing of the
// waiting play is written once the close has begun.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "DefaultProject.h"
#include "Eventually.h"
#include "ProgramReset.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/FlowData.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "platform/TextCodec.h"
#include "support/RecordFile.h"

namespace closed_while_waiting {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

constexpr const char* kStage = "data\\stg4\\Stage1.stg4_967";
// The free-play ranking file of that stage.
constexpr const char* kRankingFile = "user_data/free/Stage1.rkg";
// The font's window panel behind a message (and the status bar at the top of play).
constexpr uint32_t kPanelBlue = 0x182060;
// The dialogs' face colour and their caption's blue.
constexpr uint32_t kDialogFace = 0xD4D0C8;
constexpr uint32_t kCaptionBlue = 0x0A246A;
// The name entry's face covers 175 x 97 pixels, less its edit box, text and button.
constexpr int kNameEntryShown = 5000;
// The message of a game wait: in the middle of the screen, on a window panel, for 5 seconds.
constexpr int kMessageCentre = 0, kMessageForTime = 2;

enum Drawing { DIRECTDRAW = 0, DIRECT3D = 1 };

int Count(const platform::Frame& screen, uint32_t colour) {
    return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
}

// The panel pixels in the middle half of the screen's rows: a message in the middle of the picture,
// away from the status bar at its top.
int MessagePanelPixels(const platform::Frame& screen) {
    int count = 0;
    for (int y = screen.height / 4; y < screen.height * 3 / 4; ++y)
        for (int x = 0; x < screen.width; ++x) count += screen.At(x, y) == kPanelBlue;
    return count;
}

cCmdData Command(int kind, std::initializer_list<std::pair<int, int32_t>> params, int time = 0) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int16_t>(kind);
    for (const auto& [index, value] : params) cmd.SetParam(index, value);
    cmd.m_nTime = static_cast<int16_t>(time);
    return cmd;
}

std::vector<uint8_t> SavedRecord(cDataRecord& record, const std::string& name) {
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(record.SaveToFile(name), 1);
    dwDataVersion = 0;
    return testing_support::ReadBytes(name);
}

class WindowClosedWhileWaitingTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWholeProgram();
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        dwDataVersion = 0;
        fs::copy("default", "data", fs::copy_options::recursive);
    }
    void TearDown() override {
        EndProgram();
        testing_support::ResetWholeProgram();
    }

    void EndProgram() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        child_ = -1;
    }

    // The first stage, whose hero runs `commands` from the start of play (no ready word).
    static void GiveTheHero(const std::vector<cCmdData>& commands) {
        dwDataVersion = DATA_VERSION;
        cStageData stage;
        ASSERT_EQ(stage.LoadFromFile(kStage), 1);
        const int hero = stage.FindHero();
        ASSERT_GE(hero, 0);
        cVector<cFlowData>& flows = stage.m_vCharaPlace[static_cast<size_t>(hero)].m_vFlow;
        flows.clear();
        cFlowData flow;
        flow.m_nTrigger = 0;
        for (const cCmdData& cmd : commands) flow.m_vCmd.push_back(cmd);
        flows.push_back(flow);
        stage.m_bShowReady = 0;
        ASSERT_TRUE(stage.SaveToFile(kStage));
        dwDataVersion = 0;
    }

    // A display of its own with a window manager, and the program started in a window on it, the first
    // stage in free play at once; its standard error goes to stderr.txt. A run before it leaves no
    // trace but the project.
    void Start(Drawing drawing) {
        EndProgram();
        fs::remove_all("user_data");
        display_ = std::make_unique<VirtualDisplay>(800, 600);
        ASSERT_FALSE(display_->Name().empty());
        ASSERT_TRUE(display_->StartWindowManager());
        testing_support::WriteText("System.ini", "Direct3D=" + std::to_string(drawing) +
                                                     "\nWindowMode=1\nShowFps=0\nFreeStage=" + kStage + "\nExit\n");
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
            ::setenv("DISPLAY", display_->Name().c_str(), 1);
            ::execl(GAME_PROGRAM, GAME_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }))
            << testing_support::ReadText("stderr.txt")
            << platform::SjisToUtf8(testing_support::ReadText("Report_Game.txt"));
        // The game runs while its window has the focus, which the window manager may not give it at
        // once.
        X().Run({"xdotool", "windowactivate", Window()});
    }

    const VirtualDisplay& X() const { return *display_; }
    std::string Window() const { return std::to_string(window_); }

    // Holds `key` down until the screen shows what `shown` looks for.
    bool HoldUntil(const std::string& key, const std::function<bool(const platform::Frame&)>& shown) {
        return testing_support::Eventually([&] {
            X().Run({"xdotool", "keydown", "--window", Window(), key});
            const bool done = shown(X().Screen());
            X().Run({"xdotool", "keyup", "--window", Window(), key});
            return done;
        });
    }

    // Destroys the window and waits for the program to end by itself: its exit status, or -1 when it
    // does not end, or a box (DirectDraw's error box) holds its end.
    int CloseAndWaitForEnd() {
        X().Run({"xdotool", "windowclose", Window()});
        int status = 0;
        bool boxShown = false;
        const bool ended = testing_support::Eventually([&] {
            if (::waitpid(child_, &status, WNOHANG) == child_) return true;
            boxShown = X().FindWindowNamed("DirectDraw") != 0;
            return boxShown;
        });
        EXPECT_FALSE(boxShown) << "a box holds the end";
        if (!ended || boxShown) return -1;
        child_ = -1;
        return status;
    }

    // What every close leaves: exit code 0, each thread stopped, and the replay list's and free
    // play's states saved (this run changed neither: they are saved as a fresh start has them).
    static void ExpectAnOrderlyEnd(int status) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << status << "\n" << testing_support::ReadText("stderr.txt");
        const std::string report = platform::SjisToUtf8(testing_support::ReadText("Report_Game.txt"));
        EXPECT_EQ(report.find("did not quit"), std::string::npos) << report;
        EXPECT_EQ(report.find("保存しませんでした"), std::string::npos) << report;
        cReplayData replay;
        cFreeData free;
        EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedRecord(replay, "fresh_Replay.dat"));
        EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedRecord(free, "fresh_Free.dat"));
    }

    // The stage cleared a moment after it starts (10 frames), F3 held at its end until the name entry
    // shows.
    void OpenTheNameEntry() {
        ASSERT_NO_FATAL_FAILURE(GiveTheHero({Command(CMD_WAIT, {}, 10), Command(CMD_STAGE_CLEAR, {{CLEAR_MODE, 0}})}));
        ASSERT_NO_FATAL_FAILURE(Start(DIRECT3D));
        ASSERT_TRUE(HoldUntil("F3", [](const platform::Frame& s) { return Count(s, kDialogFace) > kNameEntryShown; }))
            << "the name entry did not show";
    }

    testing_support::TempFolder folder;
    std::unique_ptr<VirtualDisplay> display_;
    pid_t child_ = -1;
    unsigned long window_ = 0;
};

// The close ends the name entry and the program: the entry the player never confirmed is not
// written.
TEST_F(WindowClosedWhileWaitingTest, InTheNameEntryOfARankingEntry) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry());
    ExpectAnOrderlyEnd(CloseAndWaitForEnd());
    EXPECT_FALSE(fs::exists(kRankingFile)) << "the ranking file was written after the close began";
}

// The name confirmed, the ranking is written and shown until the confirm key, which never comes: the
// close ends the display and the program and leaves the ranking file as the entry wrote it.
TEST_F(WindowClosedWhileWaitingTest, InTheRankingDisplay) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry());
    X().Run({"xdotool", "key", "--window", Window(), "Return"});
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return fs::exists(kRankingFile) && Count(X().Screen(), kDialogFace) < kNameEntryShown; }))
        << "the ranking was not entered";
    const std::vector<uint8_t> entered = testing_support::ReadBytes(kRankingFile);
    ExpectAnOrderlyEnd(CloseAndWaitForEnd());
    EXPECT_EQ(testing_support::ReadBytes(kRankingFile), entered);
}

// A message, then a game wait of a minute (600 tenths of a second) that holds the game thread in an
// interlude with the message on the screen, under either drawing. A window taken away leaves the
// program inactive, so the close cannot wait for the next frame of play.
TEST_F(WindowClosedWhileWaitingTest, InAGameWaitWithAMessageShown) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    cCmdData message =
        Command(CMD_MESSAGE, {{MSG_POS, kMessageCentre}, {MSG_TIME_MODE, kMessageForTime}, {MSG_TIME, 50}, {MSG_WINDOW, 1}});
    message.m_strText = "一分間待ちます";
    ASSERT_NO_FATAL_FAILURE(GiveTheHero({message, Command(CMD_GAME_WAIT, {{GAMEWAIT_TIME, 600}})}));
    for (const Drawing drawing : {DIRECT3D, DIRECTDRAW}) {
        SCOPED_TRACE(drawing == DIRECT3D ? "Direct3D" : "DirectDraw");
        ASSERT_NO_FATAL_FAILURE(Start(drawing));
        ASSERT_TRUE(testing_support::Eventually([&] { return MessagePanelPixels(X().Screen()) > 500; }))
            << "the message did not show";
        ExpectAnOrderlyEnd(CloseAndWaitForEnd());
    }
}

// F1 opens the file chooser to save the play's replay, under either drawing: the close ends it
// without a save.
TEST_F(WindowClosedWhileWaitingTest, InTheFileChooser) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    recSystem.m_bReplayRecord = 1;
    recSystem.m_bFileDialog = 1;
    dwDataVersion = DATA_VERSION;
    ASSERT_TRUE(recSystem.SaveToFile("data/System.dat"));
    dwDataVersion = 0;
    for (const Drawing drawing : {DIRECT3D, DIRECTDRAW}) {
        SCOPED_TRACE(drawing == DIRECT3D ? "Direct3D" : "DirectDraw");
        ASSERT_NO_FATAL_FAILURE(Start(drawing));
        ASSERT_TRUE(HoldUntil("F1", [](const platform::Frame& s) { return Count(s, kCaptionBlue) > 100; }))
            << "the file chooser did not show";
        ExpectAnOrderlyEnd(CloseAndWaitForEnd());
        EXPECT_TRUE(fs::is_empty("user_data/rpl4")) << "no replay is saved";
    }
}

}  // namespace closed_while_waiting
