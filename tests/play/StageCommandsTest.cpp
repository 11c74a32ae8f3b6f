// Commands of the hero's flows in a test play of a small stage: the game wait, the warp, the stage
// clear, the disappearance of the hero and the overlay animations, frame by frame.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/EdMove.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "platform/window/Presenter.h"
#include "play/cPlayScene.h"

namespace {

using play_test::PlayHarness;


cCmdData StageCmd(int kind, std::initializer_list<int> params, int tenths = 0) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int8_t>(kind);
    int i = 0;
    for (int p : params) cmd.SetParam(i++, p);
    cmd.m_nTime = static_cast<int16_t>(tenths);
    return cmd;
}

// A wait that holds the flow for the rest of the test.
cCmdData StageLongWait() { return StageCmd(1, {}, 1000); }

cCmdData WarpRight(int halfBlocks) {
    cCmdData cmd = StageCmd(20, {});
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nSpec = 0;
    cmd.m_spMove->m_nDir = 3;
    cmd.m_spMove->m_nDist = static_cast<int16_t>(halfBlocks);
    return cmd;
}

class StageCommandsTest : public ::testing::Test {
protected:
    // A 20 x 15 stage whose hero, placed at block (3, 13) on the floor, runs these commands once
    // after a second's wait; they start in the next frame.
    void Play(std::initializer_list<cCmdData> cmds, std::initializer_list<std::pair<int, int>> blocks = {}) {
        stage_ = play_test::MakeStage(20, 15, 3, 13);
        for (const auto& [x, y] : blocks) play_test::PlaceBlock(stage_, x, y, 1);
        cFlowData flow;
        flow.m_nTrigger = TRIGGER_ALWAYS;
        flow.m_vCmd.push_back(StageCmd(1, {}, 10));
        for (const cCmdData& cmd : cmds) flow.m_vCmd.push_back(cmd);
        stage_.m_vCharaPlace[0].m_vFlow.push_back(flow);
        ASSERT_TRUE(play.StartTestPlay(stage_));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
        // A second is 60 frames of 10 sub-steps: the wait's 600 steps.
        play.Frames(60);
    }

    PlayHarness play;
    cStageData stage_;
};

TEST_F(StageCommandsTest, AGameWaitOf5FreezesTheGameFor30Frames) {
    Play({StageCmd(18, {5}), StageLongWait()});
    platform::Presenter& presenter = platform::GetPresenter();
    const uint64_t presented = presenter.FramesPresented();
    const int frame = play.Scene()->m_nFrame;
    const int playFrames = play.Scene()->m_nPlayFrames;
    const double x = play.Hero().m_dX;
    // While the game waits, a message that draws nothing stands in the message list.
    std::vector<int> kinds;
    presenter.SetFrameReadyNotifier([&] {
        const auto& messages = play.Scene()->m_listMessage;
        kinds.push_back(messages.empty() ? -1 : messages.back().m_nKind);
    });
    // 5 tenths of a second are 30 frames of the frozen stage, then the frame goes on and is drawn.
    play.Frames(1);
    presenter.SetFrameReadyNotifier(nullptr);
    std::vector<int> expected(30, MSG_KIND_NONE);
    expected.push_back(-1);
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(presenter.FramesPresented(), presented + 31);
    EXPECT_EQ(play.Scene()->m_nFrame, frame + 1);
    EXPECT_EQ(play.Scene()->m_nPlayFrames, playFrames + 1);
    EXPECT_EQ(play.Scene()->m_Wait.m_nFrames, -1);
    EXPECT_EQ(play.Hero().m_dX, x);
    play.Frames(1);
    EXPECT_EQ(presenter.FramesPresented(), presented + 32);
}

TEST_F(StageCommandsTest, AWarpOf2HalfBlocksMovesTheHero32Pixels) {
    Play({WarpRight(2), StageLongWait()});
    const double x = play.Hero().m_dX;
    play.Frames(1);
    EXPECT_EQ(play.Hero().m_dX, x + 32);
}

TEST_F(StageCommandsTest, AWarpIntoAWallLeavesTheHeroWhereItWas) {
    // The hero's hit box covers stage column 3 only; 32 pixels on it would cover column 4, where a
    // block stands in the hero's row.
    Play({WarpRight(2), StageLongWait()}, {{4, 13}});
    const double x = play.Hero().m_dX;
    ASSERT_EQ(static_cast<int>(x) / 32 - 10, 3);
    ASSERT_EQ(static_cast<int>(play.Hero().m_dRight) / 32 - 10, 3);
    play.Frames(1);
    EXPECT_EQ(play.Hero().m_dX, x);
}

TEST_F(StageCommandsTest, TheDisappearanceStateOnTheHeroEmptiesItsHpAndItDies) {
    Play({StageCmd(23, {0, 0, 0}), StageLongWait()});
    play.Frames(1);
    EXPECT_EQ(play.Hero().m_nHP, 0);
    EXPECT_EQ(play.Hero().m_bDefeated, 1);
    EXPECT_EQ(play.Step(), PLAY_MAIN) << "its death display follows in the main step";
}

TEST_F(StageCommandsTest, AStageClearEndsTheStageInTheFrameItRuns) {
    Play({StageCmd(17, {3}), StageLongWait()});
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_nCmdResult, 1);
    EXPECT_EQ(play.Step(), PLAY_STAGEEND);
}

TEST_F(StageCommandsTest, TwoOverlayAnimationsAndAStopOfBoth) {
    // Both start in the first sub-step; the stop runs after a wait of a tenth of a second: 6 frames of
    // 10 sub-steps each at the stage's default hit-test level.
    Play({StageCmd(28, {1, 0}, 0), StageCmd(28, {1, 0}, 0), StageCmd(1, {}, 1), StageCmd(28, {1, 1}), StageLongWait()});
    ASSERT_GT(vecAnimeTbl.size(), 1u);
    play.Frames(1);
    ASSERT_EQ(play.Hero().m_listOverlay.size(), 2u);
    for (const OVERLAYANIM& overlay : play.Hero().m_listOverlay) EXPECT_EQ(overlay.m_nAnime, 1);
    play.Frames(6);
    EXPECT_TRUE(play.Hero().m_listOverlay.empty());
}

}  // namespace
