// Messages over a scrolled stage, frame by frame: the eleven placements (beside a character or the
// hero, in the view, in the stage, by blocks or pixels, shifted), the anchoring of view placements to
// the stage and of character placements fixed to the screen, the refresh that gives a message whose
// text grew a new surface at its place in the surface list, and a message whose character is gone.
// A message is found in the frame by its window panel.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PlayDrawFixture.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "media/text/FontSetup.h"
#include "shell/ProgramObjects.h"
#include "support/MathConst.h"

namespace message_draw {

using namespace play_draw;

constexpr int kUnitBlocks = 0, kUnitPixels = 1;

// A text message in the font's window panel, shown until the stage ends (no opening animation).
MESSAGEPARAM Text(int place, int unit = 0, int x = 0, int y = 0, int shiftX = 0, int shiftY = 0) {
    MESSAGEPARAM p;
    p.nKind = MSG_KIND_TEXT;
    p.strText = "ABC";
    p.nPlace = place;
    p.nUnit = unit;
    p.nX = x;
    p.nY = y;
    p.nShiftX = shiftX;
    p.nShiftY = shiftY;
    p.nDuration = MSG_UNTIL_STAGE_END;
    p.bWindow = 1;
    return p;
}

class MessageDrawTest : public ::testing::Test {
protected:
    // A 40 x 30 stage without a status bar; the hero flies in it at block (20, 15), so that the view
    // scrolls to it and the floor lies out of sight, and a character flies at block (16, 12). Neither
    // is drawn: only messages show on the background.
    void SetUp() override {
        play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
        cStageData stage = play_test::MakeStage(40, 30, 20, 15);
        stage.m_bShowReady = 0;
        stage.m_bShowStatus = 0;
        cCharaPalette& hero = stage.m_vCharaPlace.At(0);
        hero.m_nFly = 1;
        hero.m_bTransparent = 1;
        AddChara(stage, 16, 12).m_bTransparent = 1;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
        play.Frames(2);
    }
    cPlayScene& Scene() { return *play.Scene(); }
    cChara& Chara() { return listChara.front(); }
    cMessage& Show(MESSAGEPARAM p) {
        Scene().m_listMessage.emplace_back(p);
        return Scene().m_listMessage.back();
    }
    void Clear() {
        cPlayScene::ReleaseMessageSurfaces();
        Scene().m_listMessage.clear();
    }
    // The ink of a message of w x h drawn at (x, y): its window panel, framed, from (1, 1) of its
    // surface to one pixel short of its far edges.
    static std::vector<int> Panel(int x, int y, int w, int h) {
        const int f = fontMain[1].m_nFrame;
        return {x + 1 - f, y + 1 - f, x + w - 2 + f, y + h - 2 + f};
    }
    std::vector<int> Ink() { return InkBox(play.LastFrame(), Rgb(16), 0, 0, 639, 479); }

    // The view position and the scroll axes' cell offsets.
    double SX() { return Scene().m_scrX.m_dPos; }
    double SY() { return Scene().m_scrY.m_dPos; }
    int CellX() { return Scene().m_scrX.m_nCellOffset; }
    int CellY() { return Scene().m_scrY.m_nCellOffset; }

    play_test::PlayHarness play;
};

// Where a message of w x h on character c stands for the placements above (row 0), below (1) and on
// its centre (2), shifted by (dx, dy).
void OnChara(const cCharaBase& c, double sx, double sy, int row, int w, int h, int dx, int dy, int& x, int& y) {
    const int left = TruncInt(c.m_dX - TruncInt(sx)), top = TruncInt(c.m_dY - TruncInt(sy));
    x = left + (c.m_nDrawW >> 1) + dx - (w >> 1) - c.m_nDrawOffX;
    if (row == 0) y = top - c.m_nDrawOffY - h + dy;
    if (row == 1) y = top + c.m_nDrawH - c.m_nDrawOffY + 1 + dy;
    if (row == 2) y = top + (c.m_nDrawH >> 1) - (h >> 1) - c.m_nDrawOffY + dy;
}

TEST_F(MessageDrawTest, ElevenPlacements) {
    // A stage cell in view: three blocks right of and four below the view's top-left cell.
    const int cellX = TruncInt(SX()) / 32 - CellX() + 3, cellY = TruncInt(SY()) / 32 - CellY() + 4;
    // The view has scrolled away from the stage's top-left corner.
    ASSERT_GT(SX(), 32 * CellX());
    ASSERT_GT(SY(), 32 * CellY());
    struct Case {
        const char* name;
        MESSAGEPARAM param;
        bool self;  // placed on the character rather than the hero
        // The expected top-left corner from the message's size, the view and the characters.
        std::function<void(int w, int h, int& x, int& y)> place;
    };
    const double sx = SX(), sy = SY();
    const int cx = CellX(), cy = CellY();
    const cHero& hero = play.Hero();
    const cChara& chara = Chara();
    const Case cases[] = {
        {"view centre", Text(PLACE_CENTRE, 0, 0, 0, 7, -5), false,
         [](int w, int h, int& x, int& y) { x = 7 - (w >> 1) + 320, y = -5 - (h >> 1) + 240; }},
        {"above itself", Text(PLACE_SELF_ABOVE, 0, 0, 0, 3, -2), true,
         [&](int w, int h, int& x, int& y) { OnChara(chara, sx, sy, 0, w, h, 3, -2, x, y); }},
        {"below itself", Text(PLACE_SELF_BELOW, 0, 0, 0, 0, 4), true,
         [&](int w, int h, int& x, int& y) { OnChara(chara, sx, sy, 1, w, h, 0, 4, x, y); }},
        {"on its centre", Text(PLACE_SELF_CENTRE), true,
         [&](int w, int h, int& x, int& y) { OnChara(chara, sx, sy, 2, w, h, 0, 0, x, y); }},
        {"above the hero", Text(PLACE_HERO_ABOVE, 0, 0, 0, -6, 0), false,
         [&](int w, int h, int& x, int& y) { OnChara(hero, sx, sy, 0, w, h, -6, 0, x, y); }},
        {"below the hero", Text(PLACE_HERO_BELOW), false,
         [&](int w, int h, int& x, int& y) { OnChara(hero, sx, sy, 1, w, h, 0, 0, x, y); }},
        {"on the hero's centre", Text(PLACE_HERO_CENTRE, 0, 0, 0, 1, 1), false,
         [&](int w, int h, int& x, int& y) { OnChara(hero, sx, sy, 2, w, h, 1, 1, x, y); }},
        // View positions: (5 + 32 x 3, 6 + 32 x 4); (5 + 100, 6 + 150).
        {"view corner, blocks", Text(PLACE_VIEW_CORNER, kUnitBlocks, 3, 4, 5, 6), false,
         [](int, int, int& x, int& y) { x = 101, y = 134; }},
        {"view corner, pixels", Text(PLACE_VIEW_CORNER, kUnitPixels, 100, 150, 5, 6), false,
         [](int, int, int& x, int& y) { x = 105, y = 156; }},
        {"view centre point, blocks", Text(PLACE_VIEW_CENTRE, kUnitBlocks, 3, 4, 5, 6), false,
         [](int w, int h, int& x, int& y) { x = 96 + 5 - (w >> 1) + 16, y = 128 + 6 - (h >> 1) + 16; }},
        {"view centre point, pixels", Text(PLACE_VIEW_CENTRE, kUnitPixels, 100, 150, 5, 6), false,
         [](int w, int h, int& x, int& y) { x = 5 + 100 - (w >> 1), y = 6 + 150 - (h >> 1); }},
        {"stage corner, blocks", Text(PLACE_STAGE_CORNER, kUnitBlocks, cellX, cellY, 5, 6), false,
         [&](int, int, int& x, int& y) {
             x = TruncInt(32 * (cellX + cx) + 5 - sx), y = TruncInt(32 * (cellY + cy) + 6 - sy);
         }},
        {"stage corner, pixels", Text(PLACE_STAGE_CORNER, kUnitPixels, 32 * cellX + 9, 32 * cellY + 2, 5, 6), false,
         [&](int, int, int& x, int& y) {
             x = TruncInt(5 + 32 * cx + 32 * cellX + 9 - sx), y = TruncInt(32 * cy + 32 * cellY + 2 + 6 - sy);
         }},
        {"stage centre point, blocks", Text(PLACE_STAGE_CENTRE, kUnitBlocks, cellX, cellY, 5, 6), false,
         [&](int w, int h, int& x, int& y) {
             x = TruncInt(32 * (cellX + cx) + 5 - sx - ((w >> 1) - 16));
             y = TruncInt(32 * (cellY + cy) + 6 - sy - ((h >> 1) - 16));
         }},
        {"stage centre point, pixels", Text(PLACE_STAGE_CENTRE, kUnitPixels, 32 * cellX + 9, 32 * cellY + 2, 5, 6),
         false,
         [&](int w, int h, int& x, int& y) {
             x = TruncInt(5 + 32 * cx + 32 * cellX + 9 - sx - (w >> 1));
             y = TruncInt(32 * cy + 32 * cellY + 2 + 6 - sy - (h >> 1));
         }},
        // Neither blocks nor pixels, and a placement the tool does not have: the view's corner, here
        // kept below the status bar's line.
        {"view corner, other unit", Text(PLACE_VIEW_CORNER, 2, 3, 4, 5, 6), false,
         [](int, int, int& x, int& y) { x = 0, y = 20; }},
        {"placement 11", Text(11, 0, 3, 4, 5, 6), false, [](int, int, int& x, int& y) { x = 0, y = 20; }},
    };
    for (const Case& c : cases) {
        Clear();
        MESSAGEPARAM p = c.param;
        p.nCharaId = c.self ? chara.m_nId : hero.m_nId;
        p.bKeepInside = p.nPlace == 11 || p.nUnit == 2;
        const cMessage& m = Show(p);
        play.Frames(1);
        ASSERT_EQ(SX(), sx) << "the view stands still";
        int x = 0, y = 0;
        c.place(m.m_nWidth, m.m_nHeight, x, y);
        EXPECT_EQ(Ink(), Panel(x, y, m.m_nWidth, m.m_nHeight)) << c.name;
    }
}

TEST_F(MessageDrawTest, ViewPlacementsStayWhereTheStageWasAndFixedOnesWhereTheScreenWas) {
    struct Case {
        const char* name;
        MESSAGEPARAM param;
        int screenFixed;
        bool followsStage;  // moves with the stage (else stays where it was on the screen)
    };
    const int cellX = TruncInt(SX()) / 32 - CellX() + 3, cellY = TruncInt(SY()) / 32 - CellY() + 4;
    const Case cases[] = {
        {"view centre", Text(PLACE_CENTRE), 0, true},
        {"view centre, fixed", Text(PLACE_CENTRE), 1, false},
        {"view corner", Text(PLACE_VIEW_CORNER, kUnitPixels, 100, 150), 0, true},
        {"view centre point, fixed", Text(PLACE_VIEW_CENTRE, kUnitPixels, 100, 150), 1, false},
        {"stage corner", Text(PLACE_STAGE_CORNER, kUnitBlocks, cellX, cellY), 0, true},
        {"stage corner, fixed", Text(PLACE_STAGE_CORNER, kUnitBlocks, cellX, cellY), 1, false},
        {"above the character", Text(PLACE_SELF_ABOVE), 0, true},
        {"above the character, fixed", Text(PLACE_SELF_ABOVE), 1, false},
    };
    cHero& hero = play.Hero();
    for (const Case& c : cases) {
        Clear();
        MESSAGEPARAM p = c.param;
        p.nCharaId = Chara().m_nId;
        p.bScreenFixed = c.screenFixed;
        const cMessage& m = Show(p);
        play.Frames(1);
        const std::vector<int> first = Ink();
        const double sx = SX(), sy = SY();
        // The hero moves 40 pixels right and 24 down; the view follows it.
        hero.m_dX += 40;
        hero.m_dY += 24;
        play.Frames(1);
        const double nx = SX(), ny = SY();
        ASSERT_EQ(nx - sx, 40) << c.name;
        ASSERT_EQ(ny - sy, 24) << c.name;
        const std::vector<int> then = Ink();
        hero.m_dX -= 40;
        hero.m_dY -= 24;
        play.Frames(1);
        if (!c.followsStage) {
            EXPECT_EQ(then, first) << c.name;
            continue;
        }
        const int x0 = first[0] - 1 + fontMain[1].m_nFrame, y0 = first[1] - 1 + fontMain[1].m_nFrame;
        const bool byView = p.nPlace == PLACE_CENTRE || p.nPlace == PLACE_VIEW_CORNER;
        if (byView) {
            // The stage point (trunc(sx + 0.5 + x), ...) of the first picture, drawn at
            // trunc(that - (sx - 0.5)) from then on.
            const int storedX = TruncInt(sx + 0.5 + x0), storedY = TruncInt(sy + 0.5 + y0);
            EXPECT_EQ(then, Panel(TruncInt(storedX - (nx - 0.5)), TruncInt(storedY - (ny - 0.5)), m.m_nWidth,
                                  m.m_nHeight))
                << c.name;
        } else {
            // Placed anew by the stage or the character: as far as the view moved.
            EXPECT_EQ(then, Panel(x0 - 40, y0 - 24, m.m_nWidth, m.m_nHeight)) << c.name;
        }
    }
}

TEST_F(MessageDrawTest, ARefreshedTextThatGrowsGetsANewSurfaceAtItsPlace) {
    // The middle one of three messages shows stage variable 1, read again on every third frame of the
    // stage.
    Scene().m_vStageVar.At(1) = 7;
    MESSAGEPARAM counter = Text(PLACE_VIEW_CORNER, kUnitPixels, 100, 200);
    counter.strText = "N#S1.";
    counter.bExpand = counter.bRefresh = 1;
    counter.nRefreshInterval = 3;
    Show(Text(PLACE_VIEW_CORNER, kUnitPixels, 100, 100));
    cMessage& m = Show(counter);
    cMessage& last = Show(Text(PLACE_VIEW_CORNER, kUnitPixels, 100, 300));
    ASSERT_EQ(m.m_strText, "N7");
    const int width = m.m_nWidth;
    const DDSURFACEDATA* lastSurface = last.m_lpSD;
    Scene().m_vStageVar.At(1) = 12345;
    // Until a frame of the stage that is a multiple of 3 the text stays.
    while ((Scene().m_nFrame + 1) % 3 != 0) {
        play.Frames(1);
        EXPECT_EQ(m.m_strText, "N7") << "frame " << Scene().m_nFrame;
    }
    play.Frames(1);
    EXPECT_EQ(m.m_strText, "N12345");
    // Four characters more, measured anew; the surface at the same place of the list, of the new size.
    int w = 0, h = 0;
    MeasureTextSize("N12345", w, h);
    EXPECT_EQ(m.m_nWidth, w);
    EXPECT_GT(m.m_nWidth, width);
    ASSERT_EQ(listMessageSD.size(), 3u);
    EXPECT_EQ(m.m_lpSD, &*std::next(listMessageSD.begin()));
    EXPECT_EQ(m.m_lpSD->nWidth, w);
    EXPECT_EQ(last.m_lpSD, lastSurface);
    EXPECT_EQ(&*std::next(listMessageSD.begin(), 2), lastSurface);
    EXPECT_EQ(InkBox(play.LastFrame(), Rgb(16), 0, 180, 639, 260), Panel(100, 200, w, h));
}

TEST_F(MessageDrawTest, AMessageOnACharacterThatIsGone) {
    // A text message on the character ends, surface and all, in the frame it finds the character gone;
    // an icon on it is drawn at the view's corner and lives on.
    MESSAGEPARAM text = Text(PLACE_SELF_ABOVE);
    text.nCharaId = Chara().m_nId;
    MESSAGEPARAM icon;
    icon.nKind = MSG_KIND_CHIP_ICON;
    icon.nCell1 = 0;
    icon.nCell2 = kOpaqueBlock;
    icon.nPlace = PLACE_SELF_BELOW;
    icon.nCharaId = Chara().m_nId;
    icon.nDuration = MSG_FOR_TIME;
    icon.nTimeLeft = 30;
    Show(text);
    Show(icon);
    play.Frames(1);
    ASSERT_EQ(Scene().m_listMessage.size(), 2u);
    ASSERT_EQ(listMessageSD.size(), 1u);
    // A computer character without a death effect is removed by the next picture of the stage.
    Chara().OnDefeated();
    play.Frames(1);
    EXPECT_TRUE(listChara.empty());
    ASSERT_EQ(Scene().m_listMessage.size(), 1u);
    EXPECT_EQ(Scene().m_listMessage.front().m_nKind, MSG_KIND_CHIP_ICON);
    EXPECT_TRUE(listMessageSD.empty());
    // The icon, 16 x 16, at (0, 0) less its rise of (30 - 28) >> 2 = 0 pixels.
    EXPECT_EQ(Ink(), (std::vector<int>{0, 0, 15, 15}));
}

}  // namespace message_draw
