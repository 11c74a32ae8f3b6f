// Closing the main window while the game thread runs its frames: the window thread asks, reads the
// current scene and stops the game thread, which meanwhile switches scenes on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Eventually.h"
#include "PollHookClock.h"
#include "ScopedClock.h"
#include "PumpMainWindow.h"
#include "TestSupport.h"
#include "data/stage/StartStageFile.h"
#include "platform/MainWindow.h"
#include "platform/MessageBox.h"
#include "shell/App.h"
#include "shell/AppInit.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/cScene.h"
#include "support/Log.h"
#include "support/RecordFile.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"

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

// A game thread busy with something long (a scene loading a great many files) that does not look at its
// messages in time.
int Stubborn(void*) {
    while (!stubbornRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stubbornEnded = 1;
    return 0;
}

void LetTheStubbornThreadGo() {
    stubbornRelease = 1;
    EXPECT_TRUE(testing_support::Eventually([] { return stubbornEnded.load() == 1; }));
}

// A game thread that is busy when the window closes on the title, with a scene of its own and the
// files of the last run's lists on the disk; the close is served with the clock given. The window is
// gone afterwards.
void CloseWhileTheGameThreadIsBusy(testing_support::PollHookClock& clock) {
    CreateReport("Report_Game.txt");
    iniSystem = SYSTEMINIDATA();
    gameMain.DeleteScenes();
    gameMain.m_nScene = SCENE_TITLE;
    gameMain.m_apScene[SCENE_OPTION] = new cScene;
    ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    bStarted = 1;
    bThreadLeftRunning = 0;
    stubbornRelease = 0;
    stubbornEnded = 0;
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

// On a busy machine the game thread may take far longer than 200 polls to quit: the close waits for it
// (300 polls here), says so in the report, and saves the lists once it has ended.
TEST(CloseThreadTest, AGameThreadBusyPastTwoHundredPollsIsWaitedForAndTheListsAreSaved) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    testing_support::PollHookClock clock([](int poll) {
        if (poll == 300) LetTheStubbornThreadGo();
    });
    CloseWhileTheGameThreadIsBusy(clock);
    EXPECT_EQ(bThreadLeftRunning.load(), 0);
    EXPECT_EQ(thGame.m_hThread, nullptr);

    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    recReplay = cReplayData();
    recFree = cFreeData();
    AppExit();
    EXPECT_EQ(gameMain.GetScene(SCENE_OPTION), nullptr) << "everything is released once the thread has ended";
    cReplayData replay;
    cFreeData free;
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedBytes(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedBytes(free, "fresh_Free.dat"));
    dwDataVersion = version;
    const std::string id = std::to_string(thGame.m_dwThreadId.load());
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"),
              "Exit: thread " + id + " did not quit after 200 polls; still waiting for it\r\n"
              "Exit: thread " + id + " quit after 300 polls\r\n");
    EndCloseTest();
}

// Only a game thread that is stuck for good (30,000 polls) is left running: it may be changing the list
// states, so the files of the last run stay as they were, and what it uses stays to the end.
TEST(CloseThreadTest, AGameThreadStuckForGoodKeepsWhatItUsesToTheEndAndTheListsAreNotSaved) {
    testing_support::ResetProgramState();
    testing_support::TempFolder folder;
    testing_support::PollHookClock clock;
    CloseWhileTheGameThreadIsBusy(clock);
    EXPECT_EQ(clock.Polls(), 30000);
    EXPECT_EQ(bThreadLeftRunning.load(), 1);

    AppExit();
    EXPECT_NE(gameMain.GetScene(SCENE_OPTION), nullptr) << "nothing is freed under the running thread";
    EXPECT_EQ(testing_support::ReadText("user_data/Replay.dat"), "replay list of the last run");
    EXPECT_EQ(testing_support::ReadText("user_data/Free.dat"), "free list of the last run");
    const std::string report = testing_support::ReadText("Report_Game.txt");
    EXPECT_NE(report.find("did not quit after 30000 polls and was left running"), std::string::npos) << report;
    const std::vector<std::string> lines = testing_support::SplitLines(report);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "スレッドが終了していないため user_data\\Replay.dat と user_data\\Free.dat を保存しませんでした！"),
              lines.end());
    EXPECT_NE(report.find("AppExit: a thread still runs"), std::string::npos);

    LetTheStubbornThreadGo();
    EndCloseTest();
}

}  // namespace
