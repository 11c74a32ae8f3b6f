// The character walk of a movement sub-step runs commands that may stop the game or take characters
// out: an interlude begun by a command draws the frozen stage from its own thread while the walk
// waits in the middle of the list, and the defeat check run inside the walk walks the list itself.
// Either way the walk goes on from where it stood, and a defeated character leaves the lists at the
// frame's own draw.
#include <gtest/gtest.h>

#include <iterator>

#include "CommandFlows.h"
#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/event/CondData.h"
#include "data/player/cPlayState.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace walk_interlude_test {

using namespace command_flows;
using play_test::PlayHarness;

// The kind of a flow condition on a stage variable.
constexpr int COND_KIND_STAGE_VAR = 2;

// A computer character of `side` standing on the floor at the stage's cell (column, 13); it touches
// nobody with any power.
cCharaPalette Standing(int side, int column) {
    cCharaPalette c = play_test::ComputerChara(side, column, 13);
    c.m_nPower = 0;
    return c;
}

// A message in the middle of the view that stops the game for a tenth of a second: 6 frames.
cCmdData StoppingMessage() {
    cCmdData cmd = Cmd(CMD_MESSAGE, {{MSG_TIME_MODE, MSG_FOR_TIME}, {MSG_TIME, 1}, {MSG_WAIT, 1}});
    cmd.m_strText = "!";
    return cmd;
}

// One shot of power 1 straight to the right at 5 pixels a frame, lasting 2 seconds.
cCmdData ShootRight() {
    cCmdData cmd = Cmd(CMD_SHOT);
    NewEdShot(cmd.m_spShot);
    cEdShot& s = *cmd.m_spShot;
    s.m_nCount = 1;
    s.m_nDir = 3;
    s.m_nSpeed = 50;
    s.m_nPower = 1;
    s.m_bLifeLimit = 1;
    s.m_nLife = 20;
    return cmd;
}

uint64_t Presented() { return platform::GetPresenter().FramesPresented(); }

TEST(WalkInterludeTest, AMessageOfTheCharacterBeforeOneJustDefeatedLeavesThatOneToTheFramesDraw) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    ASSERT_EQ(stage.m_nHitTestLevel, 10) << "the default sub-steps of a frame";
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(hero_flows::KeyFlow(KEYCOND_BUTTON1, 0, ShootRight()));
    // The ally comes before the enemy in the character list. Its flow starts once stage variable 1
    // is 1, and its message stops the game.
    cCharaPalette ally = Standing(0, 10);
    cFlowData waits = Always({StoppingMessage(), WaitForever()});
    cCondData set;
    set.m_nKind = COND_KIND_STAGE_VAR;
    set.m_nIndex = 1;
    set.m_nValue = 1;
    waits.m_vCond.push_back(set);
    ally.m_vFlow.push_back(waits);
    stage.m_vCharaPlace.push_back(ally);
    // The enemy, without a death effect, stands beside the hero where its shot starts; its death flow
    // sets stage variable 1.
    cCharaPalette enemy = Standing(1, 3);
    enemy.m_nMaxHp = 1;
    enemy.m_vFlow.push_back(OnDeath({Code("S1 = 1")}));
    stage.m_vCharaPlace.push_back(enemy);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(listChara.size(), 2u);
    ASSERT_EQ(listChara.back().m_nSide, 1);
    ASSERT_EQ(listChara.back().m_palDef.m_nDeathEffect, 0);

    platform::ScriptedInput input;
    input.Hold('Z', 0, 1);
    play.SetInput(input);
    const uint64_t before = Presented();
    play.Frames(1);
    // Sub-step 1: the hero fires, its shot starts over the enemy (its cell is right of the hero's)
    // and defeats it, and the enemy's death flow sets S1. Sub-step 2: the ally's flow starts, and its
    // message stops the game while the interlude draws 6 frozen frames; the walk then goes on from
    // the ally to the enemy's node. The frame's own picture follows.
    EXPECT_EQ(play.Scene()->m_vStageVar.At(1), 1);
    EXPECT_EQ(Presented() - before, 6u + 1u);
    ASSERT_EQ(listChara.size(), 1u) << "the frame's own draw took the enemy out";
    EXPECT_EQ(listChara.front().m_nSide, 0);
    EXPECT_TRUE(play.Scene()->m_vSideChara.At(1).empty());
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

TEST(WalkInterludeTest, ACharacterTheDefeatCheckOfItsOwnStepTakesOutLeavesTheWalkGoingOn) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    // Each of the first two takes its target's HP to 0: the first in its death flow, the second in
    // its first step. The third counts its flow's starts in stage variable 2.
    cCharaPalette first = Standing(1, 6);
    first.m_nScore = 10;
    first.m_vFlow.push_back(OnDeath({Code("tg.hp = 0")}));
    cCharaPalette second = Standing(2, 9);
    second.m_nScore = 200;
    second.m_vFlow.push_back(Always({Code("tg.hp = 0"), WaitForever()}));
    cCharaPalette third = Standing(3, 12);
    third.m_vFlow.push_back(Always({Code("S2 = S2 + 1")}));
    for (const cCharaPalette* c : {&first, &second, &third}) stage.m_vCharaPlace.push_back(*c);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(listChara.size(), 3u);
    cChara& a = listChara.front();
    cChara& b = *std::next(listChara.begin());
    const cChara& c = listChara.back();
    a.SetTarget(0, &b);
    b.SetTarget(0, &a);
    const int32_t score = recPlayState.m_nScore;

    play.Frames(1);
    // The second's flow takes the first's HP to 0, so the defeat check runs inside the walk's step of
    // the second: it defeats the first, whose death flow takes the second's HP to 0, and then the
    // second. Without a death display both go at once; the walk erases the second's node and goes on
    // with the third.
    ASSERT_EQ(listChara.size(), 1u);
    EXPECT_EQ(&listChara.front(), &c);
    EXPECT_EQ(play.Scene()->m_vStageVar.At(2), 1);
    EXPECT_EQ(recPlayState.m_nScore, score + 10 + 200);
    EXPECT_TRUE(play.Scene()->m_vSideChara.At(1).empty());
    EXPECT_TRUE(play.Scene()->m_vSideChara.At(2).empty());
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

}  // namespace walk_interlude_test
