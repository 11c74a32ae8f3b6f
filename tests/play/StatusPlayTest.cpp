// The hero's flows in a played stage evaluate code, operate on statuses and start on status
// conditions.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "data/event/CmdData.h"
#include "data/event/FlowData.h"
#include "data/player/cPlayState.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "play/cPlayScene.h"

namespace {

cFlowData StatusAlwaysFlow(const cCmdData& cmd) {
    cFlowData flow;
    flow.m_nTrigger = TRIGGER_ALWAYS;
    flow.m_vCmd.push_back(cmd);
    return flow;
}

cCmdData Code(const std::string& text) {
    cCmdData cmd;
    cmd.m_nKind = 37;
    cmd.m_strText = text;
    return cmd;
}

TEST(StatusPlayTest, TheHerosFlowsRunCodeAndStatusOperationsAndStartOnStatusConditions) {
    play_test::PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    cCharaPalette& hero = stage.m_vCharaPlace[0];
    hero.m_vFlow.push_back(StatusAlwaysFlow(Code("C5 = 3 + 4 * 2 v1 = 7")));
    // The score set to 1234: target a status (p0 0) of the system (p3 5), value 3 "score" (p4), "＝".
    cCmdData op;
    op.m_nKind = 22;
    op.m_vParam.assign(22, 0);
    op.m_vParam[3] = 5;
    op.m_vParam[4] = 3;
    op.m_vParam[7] = 1234;
    hero.m_vFlow.push_back(StatusAlwaysFlow(op));
    // Starts once the hero's status value 1 is 7.
    cFlowData started = StatusAlwaysFlow(Code("C6 = C5 + 1"));
    cCondData cond;
    cond.m_nKind = 4;
    cond.m_nStatus = 0;
    cond.m_nIndex = 1;
    cond.m_nValue = 7;
    started.m_vCond.push_back(cond);
    hero.m_vFlow.push_back(started);

    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    play.Frames(3);
    EXPECT_EQ(recPlayState.m_vCommonVar.At(5), 11);
    EXPECT_EQ(play.Hero().m_vStatus.At(1), 7);
    EXPECT_EQ(recPlayState.m_nScore, 1234);
    EXPECT_EQ(recPlayState.m_vCommonVar.At(6), 12);
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

}  // namespace
