// Messages, effect animations and pictures without a display: the "#" escapes of message texts, where
// the effect command places an effect, where a hit effect appears, the drawn size of a picture and
// the anchor of a picture on a character, and the bindings the arrange command leaves.
#include <gtest/gtest.h>

#include "../events/StatusTestSupport.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/ExecCmd.h"
#include "game/events/PresentCmds.h"
#include "game/events/cFlowRun.h"
#include "game/presentation/cEffect.h"
#include "game/presentation/cMessage.h"
#include "game/presentation/cPicture.h"

namespace {

class PresentationTest : public status_test::StatusTest {};

TEST_F(PresentationTest, EscapesShowVariables) {
    Common(5) = 42;
    Common(3) = -5;
    Common(1000) = 8;
    Common(12) = 77;
    scene().m_vStageVar.At(12) = 7;
    scene().m_vStageVar.At(999) = 9;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"#C5.", "42"},
        {"#S12_4", "   7"},
        {"#c3_3zp.", "-005"},
        {"#c3_3p", "-  5"},  // the sign goes in front of the blanks
        {"#C5_4p", "+  42"},
        {"#C5_4z", "0042"},
        {"a#C5.b#S12.c", "a42b7c"},
        {"#C5x", "42x"},  // only a point ending the escape belongs to it
        {"#C1000.", "8"},
        {"#S999.", "9"},
        {"#5C.", "42"},    // the digits and the letter in any order
        {"#C12_10.", "77"},  // a later width digit replaces the first: width 0
        {"#CS5.", "42"},     // both letters: the common variables
        {"#C0005.", "42"},
        // Escapes that name no variable stay as written.
        {"#X", "#X"},
        {"#C1001.", "#C1001."},
        {"#S1000.", "#S1000."},
        {"#C0", "#C0"},
        {"#C.", "#C."},
        {"#5.", "#5."},
        {"#C99999999999999999999.", "#C99999999999999999999."},
        {"#", "#"},
        {"##C5.", "#42"},
        // The second byte of a double-byte character is never taken for an escape's start or letter.
        {"表#C5.", "表42"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ExpandMessageVars(text);
        EXPECT_EQ(text, c.shown) << c.text;
    }
}

TEST(MessagePlaceTest, KeepInsideHoldsAMessageBelowTheStatusBarInsideTheView) {
    // The tests stop at 638 and 478; the corrected positions reach 640 and 480.
    const struct {
        int x, y, w, h;
        int keptX, keptY;
    } cases[] = {
        {539, 100, 100, 30, 540, 100},  // 539 + 100 > 638
        {538, 100, 100, 30, 538, 100},  // 638 exactly is inside
        {-3, 100, 100, 30, 0, 100},
        {100, 19, 100, 30, 100, 20},  // the status bar's last row
        {100, 20, 100, 30, 100, 20},
        {100, 449, 100, 30, 100, 450},  // 449 + 30 > 478
        {100, 448, 100, 30, 100, 448},
        {-5, 500, 700, 30, 0, 450},  // too wide: the left edge wins
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        KeepMessageInside(x, y, c.w, c.h);
        EXPECT_EQ(x, c.keptX) << c.x << ", " << c.y;
        EXPECT_EQ(y, c.keptY) << c.x << ", " << c.y;
    }
}

// The view at (1000, 320); a 64 x 64 effect; the stage's cells start 10 cells into the map.
TEST_F(PresentationTest, EffectPositions) {
    cChara& chara = MakeChara(1200, 400);
    chara.m_nDrawW = chara.m_nDrawH = 48;
    chara.m_rcScreen[0] = 200;
    chara.m_rcScreen[1] = 80;
    cHero& hero = MakeHero(1100, 500);
    hero.m_nDrawW = hero.m_nDrawH = 32;
    hero.m_rcScreen[0] = 100;
    hero.m_rcScreen[1] = 180;
    scene().m_scrX.m_dPos = 1000;
    scene().m_scrY.m_dPos = 320;
    const struct {
        const char* name;
        int place, unit, X, Y, dx, dy;
        double x, y;
    } cases[] = {
        // 1000 + 320 - 32 and 320 + 240 - 32.
        {"view centre", 0, 0, 0, 0, 0, 0, 1288, 528},
        {"view centre, shifted", 0, 0, 0, 0, -5, 7, 1283, 535},
        // 1000 + 200 + 24 - 32, 320 + 80 + 24 - 32.
        {"on the character", 1, 0, 0, 0, 0, 0, 1192, 392},
        // 1000 + 100 + 16 - 32, 320 + 180 + 16 - 32.
        {"on the hero", 2, 0, 0, 0, 3, 0, 1087, 484},
        {"view corner in blocks", 3, 0, 2, 1, 0, 0, 1064, 352},
        {"view corner in pixels", 3, 1, 2, 1, 0, 0, 1002, 321},
        {"view centre in blocks", 4, 0, 2, 1, 0, 0, 1048, 336},
        {"view centre in pixels", 4, 1, 40, 40, 0, 0, 1008, 328},
        // Block (0, 0) is map pixel (320, 320), the first cell inside the border.
        {"stage corner in blocks", 5, 0, 0, 0, 0, 0, 320, 320},
        {"stage corner in pixels", 5, 1, 7, 9, 1, 1, 328, 330},
        {"stage centre in blocks", 6, 0, 1, 2, 0, 0, 336, 368},
        {"stage centre in pixels", 6, 1, 7, 9, 0, 0, 295, 297},
        // What the authoring tool does not offer is the view's centre.
        {"placement 7", 7, 0, 5, 5, 0, 0, 1288, 528},
        {"placement -1", -1, 0, 5, 5, 0, 0, 1288, 528},
        {"unit 2 at a stage position", 5, 2, 5, 5, 0, 0, 1288, 528},
        {"unit -1 at a view position", 3, -1, 5, 5, 0, 0, 1288, 528},
    };
    for (const auto& c : cases) {
        double x = -1, y = -1;
        CalcEffectPos(x, y, 64, 64, &chara, c.place, c.unit, c.X, c.Y, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(y, c.y) << c.name;
    }
    double x = 0, y = 0;
    CalcEffectPos(x, y, 64, 64, nullptr, 1, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(x, 1288) << "no character: the view's centre";
}

class HitEffectTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        effects_ = recDatabase.m_vEffect;
        table_ = vecEffectTbl;
        recDatabase.m_vEffect.assign(3, cEffectData());
        recDatabase.m_vEffect[2].m_bScalable = 1;
        BuildEffectFrameLists(vecEffectTbl);
    }
    void TearDown() override {
        recDatabase.m_vEffect = effects_;
        vecEffectTbl = table_;
        PresentationTest::TearDown();
    }
    static HITRECT Rect(double l, double t, double r, double b) {
        HITRECT rect;
        rect.dLeft = l, rect.dTop = t, rect.dRight = r, rect.dBottom = b;
        return rect;
    }
    cVector<cEffectData> effects_;
    cVector<cVector<ANIMFRAME>> table_;
};

TEST_F(HitEffectTest, AHitEffectIsCentredWhereTheRectanglesMeetAndJittered) {
    // After srand(1) the generator gives 41 and 18467 first; RandRange(-4, 4) takes them modulo 9
    // (5 and 8, so +1 and +4), RandRange(-8, 8) modulo 17 (7 and 5, so -1 and -3).
    const struct {
        const char* name;
        int id, scale;
        HITRECT a, b;
        double x, y;
        int w, stretch;
    } cases[] = {
        // The rectangles meet in (16, 16)-(31, 31): 16 + (16 >> 1) - (32 >> 1) = 8, then the jitter.
        {"overlapping", 1, 1, Rect(0, 0, 31, 31), Rect(16, 16, 47, 47), 8 + 1, 8 + 4, 32, 0},
        {"apart: around the stage's corner", 1, 1, Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), 0 + 0 - 16 + 1,
         0 + 0 - 16 + 4, 32, 0},
        // A growing effect of a giant of 2: 64 x 64, 16 + 8 - 32 = -8, jitter from [-8, 8].
        {"growing with a giant", 2, 2, Rect(0, 0, 31, 31), Rect(16, 16, 47, 47), -8 - 1, -8 - 3, 64, 1},
        {"an effect that does not grow", 1, 2, Rect(0, 0, 31, 31), Rect(16, 16, 47, 47), 8 + 1, 8 + 4, 32, 0},
    };
    for (const auto& c : cases) {
        CrtSrand(1);
        cEffect e;
        e.InitAtHit(c.id, c.a, c.b, c.scale);
        EXPECT_DOUBLE_EQ(e.m_dX, c.x) << c.name;
        EXPECT_DOUBLE_EQ(e.m_dY, c.y) << c.name;
        EXPECT_EQ(e.m_nW, c.w) << c.name;
        EXPECT_EQ(e.m_nH, c.w) << c.name;
        EXPECT_EQ(e.m_bStretch, c.stretch) << c.name;
        EXPECT_EQ(e.m_nLayer, EFFECT_LAYER_FRONT) << c.name;
        EXPECT_EQ(e.m_nId, c.id) << c.name;
    }
}

TEST_F(PresentationTest, PictureSizesRoundHalvesAwayFromZero) {
    const struct {
        int size, zoom, drawn, stretch;
    } cases[] = {
        {33, 150, 50, 1},   // 49.5
        {33, 50, 17, 1},    // 16.5
        {33, 100, 33, 0},
        {10, 33, 3, 1},     // 3.3
        {33, -150, -50, 1}, // -49.5
        {1, 1, 0, 1},       // 0.01
    };
    for (const auto& c : cases) {
        cPicture p(1, 0, 0, 0, 0, 0, 0, c.size, c.size, 0, 0, c.zoom, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(p.m_nW, c.drawn) << c.size << " at " << c.zoom;
        EXPECT_EQ(p.m_nH, c.drawn) << c.size << " at " << c.zoom;
        EXPECT_EQ(p.m_bStretch, c.stretch) << c.size << " at " << c.zoom;
    }
}

TEST_F(PresentationTest, APictureOnACharacterFollowsItWhileItExists) {
    // The hero's hit box: 20 x 28 at (400, 300); its centre (410, 314).
    cHero& hero = MakeHero(400, 300);
    hero.m_dX = 400;
    hero.m_dY = 300;
    const int id = hero.m_nId;
    // A 40 x 20 picture, shifted by (3, -2).
    cPicture p(1, SHOW_ON_HERO, 0, 0, 0, 3, -2, 40, 20, 0, 0, 100, 0, 0, 0, id, 0, 0);
    int x = -1, y = -1;
    p.GetAnchorPos(x, y);
    EXPECT_EQ(x, 410 - 20 + 3);
    EXPECT_EQ(y, 314 - 10 - 2);
    hero.m_dX = 500;
    p.GetAnchorPos(x, y);
    EXPECT_EQ(x, 510 - 20 + 3);
    // The character is gone: the last anchor stays.
    hero.m_nId = id + 1;
    hero.m_dX = 0;
    x = y = -1;
    p.GetAnchorPos(x, y);
    EXPECT_EQ(x, 510 - 20 + 3);
    EXPECT_EQ(y, 314 - 10 - 2);
    // No character was ever found: the anchor is (0, 0).
    cPicture lost(1, SHOW_ON_SELF, 0, 0, 0, 3, -2, 40, 20, 0, 0, 100, 0, 0, 0, 12345, 0, 0);
    lost.GetAnchorPos(x, y);
    EXPECT_EQ(x, -20 + 3);
    EXPECT_EQ(y, -10 - 2);
    // Other placements leave the position alone.
    cPicture centred(1, SHOW_SCREEN_CENTRE, 0, 0, 0, 0, 0, 40, 20, 0, 0, 100, 0, 0, 0, id, 0, 0);
    x = y = 77;
    centred.GetAnchorPos(x, y);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 77);
}

TEST_F(PresentationTest, TheArrangeCommandBindsTheFlowsNextCommandOrTheHerosNextItemCommand) {
    MakeHero(400, 400);
    cCmdData arrange;
    arrange.m_nKind = CMD_ARRANGE;
    arrange.m_vParam = {35, 0, 1, 2, 3};
    cFlowRun run;
    scene().m_pCurFlow = &run;
    EXPECT_EQ(CmdArrange(&vecHero[0], &arrange), 0);
    ASSERT_EQ(run.m_listBinding.size(), 1u);
    EXPECT_EQ(run.m_listBinding.front(), arrange.m_vParam);
    EXPECT_TRUE(vecHero[0].m_listItemBinding.empty());

    // From an item's command list: the hero's item bindings, whatever flow runs.
    arrange.m_bItemCmd = 1;
    arrange.m_nKind = static_cast<int8_t>(CMD_ARRANGE - ITEM_CMD_KIND_OFFSET);
    EXPECT_EQ(CmdArrange(&vecHero[0], &arrange), 0);
    EXPECT_EQ(run.m_listBinding.size(), 1u);
    ASSERT_EQ(vecHero[0].m_listItemBinding.size(), 1u);
    EXPECT_EQ(vecHero[0].m_listItemBinding.front(), arrange.m_vParam);

    // No flow runs: a flow's arrange command binds nothing.
    arrange.m_bItemCmd = 0;
    scene().m_pCurFlow = nullptr;
    EXPECT_EQ(CmdArrange(&vecHero[0], &arrange), 0);
    EXPECT_EQ(vecHero[0].m_listItemBinding.size(), 1u);
}

TEST_F(PresentationTest, TheCharacterEffectCommandReplacesTheRunningEffect) {
    const cVector<cCharaEffectData> saved = recDatabase.m_vCharaEffect;
    recDatabase.m_vCharaEffect.assign(3, cCharaEffectData());
    recDatabase.m_vCharaEffect[0].m_nKind = 0;
    recDatabase.m_vCharaEffect[2].m_nKind = 11;
    recDatabase.m_vCharaEffect[2].m_nParam[0] = 10;
    recDatabase.m_vCharaEffect[2].m_nParam[1] = 32;
    recDatabase.m_vCharaEffect[2].m_nParam[2] = 64;
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
    cChara& chara = MakeChara(400, 400);
    cCmdData cmd;
    cmd.m_nKind = CMD_CHARA_EFFECT;
    cmd.m_vParam = {1, 0, 0};
    CmdCharaEffect(&chara, &cmd);
    EXPECT_EQ(chara.m_CharaEffect.m_nId, 1);
    // Entry 2 reversed and looping: from 64 down to 32.
    cmd.m_vParam = {2, 1, 1};
    CmdCharaEffect(&chara, &cmd);
    EXPECT_EQ(chara.m_CharaEffect.m_nId, 2);
    EXPECT_EQ(chara.m_CharaEffect.m_bReversed, 1);
    EXPECT_EQ(chara.m_CharaEffect.m_bLoop, 1);
    EXPECT_DOUBLE_EQ(chara.m_CharaEffect.m_dValue, 64);
    EXPECT_EQ(chara.m_CharaEffect.m_nEnd, 32);
    recDatabase.m_vCharaEffect = saved;
    recDatabase.MakeWorkingCopies();
    BuildCharaEffectTable(vecCharaEffectTbl, vecCharaEffectTbl2);
}

TEST_F(PresentationTest, TheBackgroundCommandShowsHidesAndTogglesExistingLayers) {
    recStage.m_vBack.assign(2, cBackLayer());
    cCmdData cmd;
    cmd.m_nKind = CMD_BACKGROUND;
    const struct {
        int layer, mode;
        int shown0, shown1;
    } steps[] = {
        {2, 1, 1, 0},  // hide layer 2
        {2, 2, 1, 1},  // toggle: shown again
        {2, 2, 1, 0},  // toggle: hidden
        {2, 2, 1, 1},  // twice restores it
        {1, 1, 0, 1},
        {1, 0, 1, 1},
        {3, 1, 1, 1},  // a third layer of a stage with two: nothing
        {0, 1, 1, 1},
        {1, 3, 1, 1},  // a mode the tool does not offer: nothing
    };
    for (const auto& s : steps) {
        cmd.m_vParam = {s.layer, s.mode};
        CmdBackground(nullptr, &cmd);
        EXPECT_EQ(recStage.m_vBack[0].m_bShow, s.shown0) << s.layer << "/" << s.mode;
        EXPECT_EQ(recStage.m_vBack[1].m_bShow, s.shown1) << s.layer << "/" << s.mode;
    }
}

}  // namespace
