// The display of the hero's rectangles over its picture: filled boxes (the stage's display setting 1,
// "表示する") and frames alone (2, "枠のみ表示") of the hit box, the attack, item and body rectangles,
// each at its place in the hero's cell, largest first, in the colour of its choice stepping through its
// group of four palette entries; in 8-bit DirectDraw with the palette blinking by itself, in the colour
// as chosen. Checked at worked pixels and against the pictures kept under tests/fixtures/play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FramePng.h"
#include "PlayDrawFixture.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "TestSupport.h"
#include "media/graphics/DDBlendTable.h"

namespace hero_rects_golden {

using namespace play_draw;

// The four rectangles in the order of the stage's display settings, with their places in the hero's
// cell (left, top; sizes below) and their colour choices.
struct Rect {
    int kind;
    int left, top;
    int colour;
};
// Hit box 20 x 28 on the cell's bottom: (32 - 20) / 2 = 6, 32 - 28 = 4. Item rectangle 8 x 20 centred:
// 16 - 4, 16 - 10. Attack rectangle 28 x 30 on the bottom: 16 - 14, 32 - 30. Body 12 x 8 centred:
// 16 - 6, 16 - 4.
const Rect kRects[] = {
    {DEBUGRECT_HIT_BOX, 6, 4, 0},
    {DEBUGRECT_ITEM, 12, 6, 1},
    {DEBUGRECT_ATTACK, 2, 2, 2},
    {DEBUGRECT_BODY, 10, 12, 3},
};

// The stage's display settings as the authoring tool stores them.
constexpr int kShown = 1;      // "表示する"
constexpr int kFrameOnly = 2;  // "枠のみ表示"

cStageData RectStage(int mode) {
    cStageData stage = play_test::MakeStage(20, 15, 9, 13);
    stage.m_bShowReady = 0;
    stage.m_nHeroBodyW = 20, stage.m_nHeroBodyH = 28;
    stage.m_nHeroBox2W = 8, stage.m_nHeroBox2H = 20;
    stage.m_nHeroCharaW = 28, stage.m_nHeroCharaH = 30;
    stage.m_nHeroShotW = 12, stage.m_nHeroShotH = 8;
    for (int i = 0; i < 4; ++i) {
        stage.m_nHeroBoxShow[i] = mode;
        stage.m_nHeroBoxColor[i] = kRects[i].colour;
    }
    return stage;
}

// The display entry of a kind.
const DEBUGRECT& Entry(const cHero& hero, int kind) {
    for (const DEBUGRECT& r : hero.m_vDebugRect)
        if (r.nKind == kind) return r;
    return hero.m_vDebugRect.At(0);
}

class HeroRectsGoldenTest : public ::testing::TestWithParam<play_draw::BackEnd> {
protected:
    void Play(int mode) {
        play.WriteSettings(GetParam().settings);
        cStageData stage = RectStage(mode);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    }
    // The next frame, with the blink counts each rectangle was drawn at.
    platform::Frame Next(int counts[4]) {
        for (int i = 0; i < 4; ++i) counts[i] = Entry(play.Hero(), kRects[i].kind).nBlink;
        play.Frames(1);
        return play.LastFrame();
    }
    // The colour rectangle i is drawn in at blink count n: one entry further every 8 counts.
    static uint32_t Colour(int i, int n) { return Rgb(208 + 4 * kRects[i].colour + (n >> 3)); }

    play_test::PlayHarness play;
};

TEST_P(HeroRectsGoldenTest, FramesOnlyShowTheOutlinesOfTheFourRectangles) {
    Play(kFrameOnly);
    int counts[4];
    play.Frames(20);
    const platform::Frame frame = Next(counts);
    const int left = play.Hero().m_rcScreen[0], top = play.Hero().m_rcScreen[1];
    for (int i = 0; i < 4; ++i) {
        const Rect& r = kRects[i];
        const DEBUGRECT& e = Entry(play.Hero(), r.kind);
        EXPECT_EQ(e.nX, left + r.left) << i;
        EXPECT_EQ(e.nY, top + r.top) << i;
        // The corners are the rectangle's colour; one pixel inside them it is not.
        const int x0 = left + r.left, y0 = top + r.top, x1 = x0 + e.nWidth - 1, y1 = y0 + e.nHeight - 1;
        EXPECT_EQ(At(frame, x0, y0), Colour(i, counts[i])) << i;
        EXPECT_EQ(At(frame, x1, y1), Colour(i, counts[i])) << i;
        EXPECT_NE(At(frame, x0 + 1, y0 + 1), Colour(i, counts[i])) << i;
    }
    // The counts step once per drawn frame, 0-31.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Entry(play.Hero(), kRects[i].kind).nBlink, (counts[i] + 1) % 32) << i;
    testing_support::ExpectMatchesGolden(frame, std::string("play/hero_rects_outline_") + GetParam().name);
}

TEST_P(HeroRectsGoldenTest, ShownRectanglesAreFilledBoxesLargestFirst) {
    Play(kShown);
    // Largest first: attack 28 x 30, hit box 20 x 28, item 8 x 20, body 12 x 8.
    const cHero& hero = play.Hero();
    ASSERT_EQ(hero.m_vDebugRect.size(), 4u);
    EXPECT_EQ(hero.m_vDebugRect[0].nKind, DEBUGRECT_ATTACK);
    EXPECT_EQ(hero.m_vDebugRect[1].nKind, DEBUGRECT_HIT_BOX);
    EXPECT_EQ(hero.m_vDebugRect[2].nKind, DEBUGRECT_ITEM);
    EXPECT_EQ(hero.m_vDebugRect[3].nKind, DEBUGRECT_BODY);
    int counts[4];
    play.Frames(12);
    const platform::Frame frame = Next(counts);
    const int left = hero.m_rcScreen[0], top = hero.m_rcScreen[1];
    // Each box shows where no smaller one lies over it: the attack rectangle's top-left corner, the
    // hit box's bottom-right one, the item rectangle's top and the whole body rectangle.
    EXPECT_EQ(At(frame, left + 2, top + 2), Colour(2, counts[2]));
    EXPECT_EQ(At(frame, left + 25, top + 31), Colour(0, counts[0]));
    EXPECT_EQ(At(frame, left + 15, top + 7), Colour(1, counts[1]));
    EXPECT_EQ(InkBox(frame, Colour(3, counts[3]), left + 10, top + 12, left + 21, top + 19)[2], left + 9);
    EXPECT_NE(At(frame, left + 9, top + 12), Colour(3, counts[3]));
    testing_support::ExpectMatchesGolden(frame, std::string("play/hero_rects_filled_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, HeroRectsGoldenTest,
                         ::testing::Values(play_draw::BackEnd{"d3d", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n"},
                                           play_draw::BackEnd{"dd", "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n"}),
                         [](const ::testing::TestParamInfo<play_draw::BackEnd>& info) { return std::string(info.param.name); });

// In 8-bit DirectDraw with the palette blinking, the palette moves the colours: a rectangle is drawn in
// the colour as chosen, whatever its count.
TEST(HeroRectsPaletteTest, WithThePaletteBlinkingTheChosenColourIsDrawn) {
    play_test::PlayHarness play;
    play.WriteSettings("Direct3D=0\nWindowMode=0\nBpp=8\nShowFps=0\nExit\n");
    // 8 bits take the blend table of the player's colour option 0.
    std::filesystem::create_directories("bmp/hbt");
    testing_support::WriteBytes("bmp/hbt/hbt00.dat", std::vector<uint8_t>(kBlendTableSize, 0));
    cStageData stage = RectStage(kShown);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    recSystem.m_bColourCycle = 1;
    const DEBUGRECT& body = Entry(play.Hero(), DEBUGRECT_BODY);
    ASSERT_TRUE(play.FramesUntil([&] { return body.nBlink >= 8; }, 40));
    play.Frames(1);
    const platform::Frame frame = play.LastFrame();
    const int left = play.Hero().m_rcScreen[0], top = play.Hero().m_rcScreen[1];
    // The frame shows the palette entries as the display's palette holds them now; the four entries
    // of a group differ, so a colour stepped on would show.
    auto shown = [](int n) {
        const PALETTEENTRY& e = lpDDPal->Entries()[n];
        return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
    };
    const int chosen = 208 + 4 * kRects[3].colour;
    ASSERT_NE(shown(chosen), shown(chosen + 1));
    EXPECT_EQ(At(frame, left + 15, top + 15), shown(chosen));
}

}  // namespace hero_rects_golden
