// A small stage drawn at a few frames of play in both back ends, compared pixel for pixel with the
// pictures kept under tests/fixtures/play: background layers behind and in front, both block layers,
// the hero with its gauges, characters through every kind of character effect (giants through the
// work images), an emblem, the status bar and the time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BmpFixture.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "game/objects/cHero.h"

namespace {

using namespace play_draw;

class PlayFrameGoldenTest : public ::testing::TestWithParam<play_draw::BackEnd> {};

// Every kind of character effect, each running back and forth in a second.
std::vector<cCharaEffectData> AllEffects() {
    return {
        Effect(1, 10, 0, 12),         // burst
        Effect(2, 10, 0, 12, 4),      // split across
        Effect(3, 10, 0, 12, 4),      // split down
        Effect(4, 10, 0, 8, 2, 2),    // wave across
        Effect(5, 10, 0, 8, 2, 2),    // wave down
        Effect(6, 10, 4, 0),          // blink every 4 frames
        Effect(7, 10, 0, 360),        // rotation A
        Effect(8, 10, 0, 360),        // rotation B
        Effect(9, 10, 0, 64),         // turning over
        Effect(10, 10, 16, 4, 2),     // circle
        Effect(11, 10, 32, 48),       // zoom
        Effect(12, 10, 100, 20),      // lens
        Effect(13, 10, 1, 4, 40),     // tint toward palette entry 40
        Effect(14, 10, 9999, 0),      // translucent
        Effect(15, 10, 1, 8),         // mosaic
        Effect(16, 10, 1, 4),         // blur
    };
}

// 320 x 480, transparent but for a dot every 40 pixels down its first column.
void WriteFrontLayer() {
    std::vector<uint32_t> pixels(320 * 480, 0);
    for (int y = 20; y < 480; y += 40)
        for (int k = 0; k < 4; ++k) pixels[(y + k / 2) * 320 + k % 2] = 1;
    testing_support::WriteBmp("bmp\\Dots.bmp", {320, 480, 8, pixels, {0xFF00FF, 0xFFFFFF}});
}

cStageData GoldenStage() {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 99;
    // Behind: the world-map picture at half the scroll; in front: a row of dots drifting left.
    cBackLayer& back = stage.m_vBack.At(0);
    back.m_bFill = 0;
    back.m_strFile = "bmp\\WorldBack.bmp";
    back.m_dScrollX = back.m_dScrollY = 0.5;
    cBackLayer front;
    front.SetDefaults();
    front.m_nFront = 1;
    front.m_strFile = "bmp\\Dots.bmp";
    front.m_bMoveX = 1;
    front.m_dSpeedX = 1.5;
    stage.m_vBack.push_back(front);
    // Bricks behind and in front of the characters.
    play_test::PlaceBlock(stage, 8, 12, 2);
    play_test::PlaceBlock(stage, 12, 12, 2);
    stage.m_vBlockPlace.Edit(stage.m_vBlockPlace.size() - 1).m_nLayer = 1;
    // The sixteen effects on four rows of characters from the character sheet.
    for (int k = 0; k < 16; ++k) {
        cCharaPalette& c = AddChara(stage, 4 + 3 * (k % 4), 2 + 2 * (k / 4));
        c.m_nGraphicKind = 1;
        c.m_nGraphic = static_cast<int16_t>(k % 2 ? 2 : 1);
        c.m_nEffect = static_cast<int16_t>(k + 1);
        c.m_nEffectMode = 2;
    }
    // Giants drawn through the work images, one with an emblem.
    const int giants[][2] = {{2, 8}, {8, 15}, {14, 11}};
    for (const auto& [x, effect] : giants) {
        cCharaPalette& giant = AddChara(stage, x, 10);
        giant.m_nGraphicKind = 1;
        giant.m_nGraphic = 2;
        giant.m_nScale = 2;
        giant.m_nEffect = static_cast<int16_t>(effect);
        giant.m_nEffectMode = 2;
    }
    stage.m_vCharaPlace.back().m_bMarkShow = 1;
    stage.m_vCharaPlace.back().m_nMark = 30;
    return stage;
}

TEST_P(PlayFrameGoldenTest, ASmallStageAtAFewFrames) {
    play_test::PlayHarness play;
    play.WriteSettings(GetParam().settings);
    WriteCharaEffects(AllEffects());
    WriteFrontLayer();
    cStageData stage = GoldenStage();
    ASSERT_TRUE(play.StartPlay(stage, play_test::MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    LoadStageGraphics(*play.Scene());
    play.Hero().ChangeHP(-3, 1, 1);
    int done = 0;
    for (int frame : {1, 20, 45}) {
        play.Frames(frame - done);
        done = frame;
        testing_support::ExpectMatchesGolden(play.LastFrame(),
                                             std::string("play/frame_") + GetParam().name + "_" + std::to_string(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PlayFrameGoldenTest,
                         ::testing::Values(play_draw::BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n"},
                                           play_draw::BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n"}),
                         [](const ::testing::TestParamInfo<play_draw::BackEnd>& info) { return std::string(info.param.name); });

}  // namespace
