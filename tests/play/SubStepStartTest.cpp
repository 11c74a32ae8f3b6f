// The start of every movement sub-step on a small stage: characters whose lifetime runs out leave,
// unlinked from the others, and the others keep where they started the sub-step.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>

#include "PlayHarness.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

using play_test::PlayHarness;

cCharaPalette Walker(int column) { return play_test::ComputerChara(1, column, 13); }

TEST(SubStepStartTest, ACharacterWhoseLifeRunsOutLeavesUnlinkedAndTheOthersKeepTheirStart) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    // One sub-step a frame.
    stage.m_nHitTestLevel = 1;
    for (int column : {6, 9, 12}) stage.m_vCharaPlace.push_back(Walker(column));
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(listChara.size(), 3u);
    cChara& first = listChara.front();
    cChara& expiring = *std::next(listChara.begin());
    cChara& last = listChara.back();
    // The first and the last aim at the middle one, whose life has two sub-steps left.
    first.SetTarget(0, &expiring);
    last.SetTarget(1, &expiring);
    expiring.m_nLifetime = 2;
    ASSERT_EQ(first.m_nLifetime, INT_MAX);

    play.Frames(2);
    ASSERT_EQ(listChara.size(), 3u) << "a life of 0 sub-steps left is still there";
    EXPECT_EQ(expiring.m_nLifetime, 0);
    // Moved in the sub-step, each keeps where it was at its start.
    last.m_dX += 5;
    last.ClampX();
    const double movedTo = last.m_dX;
    play.Frames(1);
    ASSERT_EQ(listChara.size(), 2u);
    EXPECT_EQ(&listChara.front(), &first);
    EXPECT_EQ(&listChara.back(), &last);
    EXPECT_EQ(first.m_vTarget[0], nullptr);
    EXPECT_EQ(last.m_vTarget[1], nullptr);
    EXPECT_EQ(last.m_rcPrev[0], movedTo);
    EXPECT_EQ(play.Scene()->m_vSideChara.At(1).size(), 2u);
}

}  // namespace
