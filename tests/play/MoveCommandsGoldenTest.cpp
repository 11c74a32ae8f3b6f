// Characters moved by their flows on a small stage: a charge and a homing flight at the hero, a
// character coming back inside the view from off its right edge, and warps, one of them by a distance
// that an arrange command takes from a stage variable, three of them by a loop in a flow that then
// stops itself. Their positions on the view are checked after
// a number of frames and the frames compared with the pictures kept under tests/fixtures/play.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "CommandFlows.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "game/objects/cHero.h"
#include "game/events/MoveCmds.h"

namespace {

using namespace command_flows;
using namespace play_draw;

// Move settings: the target is the hero, in slot 1.
constexpr int kArrangeWarpDistance = 0;  // the warp's first bindable value: its distance
constexpr int kSetTo = 0;                // arrange operation: the value becomes the variable's
constexpr int kStageVar = 1;
constexpr int kStopForGood = 5;  // flow operation; its target 0 is the flow that runs it

cCmdData TargetHero() { return Alongside(Cmd(CMD_TARGET, {{TARGET_SLOT, 0}, {TARGET_KIND, 0}})); }

// The hero's graphic centre plus (dx, dy), at `speed` tenths of a pixel a frame.
cCmdData Towards(int kind, int speed, int dx, int dy) {
    return MoveCmd(kind, kForever, [&](cEdMove& m) {
        m.m_nSpeed = static_cast<int16_t>(speed);
        m.m_nUnit = 1;  // offsets in pixels
        m.m_nTargetDotX = static_cast<int16_t>(dx);
        m.m_nTargetDotY = static_cast<int16_t>(dy);
    });
}

cCmdData Warp(int dir, int halfBlocks) {
    return MoveCmd(CMD_WARP, 0, [&](cEdMove& m) {
        m.m_nSpec = 0;
        m.m_nDir = static_cast<int8_t>(dir);
        m.m_nDist = static_cast<int16_t>(halfBlocks);
    });
}

struct Mover {
    const char* name;
    int cellX, cellY;
    // Acts off the view too (activity area 3, the whole stage), not only from the view.
    bool everywhere;
    std::vector<cFlowData> flows;
    // The graphic's top-left corner on the view after frames 1, 30 and 60.
    int at[3][2];
};

// The stage is 30 x 15 blocks; the view stands at its left edge, 640 x 480, one movement sub-step a
// frame (speed 10 = 1 pixel a frame). The hero stands at cell (3, 13) on the floor: its 32 x 32
// graphic at (96, 416), its centre (112, 432). A character at cell (x, y) starts at (32 x, 32 y), its
// centre 16 further; the flows run from the first frame.
// - The charge from cell (15, 4), centre (496, 144), at the hero's centre: d = (-384, 288), 480 long;
//   at 5 pixels a frame (-4, 3) a frame, kept after it is aimed: (480 - 4 n, 128 + 3 n) after n frames.
// - The homing flight from cell (0, 5), centre (16, 176), at the hero's centre + (64, -136) =
//   (176, 296): d = (160, 120), 200 long, (4, 3) a frame; aimed anew in every frame along the same
//   line, it reaches the point in frame 40 and stays there: (160, 280).
// - Off the view at cell (22, 6), x 704, acting there by its activity area, coming back left at 4
//   pixels a frame while its left edge is beyond 608: 704 - 4 n until frame 24, then 608.
// - The warp right by a distance bound to stage variable 1 (set to 4 by the flow's code command) goes
//   4 x 16 = 64 pixels, from x 96 to 160, in the first frame; the warp down by 2 half blocks goes 32,
//   from y 64 to 96.
// - A loop of three warps right by 1 half block, one a frame, then the flow stopped for good: x 384
//   + 16 in frame 1, + 48 from frame 3 on (an always-flow that was not stopped would start again).
std::vector<Mover> Movers() {
    cCmdData setVar = Alongside(Cmd(CMD_CODE));
    setVar.m_strText = "S1 = 4";
    const cCmdData bind = Alongside(Cmd(CMD_ARRANGE, {{ARRANGE_KIND, CMD_WARP},
                                                      {ARRANGE_PARAM, kArrangeWarpDistance},
                                                      {ARRANGE_OP, kSetTo},
                                                      {ARRANGE_SCOPE, kStageVar},
                                                      {ARRANGE_VAR, 1}}));
    const cCmdData stop = Cmd(CMD_FLOW_OP, {{FLOWOP_OP, kStopForGood}});
    return {
        {"charge", 15, 4, false, {Always({TargetHero(), Towards(CMD_MOVE_RUSH, 50, 0, 0)})},
         {{476, 131}, {360, 218}, {240, 308}}},
        {"homing", 0, 5, false, {Always({TargetHero(), Towards(CMD_MOVE_HOMING, 50, 64, -136)})},
         {{4, 163}, {120, 250}, {160, 280}}},
        {"back inside", 22, 6, true,
         {Always({MoveCmd(CMD_MOVE_AVOID, kForever, [](cEdMove& m) {
             m.m_nDir = MOVE_DIR_LEFT;
             m.m_nSpeed = 40;
         })})},
         {{700, 192}, {608, 192}, {608, 192}}},
        {"warp bound", 3, 2, false, {Always({setVar, bind, Alongside(Warp(MOVE_DIR_RIGHT, 1)), WaitForever()})},
         {{160, 64}, {160, 64}, {160, 64}}},
        {"warp down", 8, 2, false, {Always({Alongside(Warp(MOVE_DIR_DOWN, 2)), WaitForever()})},
         {{256, 96}, {256, 96}, {256, 96}}},
        {"warp thrice", 12, 8, false,
         {Always({Cmd(CMD_LOOP, {{LOOP_TIMES, 3}, {LOOP_COUNT, 1}}), Warp(MOVE_DIR_RIGHT, 1), stop})},
         {{400, 256}, {432, 256}, {432, 256}}},
    };
}

TEST(MoveCommandsGoldenTest, ChargeHomingBackInsideTheViewAndWarps) {
    play_test::PlayHarness play;
    play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    cStageData stage = play_test::MakeStage(30, 15, 3, 13);
    stage.m_bShowReady = 0;
    stage.SetHitTestLevel(11);
    const std::vector<Mover> movers = Movers();
    for (const Mover& m : movers) {
        cCharaPalette& c = AddChara(stage, m.cellX, m.cellY);
        c.m_nGraphicKind = 1;
        c.m_nGraphic = 2;
        c.m_vFlow.assign(m.flows.begin(), m.flows.end());
        if (m.everywhere) c.m_nActiveArea = 3;
    }
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    const cHero& hero = play.Hero();
    ASSERT_EQ(hero.m_rcScreen[0], 96);
    ASSERT_EQ(hero.m_rcScreen[1], 416);
    ASSERT_EQ(listChara.size(), movers.size());
    // Positions are compared by how far each character has moved from where it was placed: the
    // rectangle on the view is not worked out again for a character off the view.
    std::vector<std::pair<double, double>> start;
    for (const cChara& c : listChara) start.emplace_back(c.m_dX, c.m_dY);
    int done = 0;
    const int frames[] = {1, 30, 60};
    for (int k = 0; k < 3; ++k) {
        play.Frames(frames[k] - done);
        done = frames[k];
        auto chara = listChara.begin();
        for (size_t i = 0; i < movers.size(); ++i, ++chara) {
            const Mover& m = movers[i];
            EXPECT_EQ(chara->m_dX - start[i].first, m.at[k][0] - 32 * m.cellX) << m.name << " frame " << frames[k];
            EXPECT_EQ(chara->m_dY - start[i].second, m.at[k][1] - 32 * m.cellY) << m.name << " frame " << frames[k];
        }
        testing_support::ExpectMatchesGolden(play.LastFrame(), "play/move_commands_" + std::to_string(frames[k]));
    }
}

}  // namespace
