// Closing the main window while the game thread runs its frames: the window thread asks, reads the
// current scene and stops the game thread, which meanwhile switches scenes on its own.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "Eventually.h"
#include "PollHookClock.h"
#include "PumpMainWindow.h"
#include "ScopedClock.h"
#include "TestSupport.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/stage/StartStageFile.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/MainWindow.h"
#include "shell/App.h"
#include "shell/AppInit.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/cScene.h"
#include "shell/cWindowData.h"
#include "shell/end/RunClose.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace {

using namespace platform;
using testing_support::PumpMainWindow;

std::atomic<int> framesRun{0};

// Fades in at once, leaves for the other of the two scenes at once and fades out at once: the scene
// id changes on the game thread every few frames.
template <int ID, int NEXT>
class SwitchingScene : public cScene {
public:
    SwitchingScene() {
        m_apfnStep = {&SwitchingScene::StepFadeIn, static_cast<StepFunction>(&SwitchingScene::Leave),
                      &SwitchingScene::StepFadeOut};
    }
    int FadeIn() override { return 1; }
    int FadeOut() override {
        EndFadeOut(ID);
        return 1;
    }

private:
    int Leave() {
        ++framesRun;
        gameMain.m_nNextScene = NEXT;
        m_nStep = 2;
        return 1;
    }
};

cScene* MakeChallenge() { return new SwitchingScene<SCENE_CHALLENGE, SCENE_STAGEFILE>; }
cScene* MakeStageFile() { return new SwitchingScene<SCENE_STAGEFILE, SCENE_CHALLENGE>; }

TEST(CloseThreadTest, ClosingWhileTheGameThreadSwitchesScenesAsksAndStopsIt) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    iniSystem = SYSTEMINIDATA();
    iniSystem.nWindowMode = 1;
    bWindowed = 1;
    bTestPlay = 0;
    bDirectPlay = 0;
    gameMain.DeleteScenes();
    gameMain.m_nScene = gameMain.m_nNextScene = gameMain.m_nPrevScene = SCENE_CHALLENGE;
    cGame::SetSceneFactory(SCENE_STAGEFILE, MakeStageFile);
    cGame::SetSceneFactory(SCENE_CHALLENGE, MakeChallenge);
    ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    bStarted = 1;
    ASSERT_EQ(thGame.Start(GameLoop, nullptr), 1);

    // Outside the title every close is asked; the player says No while the scenes go on switching.
    for (int i = 0; i < 20; ++i) {
        QueueMessageBoxAnswer(IDNO);
        PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_FALSE(PumpMainWindow());
        const int before = framesRun;
        EXPECT_TRUE(testing_support::Eventually([&] { return framesRun > before; }, [] { PumpMainWindow(); }));
    }
    QueueMessageBoxAnswer(IDYES);
    PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpMainWindow());

    EXPECT_EQ(thGame.m_hThread, nullptr) << "the game thread was stopped";
    EXPECT_EQ(wndMain.m_hWnd, nullptr);
    EXPECT_EQ(ShownMessageBoxes().size(), 21u);
    StopServingWindowRequests();
    cGame::SetSceneFactory(SCENE_STAGEFILE, nullptr);
    cGame::SetSceneFactory(SCENE_CHALLENGE, nullptr);
    gameMain.DeleteScenes();
    gameMain.m_nScene = gameMain.m_nNextScene = gameMain.m_nPrevScene = SCENE_TITLE;
    bStarted = 0;
    testing_support::ResetProgramState();
}

std::atomic<int> stubbornRelease{0};
std::atomic<int> stubbornEnded{0};
// The quit messages queued for the thread when it was let go.
std::atomic<int> stubbornQuits{-1};

// A game thread busy with something long (a scene loading a great many files) that does not look at its
// messages in time; let go, it counts the quit messages it was given.
int Stubborn(void*) {
    while (!stubbornRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int quits = 0;
    platform::ThreadMessage message;
    while (platform::PeekThreadMessage(message)) quits += message.msg == WM_QUIT;
    stubbornQuits = quits;
    stubbornEnded = 1;
    return 0;
}

void LetTheStubbornThreadGo() {
    stubbornRelease = 1;
    EXPECT_TRUE(testing_support::Eventually([] { return stubbornEnded.load() == 1; }));
}

// Whether the window was on the screen at the close's first poll.
std::atomic<int> shownWhileWaiting{-1};

void NoteWhetherShown(int poll) {
    if (poll == 1) shownWhileWaiting = IsWindowVisible(wndMain.m_hWnd) ? 1 : 0;
}

// A game thread that is busy when the shown window closes on the title, with a scene of its own and
// the files of the last run's lists on the disk; the close is served with the clock given. The window
// is gone afterwards.
void CloseWhileTheGameThreadIsBusy(testing_support::PollHookClock& clock) {
    CreateReport("Report_Game.txt");
    iniSystem = SYSTEMINIDATA();
    gameMain.DeleteScenes();
    gameMain.m_nScene = SCENE_TITLE;
    gameMain.m_apScene[SCENE_OPTION] = new cScene;
    ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    ShowMainWindow(wndMain.m_hWnd, SW_SHOW);
    bStarted = 1;
    bThreadLeftRunning = 0;
    stubbornRelease = 0;
    stubbornEnded = 0;
    stubbornQuits = -1;
    shownWhileWaiting = -1;
    std::filesystem::create_directories("user_data");
    testing_support::WriteText("user_data/Replay.dat", "replay list of the last run");
    testing_support::WriteText("user_data/Free.dat", "free list of the last run");
    ASSERT_EQ(thGame.Start(Stubborn, nullptr), 1);
    {
        testing_support::ScopedClock use(clock);
        PostWindowMessage(wndMain.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpMainWindow());
    }
    EXPECT_EQ(wndMain.m_hWnd, nullptr);
}

void EndCloseTest() {
    StopServingWindowRequests();
    gameMain.DeleteScenes();
    bThreadLeftRunning = 0;
    bStarted = 0;
    testing_support::ResetProgramState();
}

std::vector<uint8_t> SavedBytes(cDataRecord& record, const std::string& name) {
    EXPECT_EQ(record.SaveToFile(name), 1);
    return testing_support::ReadBytes(name);
}

// A game thread that quits late, but before the close's deadline (after 3 s here; the clock moves
// 10 ms a poll): the close, with the window off the screen from its start, waits for it, says in the
// report what it waits for and how that ended, and the lists are saved once it has ended. It was told
// to quit once.
TEST(CloseThreadTest, AGameThreadThatQuitsBeforeTheDeadlineIsWaitedForAndTheListsAreSaved) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    testing_support::PollHookClock clock(
        [](int poll) {
            NoteWhetherShown(poll);
            if (poll == 300) LetTheStubbornThreadGo();
        },
        10);
    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    recReplay = cReplayData();
    recFree = cFreeData();
    CloseWhileTheGameThreadIsBusy(clock);
    EXPECT_EQ(shownWhileWaiting.load(), 0) << "the window was hidden before the wait";
    EXPECT_EQ(clock.Polls(), 300);
    EXPECT_EQ(stubbornQuits.load(), 1);
    EXPECT_EQ(bThreadLeftRunning.load(), 0);
    EXPECT_EQ(thGame.m_hThread, nullptr);

    AppExit();
    EXPECT_EQ(gameMain.GetScene(SCENE_OPTION), nullptr) << "everything is released once the thread has ended";
    cReplayData replay;
    cFreeData free;
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedBytes(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedBytes(free, "fresh_Free.dat"));
    dwDataVersion = version;
    const std::string id = std::to_string(thGame.m_dwThreadId.load());
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"),
              "Exit: thGame (thread " + id + ") has not quit after 200 ms; waiting for it up to 4800 ms more\r\n"
              "Exit: thGame (thread " + id + ") quit after 3000 ms\r\n");
    EndCloseTest();
}

// A game thread that has not quit by the close's deadline (5 s) is left running: it may be changing
// the list states, so the files of the last run stay as they were, and what it uses stays to the end.
// The report names it.
TEST(CloseThreadTest, AGameThreadStillRunningAtTheDeadlineKeepsWhatItUsesToTheEndAndTheListsAreNotSaved) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    testing_support::PollHookClock clock(NoteWhetherShown, 10);
    CloseWhileTheGameThreadIsBusy(clock);
    EXPECT_EQ(shownWhileWaiting.load(), 0);
    EXPECT_EQ(clock.Polls(), 500);
    EXPECT_EQ(bThreadLeftRunning.load(), 1);

    AppExit();
    EXPECT_NE(gameMain.GetScene(SCENE_OPTION), nullptr) << "nothing is freed under the running thread";
    EXPECT_EQ(testing_support::ReadText("user_data/Replay.dat"), "replay list of the last run");
    EXPECT_EQ(testing_support::ReadText("user_data/Free.dat"), "free list of the last run");
    const std::string id = std::to_string(thGame.m_dwThreadId.load());
    const std::vector<std::string> lines = testing_support::SplitLines(testing_support::ReadText("Report_Game.txt"));
    const std::vector<std::string> expected = {
        "Exit: thGame (thread " + id + ") has not quit after 200 ms; waiting for it up to 4800 ms more",
        "Exit: thGame (thread " + id + ") did not quit by the deadline (waited 5000 ms) and was left running",
        "スレッドが終了していないため user_data\\Replay.dat と user_data\\Free.dat を保存しませんでした！",
        "AppExit: a thread still runs; its resources are left to the end of the process",
    };
    EXPECT_EQ(lines, expected);

    LetTheStubbornThreadGo();
    EXPECT_EQ(stubbornQuits.load(), 1);
    EndCloseTest();
}

// Whether the thread of this process waits in the kernel on a futex, as a thread held by a mutex or a
// condition variable does.
bool WaitsOnAFutex(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long call = -1;
    return static_cast<bool>(file >> call) && call == SYS_futex;
}

// The end of a lost display calls its close while the window thread's close waits for a busy game
// thread (here at the wait's 100th poll, the game thread let go at its 300th): the second caller waits
// for that close, runs none of its own and answers its status; each list is saved once. The polls go
// by at the fake clock's pace, far faster than a thread starts: the 100th poll holds the close until
// the second caller has answered or waits.
TEST(CloseThreadTest, ASecondCloseWaitsForTheFirstAndAnswersItsStatusWithoutSavingAgain) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    std::thread second;
    std::atomic<pid_t> secondThread{0};
    std::atomic<int> secondStatus{-1};
    int answeredBeforeTheFirstEnded = -1;
    testing_support::PollHookClock clock(
        [&](int poll) {
            if (poll == 100) {
                second = std::thread([&] {
                    secondThread = ::gettid();
                    secondStatus = CloseTheRunWithoutDisplay();
                });
                EXPECT_TRUE(testing_support::Eventually(
                    [&] { return secondStatus != -1 || (secondThread && WaitsOnAFutex(secondThread)); }));
            }
            if (poll == 300) {
                answeredBeforeTheFirstEnded = secondStatus.load();
                LetTheStubbornThreadGo();
            }
        },
        10);
    std::filesystem::create_directories("user_data");
    testing_support::FilesMovedIn saves("user_data");
    ASSERT_TRUE(saves.Watching());
    CloseWhileTheGameThreadIsBusy(clock);
    ASSERT_TRUE(second.joinable());
    second.join();

    EXPECT_EQ(answeredBeforeTheFirstEnded, -1) << "the second close did not wait for the first";
    EXPECT_EQ(secondStatus.load(), EXIT_CLOSED);
    const std::map<std::string, int> once = {{"Free.dat", 1}, {"Replay.dat", 1}};
    EXPECT_EQ(saves.Counts(), once);
    const std::string id = std::to_string(thGame.m_dwThreadId.load());
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"),
              "Exit: thGame (thread " + id + ") has not quit after 200 ms; waiting for it up to 4800 ms more\r\n"
              "Exit: thGame (thread " + id + ") quit after 3000 ms\r\n");
    EndCloseTest();
}

// The end of a lost display closes the run on a thread of its own while the window thread, which met
// nothing yet, may still be handling the window's messages: the window is stored where it was last
// seen on the screen (here before it was minimised, which a window whose display goes may look like),
// never as it is now, and the place changes hands between the two threads under the window's lock.
TEST(CloseThreadTest, TheCloseWithoutTheDisplayStoresWhereTheWindowWasLastSeenOnTheScreen) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    iniSystem = SYSTEMINIDATA();
    iniSystem.nWindowMode = 1;
    ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    ShowMainWindow(wndMain.m_hWnd, SW_SHOW);
    MoveWindow(wndMain.m_hWnd, 120, 40, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom);
    PumpMainWindow();
    std::filesystem::create_directories("user_data");
    bStarted = 1;
    std::atomic<int> status{-1};
    std::thread end([&] { status = CloseTheRunWithoutDisplay(); });
    // The window thread goes on with its window meanwhile, as it does until it meets the loss.
    ShowMainWindow(wndMain.m_hWnd, SW_MINIMIZE);
    while (status == -1) PumpMainWindow();
    end.join();

    EXPECT_EQ(status.load(), EXIT_CLOSED);
    cWindowData stored;
    ASSERT_EQ(stored.LoadFromFile("user_data\\Window.dat"), 1);
    EXPECT_EQ((std::vector<int>{stored.m_nX, stored.m_nY, stored.m_nWidth, stored.m_nHeight, stored.m_bMaximized}),
              (std::vector<int>{120, 40, 640, 480, 0}));
    dwDataVersion = version;
    DestroyMainWindow(wndMain.m_hWnd);
    PumpMainWindow();
    EndCloseTest();
}

}  // namespace
