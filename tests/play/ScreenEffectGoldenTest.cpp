// Every kind of screen effect but the wave across (drawn in the presentation pictures) over a small
// stage, each started by the screen-effect command and drawn part way through in both back ends,
// compared pixel for pixel with the pictures kept under tests/fixtures/play; where an effect moves
// the picture, the shift is also checked against a frame drawn before any effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/ExecCmd.h"
#include "game/objects/cHero.h"

namespace {

using namespace play_draw;

class ScreenEffectGoldenTest : public ::testing::TestWithParam<play_draw::BackEnd> {};

// A screen effect definition and the frame of it that is compared: the first frame the effect is
// drawn in is frame 1.
struct Case {
    const char* name;
    int kind, time;
    int param[4];
    int frame;
    // The shift of the picture in that frame, for the kinds that move it whole.
    int dx, dy;
};

// Every effect lasts a second (10 tenths, 60 frames).
// - move (0, 0) -> (250, 130): frame k draws at the offset worked out in frame k - 1 from the time
//   value v = (k - 2) / 6 tenths: x = trunc(250 / 10 x v), y = trunc(v x 130 / 10); frame 21:
//   v = 19 / 6, x = trunc(79.17) = 79, y = trunc(41.17) = 41;
// - shake across (amplitude 8, 2 shakes): the offset moves by 4 x 8 x 2 / 60 = 1.0667 a frame from 0
//   after each drawn frame: frame 5 draws at trunc(4 x 1.0667) = 4; the shake down likewise;
// - the others draw their value v0 + (k - 1) x step in frame k: split 0 -> 64 (step 64 / 60) at
//   21.33 pixels in frame 21; rotation 0 -> 360 at 120; circle 640 -> 0 at radius 426; zoom 640 -> 1280
//   at 853 (1.33 times); lens 1500 -> 5 at 1001; mosaic 1 -> 60 at blocks of 20;
// - blink every 10 frames: frames 1-10 hide the stage behind its background, frame 5 among them.
const Case kCases[] = {
    {"move", 1, 10, {0, 0, 250, 130}, 21, 79, 41},
    {"shake_across", 2, 10, {8, 2, 0, 0}, 5, 4, 0},
    {"shake_down", 3, 10, {8, 2, 0, 0}, 5, 0, 4},
    {"split_across", 4, 10, {0, 64, 8, 0}, 21, 0, 0},
    {"split_down", 5, 10, {0, 64, 8, 0}, 21, 0, 0},
    {"wave_down", 7, 10, {0, 24, 3, 4}, 21, 0, 0},
    {"blink", 8, 10, {10, 0, 0, 0}, 5, 0, 0},
    {"rotation", 9, 10, {0, 360, 0, 0}, 21, 0, 0},
    {"circle", 10, 10, {640, 0, 8, 0}, 21, 0, 0},
    {"zoom", 11, 10, {640, 1280, 0, 0}, 21, 0, 0},
    {"lens", 12, 10, {1500, 5, 0, 0}, 21, 0, 0},
    {"mosaic", 13, 10, {1, 60, 0, 0}, 21, 0, 0},
};

// The world-map picture behind, a staircase of bricks and a row of slimes and heroes, the hero at
// the bottom left.
cStageData EffectStage() {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    cBackLayer& back = stage.m_vBack.At(0);
    back.m_bFill = 0;
    back.m_strFile = "bmp\\WorldBack.bmp";
    for (int k = 0; k < 8; ++k) play_test::PlaceBlock(stage, 6 + 2 * k, 12 - k, 2);
    for (int k = 0; k < 6; ++k) {
        cCharaPalette& c = AddChara(stage, 2 + 3 * k, 3);
        c.m_nGraphicKind = 1;
        c.m_nGraphic = static_cast<int16_t>(k % 2 ? 2 : 1);
    }
    return stage;
}

cCmdData ScrEffectCmd(int entry) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = CMD_SCR_EFFECT;
    NormalizeCmdParams(cmd);
    cmd.SetParam(0, entry);
    return cmd;
}

TEST_P(ScreenEffectGoldenTest, EachKindPartWayThrough) {
    play_test::PlayHarness play;
    play.WriteSettings(GetParam().settings);
    cStageData stage = EffectStage();
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    recDatabase.m_vScrEffect.resize(1 + std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        cScrEffectData& def = recDatabase.m_vScrEffect[i + 1];
        def.m_nKind = kCases[i].kind;
        def.m_nParam[0] = kCases[i].time;
        std::copy(std::begin(kCases[i].param), std::end(kCases[i].param), def.m_nParam + 1);
    }
    recDatabase.MakeWorkingCopies();
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);

    // Nothing in the stage moves: the frame before any effect is the picture the effects move.
    play.Frames(1);
    const platform::Frame before = play.LastFrame();
    const uint32_t cleared = Rgb(16);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        cCmdData cmd = ScrEffectCmd(static_cast<int>(i + 1));
        pfnCmdBody[CMD_SCR_EFFECT - CMD_BODY_FIRST](&play.Hero(), &cmd);
        play.Frames(c.frame);
        const platform::Frame frame = play.LastFrame();
        const std::string name = std::string("play/screen_effect_") + GetParam().name + "_" + c.name;
        testing_support::ExpectMatchesGolden(frame, name);
        if (c.dx == 0 && c.dy == 0) continue;
        // Below the status bar (the top 24 rows, drawn after the effect): the picture moved by (dx, dy),
        // the strip it leaves cleared to colour 16.
        int moved = 0, clear = 0, strip = 0;
        for (int y = 24; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (x < c.dx || y < c.dy) {
                    ++strip;
                    clear += At(frame, x, y) == cleared;
                } else if (y - c.dy >= 24) {
                    moved += At(frame, x, y) != At(before, x - c.dx, y - c.dy);
                }
            }
        }
        EXPECT_EQ(moved, 0) << c.name << ": pixels not moved by (" << c.dx << ", " << c.dy << ")";
        EXPECT_EQ(clear, strip) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ScreenEffectGoldenTest,
                         ::testing::Values(play_draw::BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n"},
                                           play_draw::BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n"}),
                         [](const ::testing::TestParamInfo<play_draw::BackEnd>& info) { return std::string(info.param.name); });

}  // namespace
