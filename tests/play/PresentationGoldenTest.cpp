// Pictures in both layers, effect animations in both layers, a message window, a screen effect and
// the screen colour over a small stage, drawn at a few frames in both back ends and compared pixel
// for pixel with the pictures kept under tests/fixtures/play. The normal font uses its glyph cache, so
// that the message's window is measured in the cells its text is drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BmpFixture.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "PlayHarness.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "game/events/ExecCmd.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace {

class PresentationGoldenTest : public ::testing::TestWithParam<play_draw::BackEnd> {};

cCmdData GoldenCmd(int kind, std::initializer_list<int> params, const std::string& text = "") {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int8_t>(kind);
    NormalizeCmdParams(cmd);
    int i = 0;
    for (int p : params) cmd.SetParam(i++, p);
    cmd.m_strText = text;
    return cmd;
}

TEST_P(PresentationGoldenTest, PicturesEffectsAMessageAndTheScreenTreatments) {
    play_test::PlayHarness play;
    play.WriteSettings(GetParam().settings);
    // A 33 x 20 picture: a green body with a red border, pink (the transparent colour) corners.
    std::vector<uint32_t> pixels(33 * 20, 1);
    for (int x = 0; x < 33; ++x) pixels[x] = pixels[19 * 33 + x] = 2;
    for (int y = 0; y < 20; ++y) pixels[y * 33] = pixels[y * 33 + 32] = 2;
    pixels[0] = pixels[32] = pixels[19 * 33] = pixels[19 * 33 + 32] = 0;
    testing_support::WriteBmp("bmp\\picture\\Small.bmp", {33, 20, 8, pixels, {0xFF00FF, 0x00C000, 0xE02020}});
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    recDatabase.m_vPicture.resize(3);
    recDatabase.m_vPicture[2].m_strBmp = "bmp\\picture\\Small.bmp";
    // A wave across the view growing from 0 to 12 pixels in a second, 3 waves, strips of 4 pixels.
    recDatabase.m_vScrEffect.resize(2);
    recDatabase.m_vScrEffect[1].m_nKind = 6;
    const int32_t wave[] = {10, 0, 12, 3, 4};
    std::copy(std::begin(wave), std::end(wave), recDatabase.m_vScrEffect[1].m_nParam);
    recDatabase.MakeWorkingCopies();
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);

    cHero& hero = play.Hero();
    const std::vector<cCmdData> cmds = {
        // The sign behind the blocks at (40, 60) of the view; the small picture in front at 200 %,
        // its centre at (420, 300).
        GoldenCmd(32, {1, 3, 40, 60, 0, 0, 0, 100, 1, 0, 0, 0, 0, 0, 0, 1}),
        GoldenCmd(32, {2, 4, 420, 300, 0, 0, 1, 200, 1, 0, 0, 0, 0, 0, 0, 1}),
        // The explosion on the hero in front, and twice its size behind at the view's centre.
        GoldenCmd(29, {1, 2, 0, 0, 0, 0, 1, 100, 0, 0}),
        GoldenCmd(29, {1, 0, 0, 0, 0, 0, 0, 200, 0, 0}),
        // A window until the stage ends at (300, 100) of the view.
        GoldenCmd(19, {7, 300, 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1}, "ABC\n12"),
        GoldenCmd(31, {1, 0, 0}),
        // Toward blue at 40 % over a second.
        GoldenCmd(33, {0, 0, 255, 40, 0, 10, 0, 0}),
    };
    for (cCmdData cmd : cmds) pfnCmdBody[cmd.m_nKind - CMD_BODY_FIRST](&hero, &cmd);
    int done = 0;
    for (int frame : {1, 12, 30}) {
        play.Frames(frame - done);
        done = frame;
        testing_support::ExpectMatchesGolden(play.LastFrame(),
                                             std::string("play/present_") + GetParam().name + "_" + std::to_string(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PresentationGoldenTest,
                         ::testing::Values(play_draw::BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nD3D_FontCache=1\nExit\n"},
                                           play_draw::BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nDD_FontCache=1\nExit\n"}),
                         [](const ::testing::TestParamInfo<play_draw::BackEnd>& info) { return std::string(info.param.name); });

}  // namespace
