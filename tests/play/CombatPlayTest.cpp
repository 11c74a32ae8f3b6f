// A small stage played frame by frame: the hero shoots an enemy standing in its way three times, the
// shots fly, hit and damage it, and the third defeats it for its score.
#include <gtest/gtest.h>

#include <algorithm>

#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/player/cPlayState.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"

namespace {

using play_test::PlayHarness;
using namespace hero_flows;

// One shot of power 1 straight to the right at 5 pixels a frame, lasting 2 seconds.
cCmdData ShootRight() {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_SHOT;
    NormalizeCmdParams(cmd);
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

TEST(CombatPlayTest, TheHerosShotsDamageAnEnemyOnceEachAndTheThirdDefeatsIt) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, ShootRight()));
    cCharaPalette enemy = play_test::ComputerChara(1, 6, 13);
    enemy.m_nMaxHp = 3;
    enemy.m_nScore = 100;
    stage.m_vCharaPlace.push_back(enemy);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(listChara.size(), 1u);
    const cChara& target = listChara.front();
    play.TakeSounds();
    platform::ScriptedInput input;
    input.Hold('Z', 0, 1);
    input.Hold('Z', 10, 1);
    input.Hold('Z', 20, 1);
    play.SetInput(input);
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_listShot.size(), 1u);
    // The shot starts right of the hero's 32-pixel cell (column 2: 384 ... 415) at 416 and moves in
    // the frame it is fired: 421, then 5 pixels a frame.
    EXPECT_EQ(play.Scene()->m_listShot.front().m_dX, 421);
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_listShot.front().m_dX, 426);
    // The enemy's 30 x 30 body starts at 512 + 1: a shot fired in frame f reaches it (416 + 5n + 15 >=
    // 513) in frame f + 16. The shots of frames 1 and 11 have hit by frame 30, the third in frame 37.
    play.Frames(28);
    EXPECT_EQ(target.m_nHP, 1) << "two shots have hit it";
    EXPECT_EQ(recPlayState.m_nScore, 0);
    play.Frames(6);
    EXPECT_EQ(target.m_nHP, 1) << "frame 36";
    play.Frames(1);
    EXPECT_EQ(recPlayState.m_nScore, 100) << "frame 37";
    EXPECT_TRUE(listChara.empty() || listChara.front().m_bDefeated);
    const std::vector<int> sounds = play.TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SE_DAMAGE), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SE_CHARA_DEFEATED), 1);
}

}  // namespace
