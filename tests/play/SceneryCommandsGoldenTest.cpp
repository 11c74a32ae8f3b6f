// Commands that change what the stage shows, run by characters' flows on a small stage: blocks put,
// erased and toggled by the block summon, a character's graphic changed, and a background layer
// hidden. The cells and characters they change are compared with references drawn in the same frame,
// and the frame with the picture kept under tests/fixtures/play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandFlows.h"
#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "game/events/MoveCmds.h"

namespace {

using namespace command_flows;
using namespace play_draw;

// Entries of the common palette's block list; the brick is drawn with block graphic 2.
constexpr int kGroundBlock = 1, kBrickBlock = 2;
constexpr int kBrickGraphic = 2;
// Block summon put modes, placement at the summoner itself, directions.
constexpr int kPut = 0, kErase = 1, kToggle = 2;
constexpr int kSceneryAtSummoner = 2;

cCmdData SummonBlock(int mode, int dir, int entry) {
    return ShotCmd(CMD_SUMMON_BLOCK, [&](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nFormation = 0;
        s.m_nAimAt = kSceneryAtSummoner;
        s.m_nDir = static_cast<int8_t>(dir);
        s.m_nSummonPalette = 0;
        s.m_nSummon = static_cast<int16_t>(entry);
        s.m_nSummonOptA = static_cast<int8_t>(mode);
    });
}

// What a cell of the view shows in the compared frame.
enum Shows { NOTHING, BRICK, GROUND };

struct Summoner {
    const char* name;
    int cellX, cellY;
    int mode, dir, entry;
    // A brick placed in the map beforehand at the cell the summon reaches.
    bool brickThere;
    int cellHitX, cellHitY;
    Shows shows;
};

// A summoner's 32 x 32 graphic at cell (x, y) is (32 x, 32 y) on the view, 320 further in the stage
// with its border of 10 cells. One block summoned below it starts at its centre line less half a
// block, x = 320 + 32 x + 16 - 16, and just below its bottom, y = 320 + 32 y + 31 + 1: the cell under
// that block's middle (x + 16.5, y + 16.5) / 32 is stage cell (x, y + 1); summoned to the right it
// starts at x = 320 + 32 x + 31 + 1, y = 320 + 32 y + 16 - 16: cell (x + 1, y); above, cell (x, y - 1).
const Summoner kSummoners[] = {
    {"put below", 2, 4, kPut, MOVE_DIR_DOWN, kBrickBlock, false, 2, 5, BRICK},
    {"put right", 5, 4, kPut, MOVE_DIR_RIGHT, kGroundBlock, false, 6, 4, GROUND},
    {"erase below", 9, 4, kErase, MOVE_DIR_DOWN, kBrickBlock, true, 9, 5, NOTHING},
    {"toggle a brick away", 12, 4, kToggle, MOVE_DIR_DOWN, kBrickBlock, true, 12, 5, NOTHING},
    {"toggle a brick in", 15, 4, kToggle, MOVE_DIR_UP, kBrickBlock, false, 15, 3, BRICK},
};

TEST(SceneryCommandsGoldenTest, BlocksSummonedAGraphicChangedAndABackgroundLayerHidden) {
    play_test::PlayHarness play;
    play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    // Behind: a plain fill of palette colour 40, then the world-map picture over it, which a flow
    // hides in its first frame.
    cBackLayer& fill = stage.m_vBack.At(0);
    fill.m_bFill = 1;
    fill.m_nFillColor = 40;
    cBackLayer picture;
    picture.SetDefaults();
    picture.m_strFile = "bmp\\WorldBack.bmp";
    stage.m_vBack.push_back(picture);
    // References: a brick at cell (1, 9); the floor's ground blocks along row 14.
    play_test::PlaceBlock(stage, 1, 9, kBrickGraphic);
    for (const Summoner& s : kSummoners) {
        if (s.brickThere) play_test::PlaceBlock(stage, s.cellHitX, s.cellHitY, kBrickGraphic);
        cCharaPalette& c = AddChara(stage, s.cellX, s.cellY);
        c.m_nGraphicKind = 1;
        c.m_nGraphic = 2;
        c.m_vFlow.assign(1, Always({Alongside(SummonBlock(s.mode, s.dir, s.entry)), WaitForever()}));
    }
    // A character drawn as the ground block becomes the second cell of the character sheet, like the
    // reference drawn that way from the start at cell (5, 9); another hides background layer 2.
    cCharaPalette& reference = AddChara(stage, 5, 9);
    reference.m_nGraphicKind = 1;
    reference.m_nGraphic = 2;
    cCharaPalette& changed = AddChara(stage, 8, 9);
    changed.m_vFlow.assign(1, Always({Alongside(Cmd(CMD_GRAPHIC, {{GRAPHIC_SOURCE, 1}, {GRAPHIC_NUMBER, 2}})),
                                      WaitForever()}));
    cCharaPalette& hider = AddChara(stage, 12, 9);
    hider.m_vFlow.assign(1, Always({Alongside(Cmd(CMD_BACKGROUND, {{BACK_LAYER, 2}, {BACK_SHOW, 1}})), WaitForever()}));

    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    play.Frames(2);
    const platform::Frame frame = play.LastFrame();
    const uint32_t back = Rgb(40);
    for (const Summoner& s : kSummoners) {
        const int x = 32 * s.cellHitX, y = 32 * s.cellHitY;
        switch (s.shows) {
        case NOTHING: EXPECT_EQ(InkBox(frame, back, x, y, x + 31, y + 31)[2], x - 1) << s.name; break;
        case BRICK: EXPECT_EQ(Same(frame, x, y, 32, 288), 32 * 32) << s.name; break;
        case GROUND: EXPECT_EQ(Same(frame, x, y, 0, 448), 32 * 32) << s.name; break;
        }
    }
    EXPECT_EQ(Same(frame, 256, 288, 160, 288), 32 * 32) << "the changed graphic";
    // Nothing stands in the view's right column below the status bar: only the fill shows there.
    EXPECT_EQ(InkBox(frame, back, 608, 32, 639, 447)[2], 607) << "the hidden layer";
    testing_support::ExpectMatchesGolden(frame, "play/scenery_commands");
}

}  // namespace
