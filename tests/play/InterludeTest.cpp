// Interludes in a running play: the loop thread keeps presenting the stage while the game thread
// waits, until the wait ends by the confirm key, by time or by itself in replay playback.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayHarness.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "media/input/InputDevice.h"
#include "platform/input/Keyboard.h"
#include "play/PauseLoop.h"
#include "play/cPlayScene.h"
#include "support/RecordFile.h"

namespace {

using play_test::PlayHarness;

class InterludeTest : public ::testing::Test {
protected:
    uint64_t Presented() const { return platform::GetPresenter().FramesPresented(); }
    // Runs the interlude as a command of the stage would, from the game thread; answers the frames
    // it presented.
    uint64_t Interlude(int mode, int waitKey, int frames) {
        play.Scene()->m_Wait.Set(mode, waitKey, frames, 0);
        const uint64_t before = Presented();
        RunInterlude(*play.Scene(), 0);
        return Presented() - before;
    }

    PlayHarness play;
};

TEST_F(InterludeTest, AMessageWaitIgnoresDecideForTenPassesThenEndsOnAFreshPress) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    play.TakeSounds();
    // Pass n reads the script's frame n - 1: decide on passes 4-5 (in the delay), again on pass 13.
    platform::ScriptedInput keys;
    keys.Hold('Z', 3, 2).Hold('Z', 12, 1).Hold(platform::VK_RIGHT, 0, 20);
    play.SetInput(keys);
    play.Scene()->m_bKeyLatch = 0;
    EXPECT_EQ(Interlude(1, 1, 0), 12u);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{12}));
    EXPECT_EQ(play.Scene()->m_bKeyLatch, 1) << "the decide that ended it does not act in the stage";
    // The player's device is as it was before the wait: no direction from the wait's frames.
    EXPECT_EQ(vecInput.At(0).m_wDir, 0);

    // A plain wait of 30 frames presents 30 and ends in its 31st pass without a sound.
    EXPECT_EQ(Interlude(0, 0, 30), 30u);
    EXPECT_TRUE(play.TakeSounds().empty());
}

TEST_F(InterludeTest, InReplayPlaybackAMessageGoesOnAfterTheHalfSecondsOfTheOption) {
    std::filesystem::create_directories("user_data/rpl4");
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    stage.Normalize();
    cStageData pristine = stage;
    pristine.FreeRecordVector();
    cPlayState snapshot;
    cReplayInput input;
    const int16_t nothing[2] = {0, 0};
    for (int i = 0; i < 100; ++i) input.Record(nothing);
    dwDataVersion = DATA_VERSION;
    ASSERT_EQ(input.SaveReplayFile("user_data\\rpl4\\a.rpl4_967", stage, pristine, snapshot), 1);
    ASSERT_TRUE(play.StartReplay("user_data\\rpl4\\a.rpl4_967"));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    play.TakeSounds();

    // Option 1 labels 0.5 s: 30 frames at 60 frames per second. The delay of 10 passes counts.
    recOption.m_nReplayMsgWait = 1;
    play.Scene()->m_bKeyLatch = 0;
    EXPECT_EQ(Interlude(1, 1, 0), 30u);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{12}));
    EXPECT_EQ(play.Scene()->m_bKeyLatch, 0);
    // Option 0: a tenth of a second, 6 frames, hidden by the delay of 10.
    recOption.m_nReplayMsgWait = 0;
    EXPECT_EQ(Interlude(1, 1, 0), 10u);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{12}));
    // Off: only a real key goes on, here in pass 41.
    recOption.m_nReplayMsgWait = REPLAY_MSG_WAIT_OFF;
    platform::ScriptedInput keys;
    keys.Hold('Z', 40, 1);
    play.SetInput(keys);
    EXPECT_EQ(Interlude(1, 1, 0), 40u);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{12}));
}

}  // namespace
