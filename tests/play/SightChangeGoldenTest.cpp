// The hero's sight changed during play, by a status operation and by an expression: the sight mask is
// made anew at the new radius in both back ends, a stage that starts in the dark opens up, and the
// shapes ahead of the hero are placed by the new radius. Checked at worked pixels and against the
// pictures kept under tests/fixtures/play.
#include <gtest/gtest.h>

#include <string>

#include "CommandFlows.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "game/objects/cHero.h"
#include "game/events/StatusValues.h"

namespace sight_change_golden {

using namespace command_flows;
using namespace play_draw;

// An operation on the character itself, with a constant operand.
constexpr int kSelf = 0, kConstant = 0;

// The hero's sight is changed by one of its flow's commands.
enum Change { BY_STATUS_OP_ADD, BY_STATUS_OP_SET, BY_EXPRESSION };

// After half a second: the sight changed, then the flow waits for good.
cFlowData ChangeSight(Change change, int value) {
    cCmdData cmd;
    if (change == BY_EXPRESSION) {
        cmd = Cmd(CMD_CODE);
        cmd.m_strText = "sight = " + std::to_string(value);
    } else {
        const int op = change == BY_STATUS_OP_ADD ? 1 : 0;
        cmd = Cmd(CMD_STATUS, {{STATUS_SUBJECT, kSelf}, {STATUS_STATUS, STATUS_SIGHT}, {STATUS_OP, op},
                               {STATUS_SOURCE, kConstant}, {STATUS_CONSTANT, value}});
    }
    return Always({Cmd(CMD_WAIT, {}, 5), Alongside(cmd), WaitForever()});
}

class SightChangeGoldenTest : public ::testing::TestWithParam<play_draw::BackEnd> {
protected:
    // The hero faces right on a ledge in the middle of a stage of colour 40, behind a wall of bricks;
    // its sight (half blocks) is changed by `value` (a status operation that adds) or to `value`.
    void Play(int shape, int sight, Change change, int value) {
        play.WriteSettings(GetParam().settings);
        cStageData stage = play_test::MakeStage(20, 15, 9, 6);
        stage.m_bShowReady = 0;
        stage.m_vBack.At(0).m_nFillColor = 40;
        for (int x = 7; x <= 12; ++x) play_test::PlaceBlock(stage, x, 7, 2);
        for (int y = 2; y <= 6; ++y) play_test::PlaceBlock(stage, 5, y, 2);
        cCharaPalette& hero = stage.m_vCharaPlace.At(0);
        hero.m_nDir = 1;
        hero.m_nSightShape = static_cast<int8_t>(shape);
        hero.m_nSight = static_cast<int8_t>(sight);
        hero.m_vFlow.assign(1, ChangeSight(change, value));
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
        LoadStageGraphics(*play.Scene());
        play.Frames(1);
    }
    // The hero's centre on the screen.
    int CX() { return play.Hero().m_rcScreen[0] + 16; }
    int CY() { return play.Hero().m_rcScreen[1] + 16; }
    bool Lit(const platform::Frame& frame, int x, int y) { return At(frame, x, y) == Rgb(40); }

    play_test::PlayHarness play;
};

TEST_P(SightChangeGoldenTest, AStatusOperationWidensTheCircle) {
    // Sight 2 + 4 = 6 half blocks: a radius of 32 becomes 96, the mask (2 x 96 + 1280) x (2 x 96 + 960).
    Play(SIGHT_CIRCLE, 2, BY_STATUS_OP_ADD, 4);
    const int cx = CX(), cy = CY();
    platform::Frame frame = play.LastFrame();
    EXPECT_TRUE(Lit(frame, cx, cy - 26));
    EXPECT_FALSE(Lit(frame, cx, cy - 38));
    EXPECT_FALSE(Lit(frame, cx, cy - 90));
    play.Frames(40);
    frame = play.LastFrame();
    EXPECT_EQ(play.Hero().m_palDef.m_nSight, 6);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nWidth, 1472);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nHeight, 1152);
    EXPECT_TRUE(Lit(frame, cx, cy - 90));
    EXPECT_FALSE(Lit(frame, cx, cy - 102));
    EXPECT_TRUE(Lit(frame, cx + 90, cy - 8));
    EXPECT_FALSE(Lit(frame, cx + 102, cy - 8));
    testing_support::ExpectMatchesGolden(frame, std::string("play/sight_") + GetParam().name + "_status_circle");
}

TEST_P(SightChangeGoldenTest, AnExpressionWidensTheSquare) {
    // Sight 2 becomes 5: the square hole of 64 x 64 becomes 160 x 160, from the hero's centre - 80 to
    // its centre + 79.
    Play(SIGHT_SQUARE, 2, BY_EXPRESSION, 5);
    const int cx = CX(), cy = CY();
    play.Frames(40);
    const platform::Frame frame = play.LastFrame();
    EXPECT_EQ(play.Hero().m_palDef.m_nSight, 5);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nWidth, 1440);
    EXPECT_TRUE(Lit(frame, cx - 80, cy - 30));
    EXPECT_FALSE(Lit(frame, cx - 81, cy - 30));
    EXPECT_TRUE(Lit(frame, cx + 79, cy - 30));
    EXPECT_FALSE(Lit(frame, cx + 80, cy - 30));
    EXPECT_TRUE(Lit(frame, cx - 40, cy - 80));
    EXPECT_FALSE(Lit(frame, cx - 40, cy - 81));
    testing_support::ExpectMatchesGolden(frame, std::string("play/sight_") + GetParam().name + "_expression_square");
}

TEST_P(SightChangeGoldenTest, AStageThatStartsDarkOpensAheadOfTheHero) {
    // Sight 0: everything below the status bar is dark. Sight 4: a circle of radius 64 whose centre
    // lies 64 - 16 = 48 pixels ahead of the hero's centre (the hero faces right).
    Play(SIGHT_CIRCLE_AHEAD, 0, BY_STATUS_OP_SET, 4);
    const int cx = CX(), cy = CY();
    platform::Frame frame = play.LastFrame();
    EXPECT_EQ(InkBox(frame, Rgb(16), 0, 20, 639, 479)[2], -1) << "all dark";
    play.Frames(40);
    frame = play.LastFrame();
    EXPECT_EQ(play.Hero().m_palDef.m_nSight, 4);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nWidth, 1408);
    const int hx = cx + 48;
    // (hx + 56, cy - 20) is 59.5 from the hole's centre; (cx - 22, cy - 20), 72.8 from it, would lie
    // inside a circle around the hero.
    EXPECT_TRUE(Lit(frame, hx + 56, cy - 20));
    EXPECT_FALSE(Lit(frame, cx - 22, cy - 20));
    EXPECT_TRUE(Lit(frame, hx, cy - 60));
    EXPECT_FALSE(Lit(frame, hx, cy - 68));
    testing_support::ExpectMatchesGolden(frame, std::string("play/sight_") + GetParam().name + "_status_ahead");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, SightChangeGoldenTest,
                         ::testing::Values(play_draw::BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n"},
                                           play_draw::BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n"}),
                         [](const ::testing::TestParamInfo<play_draw::BackEnd>& info) { return std::string(info.param.name); });

}  // namespace sight_change_golden
