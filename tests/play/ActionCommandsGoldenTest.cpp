// Commands that act on characters, run by characters' flows on a small stage: a sword swung, a
// character and an item summoned, the characters of a side made to vanish, a character made
// transparent, one made a giant and one turned round. What each changes is checked on the objects and
// in the frame, and the frame is compared with the picture kept under tests/fixtures/play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandFlows.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "game/objects/cShot.h"
#include "game/events/MoveCmds.h"

namespace {

using namespace command_flows;
using namespace play_draw;

// Entries of the default project's common palette: the hunting bat (it hangs still while the hero is
// more than 20 half blocks either side of it) and the coin.
constexpr int kHuntingBat = 7, kCoin = 1;
constexpr int kAtSummoner = 2;
// State operation: which state, its value.
constexpr int kTransparent = 1, kGiant = 5;
constexpr int kFaceRight = 1;  // direction command: facing right

cCmdData Summon(int kind, int entry) {
    return ShotCmd(kind, [&](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nAimAt = kAtSummoner;
        s.m_nDir = MOVE_DIR_DOWN;
        s.m_nSummonPalette = 0;
        s.m_nSummon = static_cast<int16_t>(entry);
    });
}

cCmdData State(int flag, int value) {
    return Cmd(CMD_STATUS2, {{STATE_SUBJECT, 0}, {STATE_FLAG, flag}, {STATE_VALUE, value}});
}

// The default project's sword (type 1): two frames of 32 x 32, for 1 and 2 tenths, in front of its
// owner and 10 pixels back towards it.
cCmdData Sword() {
    return ShotCmd(CMD_SWORD, [](cEdShot& s) {
        s.m_nMoveType = 1;
        s.m_nSide = 1;
    });
}

TEST(ActionCommandsGoldenTest, SwordSummonsVanishingTransparencyAGiantAndATurn) {
    play_test::PlayHarness play;
    play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    stage.SetHitTestLevel(11);
    // Every actor is a slime from the character sheet, facing left, standing still in the air, as is
    // the reference at cell (1, 2); the actor at (x, y) is drawn at (32 x, 32 y).
    auto actor = [&](int x, int y, std::initializer_list<cCmdData> cmds) -> cCharaPalette& {
        cCharaPalette& c = AddChara(stage, x, y);
        c.m_nGraphicKind = 1;
        c.m_nGraphic = 2;
        if (cmds.size()) c.m_vFlow.assign(1, Always(cmds));
        return c;
    };
    actor(1, 2, {});
    actor(5, 2, {Alongside(Sword()), WaitForever()});
    actor(15, 9, {Alongside(Summon(CMD_SUMMON_CHARA, kHuntingBat)), WaitForever()});
    actor(13, 2, {Alongside(Summon(CMD_SUMMON_ITEM, kCoin)), WaitForever()});
    actor(17, 2, {Alongside(Cmd(CMD_VANISH, {{VANISH_KIND, 0}, {VANISH_SIDE, 2}, {VANISH_RANGE, 0}})), WaitForever()});
    for (int x : {15, 17}) actor(x, 6, {}).m_nSide = 2;
    actor(5, 6, {Alongside(State(kTransparent, 1)), WaitForever()});
    actor(9, 6, {Alongside(State(kGiant, 2)), WaitForever()});
    actor(3, 9, {Alongside(Cmd(CMD_FACE, {{FACE_DIR, kFaceRight}})), WaitForever()});

    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    play.Frames(2);
    const platform::Frame frame = play.LastFrame();
    const uint32_t back = Rgb(16);

    // The sword in front of the slime at (160, 64) facing left: x = 160 - 32 + 10 = 138, y = 64.
    const cPoolList<cShot>& shots = play.Scene()->m_listShot;
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots.front().m_bIsShot, 0);
    EXPECT_EQ(shots.front().m_rcScreen[0], 138);
    EXPECT_EQ(shots.front().m_rcScreen[1], 64);
    // One block below its summoner, centred on it: the bat below the one at (480, 288) at (480, 320),
    // 12 blocks right of the hero; the coin below the one at (416, 64) at (416, 96).
    const auto bat = std::find_if(listChara.begin(), listChara.end(),
                                  [](const cChara& c) { return c.m_palDef.m_nGraphic == 6; });
    ASSERT_NE(bat, listChara.end());
    EXPECT_EQ(bat->m_rcScreen[0], 480);
    EXPECT_EQ(bat->m_rcScreen[1], 320);
    ASSERT_EQ(listItem.size(), 1u);
    EXPECT_EQ(listItem.front().m_rcScreen[0], 416);
    EXPECT_EQ(listItem.front().m_rcScreen[1], 96);
    // The two slimes of side 2 at (480, 192) and (544, 192) are gone, and so is the transparent one at
    // (160, 192).
    for (int x : {480, 544, 160}) EXPECT_EQ(InkBox(frame, back, x, 192, x + 31, 223)[2], x - 1) << x;
    // The giant at cell (9, 6) twice as large: 64 x 64 where it stands.
    const auto giant = std::find_if(listChara.begin(), listChara.end(),
                                    [](const cChara& c) { return c.m_palDef.m_nScale == 2; });
    ASSERT_NE(giant, listChara.end());
    EXPECT_EQ(giant->m_nDrawW, 64);
    EXPECT_EQ(giant->m_nDrawH, 64);
    // The turned slime at (96, 288) is the reference at (32, 64) mirrored.
    EXPECT_EQ(Same(frame, 96, 288, 32, 64, true), 32 * 32);
    EXPECT_LT(Same(frame, 96, 288, 32, 64), 32 * 32);
    testing_support::ExpectMatchesGolden(frame, "play/action_commands");
}

}  // namespace
