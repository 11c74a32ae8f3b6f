// The interlude loop on its own thread: a scene that is already quitting starts no interlude, and a
// window that closes during a wait lets the loop end by itself 2 seconds later.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ScopedClock.h"
#include "TestSupport.h"
#include "media/input/InputDevice.h"
#include "play/PauseLoop.h"
#include "play/cPlayScene.h"
#include "shell/App.h"
#include "shell/cGame.h"

namespace {

class PauseLoopThreadTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProgramState(); }
    void TearDown() override {
        bAppActive = 1;
        testing_support::ResetProgramState();
    }

    // The test thread looks on without moving the clock: only the loop's own sleeps move it.
    static void JoinWithoutClock(cThread& thread) {
        while (thread.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        thread.Wait();
    }

    platform::FakeClock clock;
    testing_support::ScopedClock useClock{clock};
};

TEST_F(PauseLoopThreadTest, AQuittingSceneStartsNoInterlude) {
    cPlayScene scene;
    scene.m_bQuit = 1;
    vecInput.At(0).m_wButton = 1;
    EXPECT_EQ(PauseLoop(&scene), 0);
    EXPECT_EQ(vecInput.At(0).m_wButton, 1) << "the player's device is not touched";
    vecInput.At(0).ResetAll();
}

TEST_F(PauseLoopThreadTest, AWaitThatTheWindowAbandonsEndsTwoSecondsAfterTheQuitFlag) {
    cPlayScene scene;
    // A key wait that no key ends; while the application is inactive the loop only sleeps.
    scene.m_Wait.Set(0, 1, 0, 0);
    bAppActive = 0;
    ASSERT_EQ(thPause.Start(PauseLoop, &scene), 1);
    while (clock.NowMs() < 5) std::this_thread::yield();
    scene.m_bQuit = 1;
    const uint32_t quitSet = clock.NowMs();
    bAppActive = 1;
    const uint32_t active = clock.NowMs();
    JoinWithoutClock(thPause);
    const uint32_t ended = clock.NowMs();
    // The loop counts from its first pass that sees the flag (at the latest a pass after `active`),
    // posts its quit message once 2000 ms have passed and takes it in the next pass.
    EXPECT_GE(ended - quitSet, PAUSE_QUIT_WATCHDOG_MS);
    EXPECT_LE(ended - active, PAUSE_QUIT_WATCHDOG_MS + 2);
}

}  // namespace
