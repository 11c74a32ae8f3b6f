// Frames of play as the program draws them: the background colour, characters through their
// effects, the gauges, the status bar and the time limit, the sight mask, the shot sheets and the
// stage's bitmap groups, and their recovery after a DirectDraw loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "PlayDrawFixture.h"
#include "TestSupport.h"
#include "data/BitmapTable.h"
#include "data/database/cDatabase.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "platform/input/Keyboard.h"
#include "shell/ProgramObjects.h"
#include "shell/cGame.h"
#include "support/Log.h"

namespace {

using namespace play_draw;
using play_test::PlayHarness;

// Colours of the default project's bitmaps (the gauge bars and the status window's body).
constexpr uint32_t GREEN = 0x30C040, ORANGE = 0xF89020, SKY = 0x70B0F8, NAVY = 0x182060;

class PlayDrawTest : public ::testing::Test {
protected:
    // Starts free play of the stage and runs to its main step.
    void Play(cStageData& stage) {
        stage.m_bShowReady = 0;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
        LoadStageGraphics(*play.Scene());
    }
    platform::Frame Next() {
        play.Frames(1);
        return play.LastFrame();
    }
    // Only status item `item` of the status bar is shown.
    static void ShowOnly(int item) {
        for (int i = 0; i < static_cast<int>(recSystem.m_vStatusItem.size()); ++i)
            recSystem.m_vStatusItem[i].m_bShow = i == item ? 1 : 0;
    }
    static cChara& FirstChara() { return listChara.front(); }

    PlayHarness play;
};

TEST(PlayDrawCasesTest, WithoutABackLayerTheViewBehindTheStageIsColour16) {
    struct Case {
        const char* name;
        int show, fill, front;
        int colour;
    };
    // The front layer is a picture transparent but for its top-left pixel, repeated over the view.
    const Case cases[] = {
        {"no layer shown", 0, 1, 0, 16},
        {"only a front layer", 1, 0, 1, 16},
        {"a back layer of colour 40", 1, 1, 0, 40},
    };
    for (const Case& c : cases) {
        PlayHarness harness;
        std::vector<uint32_t> dot(32 * 32, 0);
        dot[0] = 1;
        testing_support::WriteBmp("bmp\\Dot.bmp", {32, 32, 8, dot, {0xFF00FF, 0xFFFFFF}});
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_bShowReady = 0;
        cBackLayer& layer = stage.m_vBack.At(0);
        layer.m_bShow = c.show;
        layer.m_bFill = c.fill;
        layer.m_nFillColor = c.colour;
        layer.m_nFront = c.front;
        layer.m_strFile = "bmp\\Dot.bmp";
        ASSERT_TRUE(harness.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(harness.FramesUntilStep(PLAY_MAIN, 120));
        LoadStageGraphics(*harness.Scene());
        harness.Frames(1);
        EXPECT_EQ(At(harness.LastFrame(), 600, 100), Rgb(c.colour)) << c.name;
    }
}

TEST_F(PlayDrawTest, TheGaugesStandAboveTheCharacterAndShowTheLastChangeFading) {
    // The hero stands on the floor from the start.
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_vCharaPlace.At(0).m_nMaxSp = 10;
    Play(stage);
    cHero& hero = play.Hero();
    // HP 10 -> 5 of 10: 25 gauge units filled and 25 units of loss after them. SP 10 -> 8: 40 filled
    // and 10 of loss.
    hero.ChangeHP(-5, 1, 1);
    hero.ChangeSP(-2, 1);
    platform::Frame frame = Next();
    const int x = hero.m_rcScreen[0] + 32 / 2 - 25;
    const int hpY = hero.m_rcScreen[1] - 3, spY = hero.m_rcScreen[1] - 7;
    for (int y : {hpY, hpY + 1}) {
        EXPECT_EQ(At(frame, x, y), GREEN);
        EXPECT_EQ(At(frame, x + 24, y), GREEN);
        EXPECT_EQ(At(frame, x + 25, y), ORANGE);
        EXPECT_EQ(At(frame, x + 49, y), ORANGE);
        EXPECT_EQ(At(frame, x + 50, y), Rgb(16));
        EXPECT_EQ(At(frame, x - 1, y), Rgb(16));
    }
    EXPECT_EQ(At(frame, x, hpY + 2), Rgb(16));
    EXPECT_EQ(At(frame, x, spY), SKY);
    EXPECT_EQ(At(frame, x + 39, spY), SKY);
    EXPECT_EQ(At(frame, x + 40, spY), ORANGE);
    EXPECT_EQ(At(frame, x + 49, spY + 1), ORANGE);
    EXPECT_EQ(At(frame, x, spY - 1), Rgb(16));
    // 60 frames later the loss is gone; after 120 the gauges are.
    play.Frames(59);
    frame = Next();
    EXPECT_EQ(At(frame, x + 24, hpY), GREEN);
    EXPECT_NE(At(frame, x + 25, hpY), ORANGE);
    play.Frames(59);
    frame = Next();
    EXPECT_EQ(At(frame, x, hpY), Rgb(16));
    EXPECT_EQ(At(frame, x, spY), Rgb(16));
}

TEST_F(PlayDrawTest, ABlinkEveryTwoFramesDrawsThenTestsTheIntervalThenCounts) {
    WriteCharaEffects({Effect(6, 9999, 2, 0)});
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    AddChara(stage, 10, 5).m_nEffect = 1;
    Play(stage);
    // Counter 0 and hidden at the first draw; each draw shows the state, toggles it when the counter
    // has reached the interval, then counts: hidden 1-3, shown 4-5, hidden 6-7, shown 8-9.
    const bool shown[] = {false, false, false, true, true, false, false, true, true};
    for (int n = 0; n < 9; ++n) {
        const platform::Frame frame = Next();
        const cChara& c = FirstChara();
        const std::vector<int> box = InkBox(frame, Rgb(16), c.m_rcScreen[0], c.m_rcScreen[1], c.m_rcScreen[2],
                                            c.m_rcScreen[3]);
        EXPECT_EQ(box[2] >= box[0], shown[n]) << "draw " << n + 1;
    }
}

TEST_F(PlayDrawTest, ATranslucencyEveryTwoFramesDrawsThenTestsTheIntervalThenCounts) {
    // Half over the background while the second counter is clear, not at all while it is set; the
    // counter is tested after the draw as the blink's is: translucent 1-3, gone 4-5, translucent 6-7,
    // gone 8-9. Beside it the same character plain, and one translucent for the default 9999 frames.
    WriteCharaEffects({Effect(14, 9999, 2, 0), Effect(14, 9999, 9999, 0)});
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    AddChara(stage, 10, 5).m_nEffect = 1;
    AddChara(stage, 12, 5);
    AddChara(stage, 14, 5).m_nEffect = 2;
    Play(stage);
    enum { TRANSLUCENT, GONE };
    const int expected[] = {TRANSLUCENT, TRANSLUCENT, TRANSLUCENT, GONE,       GONE,
                            TRANSLUCENT, TRANSLUCENT, GONE,        GONE};
    for (int n = 0; n < 9; ++n) {
        const platform::Frame frame = Next();
        const cChara& c = FirstChara();
        const int x = c.m_rcScreen[0] + 16, y = c.m_rcScreen[1] + 16;
        const uint32_t plain = At(frame, x + 64, y), background = Rgb(16);
        ASSERT_NE(plain, background);
        const uint32_t seen = At(frame, x, y), lasting = At(frame, x + 128, y);
        EXPECT_NE(lasting, background) << "draw " << n + 1;
        EXPECT_NE(lasting, plain) << "draw " << n + 1;
        if (expected[n] == GONE)
            EXPECT_EQ(seen, background) << "draw " << n + 1;
        else
            EXPECT_EQ(seen, lasting) << "draw " << n + 1;
    }
}

TEST_F(PlayDrawTest, AZoomGrowsTheCharacterAboutItsCentre) {
    // 32 -> 64 in 10 tenths: 32 / 60 per frame.
    WriteCharaEffects({Effect(11, 10, 32, 64)});
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    cCharaPalette& entry = AddChara(stage, 10, 5);
    entry.m_nEffect = 1;
    entry.m_bEffectLoop = 0;
    Play(stage);
    // The 20th draw shows the value after 19 steps: 32 + 19 x 32 / 60 = 42.13, so e = trunc(10.13) = 10
    // and the cell is stretched to (left - 5, top - 5, 32 + 10, 32 + 10).
    play.Frames(19);
    const platform::Frame frame = Next();
    const cChara& c = FirstChara();
    const int left = c.m_rcScreen[0], top = c.m_rcScreen[1];
    EXPECT_EQ(InkBox(frame, Rgb(16), left - 30, top - 30, left + 60, top + 60),
              (std::vector<int>{left - 5, top - 5, left - 5 + 41, top - 5 + 41}));
}

TEST_F(PlayDrawTest, AComputerCharacterWithADeathEffectLeavesWhenTheEffectEnds) {
    // A blink lasting 1 tenth: its value counts 1/6 per draw and the effect ends on the draw whose
    // total exceeds 1. Six sixths add up to 0.9999999999999999 in doubles, so that is the 7th draw.
    WriteCharaEffects({Effect(6, 1, 2, 0)});
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    AddChara(stage, 10, 5).m_nDeathEffect = 1;
    Play(stage);
    FirstChara().OnDefeated();
    play.Frames(6);
    EXPECT_EQ(listChara.size(), 1u);
    play.Frames(1);
    EXPECT_TRUE(listChara.empty());
}

TEST_F(PlayDrawTest, TheTimeWarningSoundsOncePerSecondAndOnlyInTheMainStep) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 5;
    stage.m_nTimeWarn = 20;
    Play(stage);
    recSystem.m_bSpacePause = 1;
    recSystem.m_nPauseDraw = 0;
    play.TakeSounds();
    auto warnings = [&] {
        const std::vector<int> sounds = play.TakeSounds();
        return std::count(sounds.begin(), sounds.end(), SE_TIME_WARNING);
    };
    // The clock ticks on the 60th main frame; the counter drawn after it sounds the warning.
    play.Frames(59);
    EXPECT_EQ(warnings(), 0);
    play.Frames(1);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(play.Scene()->m_nTimeLeft, 4);
    play.Frames(120);
    EXPECT_EQ(warnings(), 2);
    // Paused right after the tick: the counter is drawn, silently.
    platform::ScriptedInput space;
    space.Hold(platform::VK_SPACE, 0, 1);
    play.SetInput(space);
    play.Frames(1);
    ASSERT_EQ(play.Step(), PLAY_PAUSE);
    play.SetInput(platform::ScriptedInput());
    play.Frames(30);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(PlayDrawTest, UnlimitedLivesShowADash) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    Play(stage);
    ShowOnly(4);
    cStatusItem& lives = recSystem.m_vStatusItem.At(4);
    lives.m_bIcon = 0;
    // Both ways the item is 64 wide, so it starts at (638 - 64) / 2 = 287: "L" and 3 digits, then
    // "L-" and 2 digits.
    lives.m_strLabel = "L";
    lives.m_nDigits = 3;
    recPlayState.m_nLife = UNLIMITED_LIVES;
    const platform::Frame dash = Next();
    lives.m_strLabel = "L-";
    lives.m_nDigits = 2;
    recPlayState.m_nLife = 7;
    const platform::Frame seven = Next();
    int same = 0, blankAfterDash = 0, inkAfterLabel = 0;
    for (int y = 3; y < 19; ++y) {
        for (int x = 287; x < 287 + 32; ++x) same += At(dash, x, y) == At(seven, x, y);
        for (int x = 287 + 32; x < 287 + 48; ++x) {
            blankAfterDash += At(dash, x, y) == NAVY;
            inkAfterLabel += At(seven, x, y) != NAVY;
        }
    }
    EXPECT_EQ(same, 32 * 16) << "\"L-\" both times";
    EXPECT_EQ(blankAfterDash, 16 * 16) << "nothing after the dash";
    EXPECT_GT(inkAfterLabel, 0) << "the 7";
}

TEST_F(PlayDrawTest, AStatusGaugeStaysWithinItsFiftyPixels) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    Play(stage);
    ShowOnly(2);
    // The icon and the gauge: 66 wide at (638 - 66) / 2 = 286; the gauge from 302.
    play.Hero().m_nHP = 30;
    const platform::Frame frame = Next();
    EXPECT_EQ(At(frame, 302, 10), GREEN);
    EXPECT_EQ(At(frame, 351, 10), GREEN);
    // The accessory bitmap holds the SP gauge's fill 64 pixels right of the HP gauge's.
    EXPECT_EQ(At(frame, 302 + 70, 10), NAVY);
}

TEST_F(PlayDrawTest, AStatusListShorterThanFiveItemsDrawsWhatItHas) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    Play(stage);
    recSystem.m_vStatusItem.resize(2);
    play.Hero().ChangeHP(-1, 1, 1);
    const std::string report = testing_support::ReadText("Report_Game.txt");
    play.Frames(2);
    EXPECT_EQ(bForceQuit, 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), report);
    EXPECT_NE(At(play.LastFrame(), 100, 10), Rgb(16)) << "the bar is drawn";
}

TEST(PlayDrawCasesTest, TheSightMaskLeavesACircleOfTheSightRadiusAroundTheHero) {
    struct Case {
        const char* name;
        int sight;  // half blocks: 16 pixels each
        bool near, far;
    };
    const Case cases[] = {
        {"radius 96", 6, true, false},
        {"radius 0 covers the view", 0, false, false},
    };
    for (const Case& c : cases) {
        PlayHarness harness;
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_bShowReady = 0;
        stage.m_vBack.At(0).m_nFillColor = 40;
        stage.m_vCharaPlace.At(0).m_nSightShape = 1;
        stage.m_vCharaPlace.At(0).m_nSight = static_cast<int8_t>(c.sight);
        ASSERT_TRUE(harness.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(harness.FramesUntilStep(PLAY_MAIN, 120));
        LoadStageGraphics(*harness.Scene());
        harness.Frames(1);
        const platform::Frame frame = harness.LastFrame();
        const cHero& hero = harness.Hero();
        const int cx = hero.m_rcScreen[0] + 16, cy = hero.m_rcScreen[1] + 16;
        EXPECT_EQ(At(frame, cx, cy - 90) == Rgb(40), c.near) << c.name;
        EXPECT_EQ(At(frame, cx, cy - 102) == Rgb(40), c.far) << c.name;
        EXPECT_EQ(At(frame, 600, 100), Rgb(16)) << c.name;
    }
}

TEST_F(PlayDrawTest, ANegativeSightRadiusSeesNothing) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_vCharaPlace.At(0).m_nSightShape = 1;
    Play(stage);
    play.Hero().m_nSightShift = -32;
    play.Scene()->BuildSightMask(&sdBitmap[BMP_SIGHTMASK], &sdBitmap[BMP_SIGHTMASK + 1]);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nWidth, 1280);
    EXPECT_EQ(sdBitmap[BMP_SIGHTMASK].nHeight, 960);
    const platform::Frame frame = Next();
    const cHero& hero = play.Hero();
    EXPECT_EQ(At(frame, hero.m_rcScreen[0] + 16, hero.m_rcScreen[1] + 16), Rgb(16));
}

TEST_F(PlayDrawTest, EachShotCellIsCentredInA32PixelSlotOfTheShotSheet) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    Play(stage);
    cPlayScene::BuildShotSheets();
    DDClearSurface(&BackBuffer, 16);
    DDBlt(&BackBuffer, 0, 0, 256, 64, &sdBitmap[BMP_SHOT_SHEET], 0, 0, BLT_KEYED);
    DDBlt(&BackBuffer, 0, 100, 32, 32, &sdBitmap[BMP_SHOT], 0, 0, BLT_KEYED);
    gameMain.Present();
    const platform::Frame frame = play.LastFrame();
    // The shot bitmap's first two shots, two frames each: cell (16k, 16c) lands at (8 + 32k, 8 + 32c).
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 2; ++k) {
            int same = 0, ink = 0;
            for (int j = 0; j < 16; ++j) {
                for (int i = 0; i < 16; ++i) {
                    same += At(frame, 8 + 32 * k + i, 8 + 32 * c + j) == At(frame, 16 * k + i, 100 + 16 * c + j);
                    ink += At(frame, 16 * k + i, 100 + 16 * c + j) != Rgb(16);
                }
            }
            EXPECT_EQ(same, 256) << k << ", " << c;
            EXPECT_GT(ink, 0) << k << ", " << c;
            EXPECT_EQ(At(frame, 32 * k + 3, 32 * c + 3), Rgb(16)) << "the slot around the cell is transparent";
            EXPECT_EQ(At(frame, 32 * k + 27, 32 * c + 27), Rgb(16));
        }
    }
}

TEST_F(PlayDrawTest, EveryEffectEntryButTheFirstHasTwoSurfacesAndAMissingBitmapIsLogged) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    Play(stage);
    SetDebugLog(1, "RU_Didu.txt");
    cVector<cEffectData>& effects = recDatabase.m_vEffect;
    ASSERT_EQ(effects.size(), 2u);
    effects.push_back(effects[1]);
    effects.push_back(effects[1]);
    effects.back().m_strBmp = "bmp\\effect\\None.bmp";
    cPlayScene::LoadEffectImages();
    EXPECT_EQ(vecEffectSD.size(), 6u);
    EXPECT_EQ(vecEffectDesc.size(), 6u);
    EXPECT_EQ(vecEffectSD[4].nWidth, 0) << "no picture";
    EXPECT_EQ(vecEffectSD[0].nWidth, 128);
    const std::vector<std::string> lines = testing_support::SplitLines(testing_support::ReadText("RU_Didu.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "エフェクト bmp\\effect\\None.bmp 読み込み失敗！"), 2);
    SetDebugLog(0, "");
}

TEST(PlayRestoreTest, ADirectDrawLossReloadsTheStageBitmapsOrEndsTheGame) {
    PlayHarness play;
    play.WriteSettings("Direct3D=0\nWindowMode=1\nExit\n");
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    ASSERT_TRUE(lpDDCon);
    cPlayScene::LoadCharaImages();
    ASSERT_EQ(vecCharaSD.size(), 4u);
    // A pixel inside the boss's body.
    auto pixel = [](DDSURFACEDATA& sd) { return sd.lpDDS->lpDDSurface->Pixels().Get(16, 26); };
    const uint32_t boss = pixel(vecCharaSD[0]);
    lpDD->LoseSurfaces();
    EXPECT_NE(pixel(vecCharaSD[0]), boss);
    EXPECT_EQ(gameMain.RestoreSurfaces(), 1);
    EXPECT_EQ(pixel(vecCharaSD[0]), boss);
    EXPECT_EQ(vecCharaSD[0].bReload, 1);
    // The bitmap is gone: it cannot come back, and the game ends with the fatal stop, saying why.
    std::filesystem::remove("bmp/chara_sp/Boss.bmp");
    lpDD->LoseSurfaces();
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(gameMain.RestoreSurfaces(), 0);
    EXPECT_EQ(bForceQuit.load(), 1);
    const std::vector<std::string> report = testing_support::SplitLines(testing_support::ReadText("Report_Game.txt"));
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), "失われた画像を読み込み直せないため終了します。");
}

}  // namespace
