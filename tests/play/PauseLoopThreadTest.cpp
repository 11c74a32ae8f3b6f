// The interlude: this thread stands in for the game thread and waits while the interlude thread
// draws the frozen stage until its wait is over. The picture goes to the headless presenter, which
// counts the frames; the confirm key (Z) comes from a script, one script frame per interlude frame.
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "../media/graphics/GraphicsFixture.h"
#include "KeptRecord.h"
#include "PlayStage.h"
#include "ScopedClock.h"
#include "data/player/cOptionData.h"
#include "game/world/PlayObjects.h"
#include "media/input/InputDevice.h"
#include "platform/input/ScriptedInput.h"
#include "play/PauseLoop.h"
#include "shell/App.h"
#include "shell/cGame.h"

namespace {

class PauseLoopTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        clock_ = std::make_unique<testing_support::ScopedClock>(fakeClock_);
        ASSERT_TRUE(Open(1, 32, 1));
        stage_ = std::make_unique<testing_support::PlayStage>(20, 15);
        ResetHeroes(1);
        vecInput.At(0).ResetAll();
        option_.emplace(recOption);
        playMode_ = gameMain.m_nPlayMode;
    }
    void TearDown() override {
        platform::SetInputScript(nullptr);
        option_.reset();
        gameMain.m_nPlayMode = playMode_;
        vecInput.At(0).ResetAll();
        // The play objects go with the stage.
        stage_.reset();
        clock_.reset();
        GraphicsTest::TearDown();
    }

    cPlayScene& Scene() { return stage_->Scene(); }
    // Z held on these script frames.
    void Confirm(std::initializer_list<int> frames) {
        script_ = platform::ScriptedInput();
        for (int frame : frames) script_.Hold('Z', frame);
        platform::SetInputScript(&script_);
    }
    // Frames the interlude presented.
    uint64_t Interlude(int postWake = 0) {
        const uint64_t before = platform::GetPresenter().FramesPresented();
        RunInterlude(Scene(), postWake);
        return platform::GetPresenter().FramesPresented() - before;
    }

    platform::FakeClock fakeClock_;
    std::unique_ptr<testing_support::ScopedClock> clock_;
    std::unique_ptr<testing_support::PlayStage> stage_;
    platform::ScriptedInput script_;
    std::optional<testing_support::KeptRecord<cOptionData>> option_;
    int playMode_ = 0;
};

TEST_F(PauseLoopTest, AFrameWaitDrawsItsFramesAndEndsBelowZero) {
    Confirm({0, 1, 2});
    Scene().m_Wait.Set(0, 0, 30, 0);
    EXPECT_EQ(Scene().m_Wait.m_nKeyDelay, 0);
    EXPECT_EQ(Interlude(), 30u);
    EXPECT_EQ(Scene().m_Wait.m_nFrames, -1);
    EXPECT_EQ(Scene().m_bKeyLatch, 0) << "the confirm key does not end a frame wait";
    // The message that posts its wake-up first waits the same.
    Scene().m_Wait.Set(1, 0, 5, 0);
    EXPECT_EQ(Interlude(1), 5u);
}

TEST_F(PauseLoopTest, AKeyWaitEndsAtAFreshPressOfConfirm) {
    // Interlude frame n shows script frame n - 1; the frame in which the wait ends is not drawn.
    const struct {
        const char* what;
        int mode, noDelay;
        std::initializer_list<int> held;
        uint64_t frames;
    } cases[] = {
        // A message ignores confirm for its first 10 frames; the press in frames 3-4 is lost.
        {"a message wait", 1, 0, {2, 3, 14, 15}, 14},
        // A key held from the start must be let go and pressed again.
        {"a held key", 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22}, 22},
        {"a message following another", 1, 1, {2}, 2},
        {"a plain wait", 0, 0, {2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Confirm(c.held);
        Scene().m_bKeyLatch = 0;
        Scene().m_Wait.Set(c.mode, 1, 0, c.noDelay);
        EXPECT_EQ(Interlude(), c.frames);
        EXPECT_EQ(Scene().m_bKeyLatch, 1);
    }
}

TEST_F(PauseLoopTest, TheDeviceComesBackAfterAKeyWaitButNotAfterAFrameWait) {
    cInputDevice& in = vecInput.At(0);
    in.m_wDir = 2;
    Confirm({2});
    Scene().m_Wait.Set(0, 1, 0, 0);
    Interlude();
    EXPECT_EQ(in.m_wDir, 2);
    Scene().m_Wait.Set(0, 0, 3, 0);
    Interlude();
    EXPECT_EQ(in.m_wDir, 0);
}

TEST_F(PauseLoopTest, InAReplayAKeyWaitGoesOnByItself) {
    gameMain.m_nPlayMode = PLAY_MODE_REPLAY;
    // The option in half seconds as the options show it: 3 is 1.5 s of 60 frames, 1 is 0.5 s; 0 is a
    // tenth of a second.
    const struct {
        int option;
        uint64_t frames;
    } cases[] = {{3, 90}, {4, 120}, {1, 30}, {0, 6}};
    for (const auto& c : cases) {
        recOption.m_nReplayMsgWait = c.option;
        Confirm({});
        Scene().m_Wait.Set(0, 1, 0, 0);
        EXPECT_EQ(Interlude(), c.frames) << "option " << c.option;
        EXPECT_EQ(Scene().m_bKeyLatch, 0);
    }
    // Off: only a key ends it.
    recOption.m_nReplayMsgWait = REPLAY_MSG_WAIT_OFF;
    Confirm({200});
    Scene().m_Wait.Set(0, 1, 0, 0);
    EXPECT_EQ(Interlude(), 200u);
}

TEST_F(PauseLoopTest, AMessageShownUntilTheStageEndsWaitsForTheKey) {
    const struct {
        int duration;
        uint64_t frames;
        int waitKey;
    } cases[] = {
        {0, 12, 1},  // the key at interlude frame 13, after the message's 10 frames
        {2, 5, 0},   // 5 frames
        {1, 12, 1},  // as duration 0, not the 1000 frames of the wait before it
    };
    for (const auto& c : cases) {
        Scene().m_Wait.Set(0, 0, 1000, 0);
        Confirm({12});
        const uint64_t before = platform::GetPresenter().FramesPresented();
        RunMessageWait(Scene(), c.duration, 5, 0);
        EXPECT_EQ(platform::GetPresenter().FramesPresented() - before, c.frames) << "duration " << c.duration;
        EXPECT_EQ(Scene().m_Wait.m_nMode, 1);
        EXPECT_EQ(Scene().m_Wait.m_bWaitKey, c.waitKey) << "duration " << c.duration;
    }
}

TEST_F(PauseLoopTest, AWaitThatTheWindowAbandonsEndsTwoSecondsAfterTheQuitFlag) {
    // A key wait that no key ends; while the application is inactive the loop only sleeps, and only
    // the loop moves the clock: this thread looks on without sleeping on it.
    Confirm({});
    Scene().m_Wait.Set(0, 1, 0, 0);
    bAppActive = 0;
    ASSERT_EQ(thPause.Start(PauseLoop, &Scene()), 1);
    while (fakeClock_.NowMs() < 5) std::this_thread::yield();
    Scene().m_bQuit = 1;
    const uint32_t quitSet = fakeClock_.NowMs();
    bAppActive = 1;
    const uint32_t active = fakeClock_.NowMs();
    while (thPause.IsRunning()) std::this_thread::yield();
    thPause.Wait();
    const uint32_t ended = fakeClock_.NowMs();
    // The loop counts from its first pass that sees the flag (at the latest one pass after `active`),
    // posts its quit message once 2000 ms have passed and takes it in the next pass.
    EXPECT_GE(ended - quitSet, PAUSE_QUIT_WATCHDOG_MS);
    EXPECT_LE(ended - active, PAUSE_QUIT_WATCHDOG_MS + 2);
    EXPECT_EQ(platform::GetPresenter().FramesPresented(), 0u) << "no frame while the window closes";
}

TEST_F(PauseLoopTest, AQuittingSceneEndsTheLoop) {
    Scene().m_bQuit = 1;
    EXPECT_EQ(PauseLoop(&Scene()), 0);
    // Closing the window during a wait that would never end: the loop leaves by itself.
    Scene().m_bQuit = 0;
    Confirm({});
    Scene().m_Wait.Set(1, 1, 0, 0);
    std::thread game([&] { RunInterlude(Scene(), 1); });
    while (platform::GetPresenter().FramesPresented() == 0) std::this_thread::yield();
    Scene().m_bQuit = 1;
    game.join();
    EXPECT_FALSE(thPause.IsRunning());
}

}  // namespace
