// Closing the main window while the game thread runs its frames: the window thread asks, reads the
// current scene and stops the game thread, which meanwhile switches scenes on its own.
#include <gtest/gtest.h>

#include "Eventually.h"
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

constexpr DWORD kMainStyle = WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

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
    wndMain.SetLayout(640, 480, 100, 100, 640, 480, kMainStyle);
    ServeWindowRequests(MainWndProc);
    ASSERT_NE(CreateMainWindow(100, 100, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom, kMainStyle, MainWndProc),
              nullptr);
    hMainWnd = wndMain.m_hWnd;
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

}  // namespace
