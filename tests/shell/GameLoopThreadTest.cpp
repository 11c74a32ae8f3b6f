/*
 * Runs the real game loop on its own thread while the program is inactive, then ends it with
 * WM_QUIT and checks that no frame, scene or close request came of it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/WindowMessages.h"
#include "shell/cGame.h"
#include "support/Log.h"
#include "support/Timer.h"
#include "support/cThread.h"

namespace {

TEST(GameLoopThreadTest, InactiveGameThreadOnlySleepsUntilItIsToldToQuit) {
    testing_support::ResetProgramState();
    hMainWnd.store(reinterpret_cast<HWND>(0x300));
    gameMain.DeleteScenes();
    gameMain.m_nScene = SCENE_TITLE;
    ResetTimerState();
    bAppActive = 0;
    cThread thread;
    ASSERT_EQ(thread.Start(GameLoop, nullptr), 1);
    // Repeated until the new thread can take messages; a WM_QUIT posted too early could be lost,
    // and Wait would not return.
    while (!platform::PostThreadMessage(thread.m_dwThreadId, WM_APP, 0, 0)) {
    }
    // Time in which an active game thread would run frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::PostThreadMessage(thread.m_dwThreadId, WM_QUIT, 0, 0);
    thread.Wait();
    // Set back only after the thread has ended, so the loop cannot see itself active.
    bAppActive = 1;
    EXPECT_EQ(nFpsCount, 0u) << "no frame ran";
    EXPECT_EQ(gameMain.GetScene(SCENE_TITLE), nullptr);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 0u) << "WM_QUIT ends the loop without closing";
    testing_support::ResetProgramState();
}

}  // namespace
