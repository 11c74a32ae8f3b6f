// The program itself in a window under a window manager, its window destroyed from outside (as a
// window manager's kill or `xdotool windowclose` does it) while the game waits: for the name of a
// ranking entry, in the ranking display, in a game wait with a message on the screen and in the file
// chooser. Each time the program ends by itself with exit code 0, every thread stopped, everything
// the display made released without a word, and the saves of any close written; nothing of the
// waiting play is written once the close has begun.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/FlowData.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/stage/cStageData.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"
#include "support/RecordFile.h"
#include "support/cThread.h"

namespace closed_while_waiting {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;
using windowed_program::kCaptionBlue;
using windowed_program::kPanelBlue;
using windowed_program::ScreenPixels;

constexpr const char* kStage = "data\\stg4\\Stage1.stg4_967";
// The free-play ranking file of that stage.
constexpr const char* kRankingFile = "user_data/free/Stage1.rkg";
// The dialogs' face colour.
constexpr uint32_t kDialogFace = 0xD4D0C8;
// The name entry's face covers 175 x 97 pixels, less its edit box, text and button.
constexpr int kNameEntryShown = 5000;
// The message of a game wait: in the middle of the screen, on a window panel, for 5 seconds.
constexpr int kMessageCentre = 0, kMessageForTime = 2;

enum Drawing { DIRECTDRAW = 0, DIRECT3D = 1 };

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

class WindowClosedWhileWaitingTest : public windowed_program::WindowedProgramTest {
protected:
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
    void StartTheStage(Drawing drawing, const Environment& environment = {}) {
        EndProgram();
        fs::remove_all("user_data");
        testing_support::WriteText("System.ini", "Direct3D=" + std::to_string(drawing) +
                                                     "\nWindowMode=1\nShowFps=0\nFreeStage=" + kStage + "\nExit\n");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
        ASSERT_NO_FATAL_FAILURE(StartInWindow(environment));
        // The game runs while its window has the focus, which the window manager may not give it at
        // once.
        X().Run({"xdotool", "windowactivate", Window()});
    }

    // What every close leaves: exit code 0, each thread stopped, and the replay list's and free
    // play's states saved (this run changed neither: they are saved as a fresh start has them).
    static void ExpectAnOrderlyEnd(int status) {
        EXPECT_TRUE(ExitedWith(status, 0));
        // The report is Shift-JIS, as the literals are.
        const std::string report = testing_support::ReadText("Report_Game.txt");
        EXPECT_EQ(report.find("did not quit"), std::string::npos) << platform::SjisToUtf8(report);
        EXPECT_EQ(report.find("保存しませんでした"), std::string::npos) << platform::SjisToUtf8(report);
        windowed_program::ExpectTheSavesOfAClose();
    }

    // The stage cleared a moment after it starts (10 frames), F3 held at its end until the name entry
    // shows.
    void OpenTheNameEntry(const Environment& environment = {}) {
        ASSERT_NO_FATAL_FAILURE(GiveTheHero({Command(CMD_WAIT, {}, 10), Command(CMD_STAGE_CLEAR, {{CLEAR_MODE, 0}})}));
        ASSERT_NO_FATAL_FAILURE(StartTheStage(DIRECT3D, environment));
        ASSERT_TRUE(HoldUntil("F3", [](const platform::Frame& s) {
            return ScreenPixels(s, kDialogFace) > kNameEntryShown;
        })) << "the name entry did not show";
    }
};

// The close ends the name entry and the program: the entry the player never confirmed is not
// written.
TEST_F(WindowClosedWhileWaitingTest, InTheNameEntryOfARankingEntry) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry());
    ExpectAnOrderlyEnd(CloseWindowAndWait());
    EXPECT_FALSE(fs::exists(kRankingFile)) << "the ranking file was written after the close began";
}

// The name confirmed, the ranking is written and shown until the confirm key, which never comes: the
// close ends the display and the program and leaves the ranking file as the entry wrote it.
TEST_F(WindowClosedWhileWaitingTest, InTheRankingDisplay) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry());
    X().Run({"xdotool", "key", "--window", Window(), "Return"});
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return fs::exists(kRankingFile) && ScreenPixels(X().Screen(), kDialogFace) < kNameEntryShown; }))
        << "the ranking was not entered";
    const std::vector<uint8_t> entered = testing_support::ReadBytes(kRankingFile);
    ExpectAnOrderlyEnd(CloseWindowAndWait());
    EXPECT_EQ(testing_support::ReadBytes(kRankingFile), entered);
}

// The program on a disk that holds the ranking file's save (its rename) until the test makes the
// release file: the game thread that writes it answers nothing meanwhile.
constexpr const char* kReleaseFile = "release_the_save";

class HeldSaveTest : public WindowClosedWhileWaitingTest {
protected:
    static Environment HeldRankingSave() {
        // The address sanitizer's runtime comes after the disk in the program's libraries.
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {{"LD_PRELOAD", SLOW_DISK_LIBRARY},
                {"RT_HOLD_RENAME", "Stage1.rkg:" + std::string(kReleaseFile)},
                {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    }

    // The name entered and its save begun, and held; then Escape, the player's close. The close
    // hides the window at once and waits for the game thread: the window is off the screen while
    // the program still runs. The time of the close.
    std::chrono::steady_clock::time_point CloseDuringTheHeldSave() {
        X().Run({"xdotool", "key", "--window", Window(), "Return"});
        EXPECT_TRUE(testing_support::Eventually([] { return SaveBegunIn("user_data/free"); }))
            << "the ranking's save did not begin";
        const auto closed = std::chrono::steady_clock::now();
        X().Run({"xdotool", "key", "--window", Window(), "Escape"});
        EXPECT_TRUE(testing_support::Eventually([&] { return !X().PlacementOf(window_).viewable; }))
            << "the window stayed on the screen";
        EXPECT_TRUE(StillRunning()) << "the program ended before the save it waits for";
        return closed;
    }

    bool StillRunning() const { return ::waitpid(child_, nullptr, WNOHANG) == 0; }

    // A save's temporary file waits in the folder for its rename.
    static bool SaveBegunIn(const std::string& folder) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.path().filename().string().starts_with(".rt-save-")) return true;
        return false;
    }

    // The report's lines about the game thread's end, its id replaced by N.
    static std::vector<std::string> GameThreadLines() {
        std::vector<std::string> lines;
        const std::regex id("^Exit: thGame \\(thread [0-9]+\\)");
        const std::regex ms("[0-9]+ ms");
        for (const std::string& line : Report()) {
            if (!std::regex_search(line, id)) continue;
            lines.push_back(std::regex_replace(std::regex_replace(line, id, "Exit: thGame (thread N)"), ms, "T ms"));
        }
        return lines;
    }
};

// The save never ends: the close waits for the game thread until its deadline (5 s) and no longer,
// with the window off the screen from the start; the report names the thread it left running, and
// nothing the thread may still be changing is saved over.
TEST_F(HeldSaveTest, AGameThreadThatDoesNotAnswerIsLeftAtTheCloseDeadline) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry(HeldRankingSave()));
    const auto closed = CloseDuringTheHeldSave();
    const int status = WaitForEnd();
    const auto took = std::chrono::steady_clock::now() - closed;
    EXPECT_TRUE(WIFEXITED(status)) << status << "\n" << StandardError();
    // The deadline and some slack for a loaded machine; far less than the half a minute a thread
    // that did not answer held the close before.
    EXPECT_GE(took, std::chrono::milliseconds(THREAD_EXIT_WAIT_MS));
    EXPECT_LT(took, std::chrono::milliseconds(THREAD_EXIT_WAIT_MS) + std::chrono::seconds(15));
    const std::vector<std::string> expected = {
        "Exit: thGame (thread N) has not quit after T ms; waiting for it up to T ms more",
        "Exit: thGame (thread N) did not quit by the deadline (waited T ms) and was left running",
    };
    EXPECT_EQ(GameThreadLines(), expected);
    const std::vector<std::string> report = Report();
    EXPECT_NE(std::find(report.begin(), report.end(),
                        "スレッドが終了していないため user_data\\Replay.dat と user_data\\Free.dat を保存しませんでした！"),
              report.end());
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));
    EXPECT_FALSE(fs::exists("user_data/Free.dat"));
    EXPECT_FALSE(fs::exists(kRankingFile)) << "the held save never ended";
}

// As above, and the program held in its very last step, the end of the process (HeldEnd, which
// makes a file once the program is there): a thread left running may still write saves and report
// lines, the report by its name, so the lock stays the copy's to the end and no new copy starts over
// them. Held there, the process runs with the lock taken, deterministically; once it has ended, with
// the status of a close that left a thread running, the lock is free. The saves of the last run are
// not saved over.
TEST_F(HeldSaveTest, AThreadLeftRunningEndsWithItsStatusAndTheLockStaysHeldUntilTheProcessHasEnded) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    Environment environment = HeldRankingSave();
    environment.emplace_back("LD_PRELOAD", std::string(SLOW_DISK_LIBRARY) + ":" + HELD_END_LIBRARY);
    environment.emplace_back("RT_HOLD_END", "at_the_end:end_now");
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry(environment));
    // The saves of the last run; a save puts a new file in place.
    cReplayData lastReplay;
    cFreeData lastFree;
    const std::vector<uint8_t> replay = windowed_program::SavedRecord(lastReplay, "user_data/Replay.dat");
    const std::vector<uint8_t> free = windowed_program::SavedRecord(lastFree, "user_data/Free.dat");
    struct stat before[2] {};
    ASSERT_EQ(::stat("user_data/Replay.dat", &before[0]), 0);
    ASSERT_EQ(::stat("user_data/Free.dat", &before[1]), 0);
    CloseDuringTheHeldSave();

    ASSERT_TRUE(testing_support::Eventually([] { return fs::exists("at_the_end"); }))
        << "the program did not get to its end\n" << StandardError();
    EXPECT_TRUE(StillRunning());
    EXPECT_EQ(testing_support::ReadText("game.lock"), std::to_string(child_) + "\n");
    EXPECT_FALSE(TheNextCopyMayRun()) << "the lock came free while the process still runs";
    const std::string leftRunning = "終了しないスレッドが残ったため、後始末をせずに終了します。";
    std::vector<std::string> report = Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), leftRunning);
    const std::vector<std::string> expected = {
        "Exit: thGame (thread N) has not quit after T ms; waiting for it up to T ms more",
        "Exit: thGame (thread N) did not quit by the deadline (waited T ms) and was left running",
    };
    EXPECT_EQ(GameThreadLines(), expected);

    testing_support::WriteText("end_now", "");
    EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_THREAD_LEFT_RUNNING));
    EXPECT_TRUE(TheNextCopyMayRun());
    EXPECT_EQ(testing_support::SplitLines(StandardError()).back(), platform::SjisToUtf8(leftRunning));
    EXPECT_EQ(Report().back(), leftRunning) << "a line after the end";
    struct stat after[2] {};
    ASSERT_EQ(::stat("user_data/Replay.dat", &after[0]), 0);
    ASSERT_EQ(::stat("user_data/Free.dat", &after[1]), 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(after[i].st_ino, before[i].st_ino) << "saved over";
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), replay);
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), free);
}

// The save ends while the close waits (the test lets it go once the report says what the close
// waits for): the game thread then ends, the ranking is written, and the close's own saves follow.
TEST_F(HeldSaveTest, AGameThreadThatAnswersBeforeTheDeadlineGetsItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenTheNameEntry(HeldRankingSave()));
    CloseDuringTheHeldSave();
    ASSERT_TRUE(testing_support::Eventually([] { return !GameThreadLines().empty(); }));
    testing_support::WriteText(kReleaseFile, "");
    ExpectAnOrderlyEnd(WaitForEnd());
    const std::vector<std::string> expected = {
        "Exit: thGame (thread N) has not quit after T ms; waiting for it up to T ms more",
        "Exit: thGame (thread N) quit after T ms",
    };
    EXPECT_EQ(GameThreadLines(), expected);
    EXPECT_TRUE(fs::exists(kRankingFile));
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
        ASSERT_NO_FATAL_FAILURE(StartTheStage(drawing));
        ASSERT_TRUE(testing_support::Eventually([&] { return MessagePanelPixels(X().Screen()) > 500; }))
            << "the message did not show";
        ExpectAnOrderlyEnd(CloseWindowAndWait());
    }
}

// F1 opens the file chooser to save the play's replay, under either drawing: the close ends it
// without a save.
TEST_F(WindowClosedWhileWaitingTest, InTheFileChooser) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
    for (const Drawing drawing : {DIRECT3D, DIRECTDRAW}) {
        SCOPED_TRACE(drawing == DIRECT3D ? "Direct3D" : "DirectDraw");
        ASSERT_NO_FATAL_FAILURE(StartTheStage(drawing));
        ASSERT_TRUE(HoldUntil("F1", [](const platform::Frame& s) { return ScreenPixels(s, kCaptionBlue) > 100; }))
            << "the file chooser did not show";
        ExpectAnOrderlyEnd(CloseWindowAndWait());
        EXPECT_TRUE(fs::is_empty("user_data/rpl4")) << "no replay is saved";
    }
}

}  // namespace closed_while_waiting
