// The play scene's menus and status bar in a played stage: the pause menu's entries by game kind, the
// question after a miss in a story, the HP and SP gauges and a menu whose texts are empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapCells.h"
#include "PlayHarness.h"
#include "data/BitmapTable.h"
#include "data/event/CmdData.h"
#include "data/event/FlowData.h"
#include "data/player/cPlayState.h"
#include "data/system/StatusItem.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDState.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "platform/graphics/BmpReader.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"

namespace play_menus_test {

using play_test::PlayHarness;
using testing_support::WrongCellPixels;

// The frame's pixels in a rectangle, row by row.
std::vector<uint32_t> Pixels(const platform::Frame& frame, int x, int y, int w, int h) {
    std::vector<uint32_t> pixels;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) pixels.push_back(frame.At(i, j));
    return pixels;
}

platform::Bitmap Accessory() {
    platform::Bitmap bitmap;
    EXPECT_TRUE(platform::LoadBmpFile("bmp\\Accessory.bmp", bitmap));
    return bitmap;
}

// The arrow of the menus' cursor: the accessory bitmap's 16 x 16 cell at (64, 0).
int WrongCursorPixels(const platform::Frame& frame, int x, int y) {
    return WrongCellPixels(frame, Accessory(), 64, 0, 16, 16, x, y);
}

// A small stage without the ready word, the hero standing at block (3, 10).
cStageData PlainStage() {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    return stage;
}

// The keys pressed from the next frame: each {key, frame}, held for one frame; the frames run up to
// the one of the last press.
void Press(PlayHarness& play, const std::vector<std::pair<int, int>>& presses) {
    platform::ScriptedInput input;
    int last = 0;
    for (const auto& [key, frame] : presses) {
        input.Hold(key, frame, 1);
        last = std::max(last, frame);
    }
    play.SetInput(input);
    play.Frames(last + 1);
}

// What the pause menu shows, by game kind. The system switches that allow retrying (and going back to
// the map) take effect only on a stage that was cleared before: in a story the stage switch the
// stage clears, in a challenge the cleared flag of the challenge stage's result. The cursor opens on
// "つづける" (entry 1); one row down and decide chooses the next enabled entry, or wraps to the first.
TEST(PauseMenuEntriesTest, EachGameKindOffersRetryAndTheMapAsTheSystemAndTheStagesClearAllow) {
    enum Outcome { RETRIES, GOES_TO_MAP, QUITS };
    struct Case {
        const char* name;
        int playMode;
        int retry, mapReturn, cleared;
        int enabled[PAUSE_ITEM_COUNT];
        Outcome down;
    };
    const Case cases[] = {
        {"story, cleared", PLAY_MODE_NEW, 1, 1, 1, {1, 1, 1, 1, 0, 0, 0}, RETRIES},
        {"story, not cleared", PLAY_MODE_NEW, 1, 1, 0, {1, 1, 0, 0, 0, 0, 0}, QUITS},
        {"story, no retry", PLAY_MODE_NEW, 0, 1, 1, {1, 1, 0, 1, 0, 0, 0}, GOES_TO_MAP},
        {"story, no map", PLAY_MODE_NEW, 1, 0, 1, {1, 1, 1, 0, 0, 0, 0}, RETRIES},
        // The map's switch of a story does not open the map in a challenge.
        {"challenge, cleared", PLAY_MODE_CHALLENGE, 1, 1, 1, {1, 1, 1, 0, 0, 0, 0}, RETRIES},
        {"challenge, not cleared", PLAY_MODE_CHALLENGE, 1, 1, 0, {1, 1, 0, 0, 0, 0, 0}, QUITS},
        {"challenge, no retry", PLAY_MODE_CHALLENGE, 0, 1, 1, {1, 1, 0, 0, 0, 0, 0}, QUITS},
    };
    // The story stage clears switch 7; the challenge stage is the second of the list.
    constexpr int kClearSwitch = 7;
    constexpr int kChallengeStage = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        cStageData stage = PlainStage();
        ASSERT_TRUE(play.StartPlay(stage, c.playMode));
        recSystem.m_bSpacePause = 1;
        recSystem.m_bStoryRetry = recSystem.m_bChallengeRetry = c.retry;
        recSystem.m_bStoryMapReturn = c.mapReturn;
        cPlayState& state = recPlayState;
        if (c.playMode == PLAY_MODE_NEW) {
            state.m_nStageNo = kClearSwitch;
            state.m_vStageSwitch.At(kClearSwitch) = c.cleared;
        } else {
            state.m_nStageNo = kChallengeStage;
            ASSERT_GE(state.m_vStageResult.size(), 2u);
            state.m_vStageResult.At(kChallengeStage - 1).m_bCleared = c.cleared;
        }
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        play.TakeSounds();
        // The pause key opens the menu, which is built and drawn in the next frame.
        Press(play, {{platform::VK_SPACE, 0}});
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_PAUSE);
        const cVector<cMenuItem>& menu = play.Scene()->m_vPauseItem;
        ASSERT_EQ(menu.size(), static_cast<size_t>(PAUSE_ITEM_COUNT));
        for (int i = 0; i < PAUSE_ITEM_COUNT; ++i) {
            EXPECT_EQ(menu[i].m_bEnabled, c.enabled[i]) << "entry " << i;
            // The entries' texts are system texts 19 to 25.
            EXPECT_EQ(menu[i].m_strText, recSystem.m_vText.At(19 + i)) << "entry " << i;
        }
        EXPECT_EQ(csrMenu.m_pCur->nRow, 1);

        Press(play, {{platform::VK_DOWN, 0}, {'Z', 2}});
        // The pause key, the cursor and the decision.
        EXPECT_EQ(play.TakeSounds(), (std::vector<int>{SE_PAUSE, SE_CURSOR, SE_DECIDE}));
        switch (c.down) {
        case RETRIES:
            EXPECT_EQ(play.Step(), PLAY_READY);
            break;
        case GOES_TO_MAP:
            EXPECT_EQ(play.Step(), PLAY_FADEOUT);
            EXPECT_EQ(gameMain.m_nNextScene, SCENE_WORLDMAP);
            EXPECT_EQ(state.m_bMapReturn, 1);
            break;
        case QUITS:
            EXPECT_EQ(play.Step(), PLAY_FADEOUT);
            EXPECT_EQ(gameMain.m_nNextScene, SCENE_TITLE);
            EXPECT_EQ(state.m_bMapReturn, 0);
            break;
        }
    }
}

// After a miss in a story whose system data asks, the play asks whether to try again or go back to
// the map: system texts 26 and 27 in rows of 16 pixels at y 272, the cursor first on the first.
TEST(ContinueQuestionTest, AfterAMissInAStoryTheQuestionRetriesTheStageOrGoesBackToTheMap) {
    struct Case {
        const char* name;
        int down;
    } const cases[] = {{"try again", 0}, {"back to the map", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        // A time limit of one second ends the hero's play.
        cStageData stage = PlainStage();
        stage.m_bTimeLimit = 1;
        stage.m_nTimeLimit = 1;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_NEW));
        recSystem.m_bStoryMissMenu = 1;
        recSystem.m_vText.At(26) = "もう一度";
        recSystem.m_vText.At(27) = "ちずへ";
        ASSERT_TRUE(play.FramesUntilStep(PLAY_CONTINUE, 300));
        play.Frames(1);
        // Centred on 320 with the cursor's cell: the longer text has 4 characters, so the menu is
        // 16 x (1 + 4) = 80 wide and starts at 320 - 40 = 280.
        EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
        EXPECT_EQ(csrMenu.m_pCur->nX, 280);
        EXPECT_EQ(csrMenu.m_pCur->nY, 272);
        EXPECT_EQ(WrongCursorPixels(play.LastFrame(), 280, 272), 0);
        play.TakeSounds();

        std::vector<std::pair<int, int>> presses;
        for (int i = 0; i < c.down; ++i) presses.push_back({platform::VK_DOWN, 2 * i});
        presses.push_back({'Z', 2 * c.down});
        Press(play, presses);
        std::vector<int> sounds(static_cast<size_t>(c.down), SE_CURSOR);
        sounds.push_back(SE_DECIDE);
        EXPECT_EQ(play.TakeSounds(), sounds);
        if (c.down == 0) {
            // The stage starts again from its beginning, with its full second.
            EXPECT_EQ(play.Step(), PLAY_READY);
            EXPECT_EQ(play.Hero().m_bDefeated, 0);
            EXPECT_EQ(play.Scene()->m_nTimeLeft, 1);
            EXPECT_EQ(recPlayState.m_bMapReturn, 0);
        } else {
            EXPECT_EQ(play.Step(), PLAY_FADEOUT);
            EXPECT_EQ(gameMain.m_nNextScene, SCENE_WORLDMAP);
            EXPECT_EQ(recPlayState.m_bMapReturn, 1);
        }
    }
}

// The status bar with only its HP and SP gauges shown. Each gauge is 50 x 16 at y 3, after its icon or
// label: the empty gauge from the accessory bitmap at (0, 128) for HP and (64, 128) for SP, covered
// from its left by 50 x value / maximum columns of the fill at row 144, or at row 160 when the value
// is low. The two items share what the bar leaves, (638 - their widths) / 3, before, between and after
// them.
TEST(StatusGaugeTest, TheGaugesShowTheirShareOfTheMaximumInTheColourOfALowOrAFairValue) {
    struct Gauge {
        int value, maximum;
        int threshold, percent;  // the low value: at or below the threshold, of the value or its percentage
        int fill;                // filled columns
        int row;                 // the fill's row
    };
    struct Case {
        const char* name;
        const char* hpLabel;  // the HP item's label, or its icon when null
        Gauge hp, sp;
        int hpX, spX;  // where the items start
    };
    // With both icons the items are 16 + 50 wide and the gap (638 - 132) / 3 = 168: HP at 168, SP at
    // 168 + 66 + 168 = 402. With the label "HP" (2 characters) HP is 32 + 50 wide and the gap
    // (638 - 148) / 3 = 163: HP at 163, SP at 163 + 82 + 163 = 408.
    const Case cases[] = {
        // 50 x 3 / 8 = 18.75, 3 is 37.5 % (above 25 %); SP full and above its threshold 1.
        {"fair", nullptr, {3, 8, 25, 1, 18, 144}, {5, 5, 1, 0, 50, 144}, 168, 402},
        // 50 x 2 / 8 = 12.5, 2 is 25 %; 50 x 1 / 5 = 10, 1 is at its threshold 1.
        {"low", nullptr, {2, 8, 25, 1, 12, 160}, {1, 5, 1, 0, 10, 160}, 168, 402},
        // A full HP gauge; an SP without a maximum shows an empty gauge.
        {"no SP, a label", "HP", {8, 8, 0, 0, 50, 144}, {0, 0, 0, 0, 0, 144}, 163, 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        cStageData stage = PlainStage();
        cCharaPalette& hero = stage.m_vCharaPlace[0];
        hero.m_nMaxHp = c.hp.maximum;
        hero.m_nMaxSp = c.sp.maximum;
        // The hero's flow sets its values in every frame.
        cCmdData code;
        code.m_nKind = 37;
        code.m_strText = "hp = " + std::to_string(c.hp.value) + " sp = " + std::to_string(c.sp.value);
        cFlowData flow;
        flow.m_nTrigger = TRIGGER_ALWAYS;
        flow.m_vCmd.push_back(code);
        hero.m_vFlow.push_back(flow);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        const Gauge* gauges[STATUS_ITEM_COUNT] = {nullptr, nullptr, &c.hp, &c.sp, nullptr};
        for (int i = 0; i < STATUS_ITEM_COUNT; ++i) {
            cStatusItem& item = recSystem.m_vStatusItem.At(i);
            item.m_bShow = gauges[i] ? 1 : 0;
            if (!gauges[i]) continue;
            item.m_bIcon = 1;
            item.m_bShowValue = 0;
            item.m_nLowThreshold = gauges[i]->threshold;
            item.m_bLowPercent = gauges[i]->percent;
        }
        if (c.hpLabel) {
            recSystem.m_vStatusItem.At(STATUS_ITEM_HP).m_bIcon = 0;
            recSystem.m_vStatusItem.At(STATUS_ITEM_HP).m_strLabel = c.hpLabel;
        }
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        play.Frames(2);
        ASSERT_EQ(play.Hero().m_nHP, c.hp.value);
        ASSERT_EQ(play.Hero().m_nSP, c.sp.value);

        const platform::Frame frame = play.LastFrame();
        const platform::Bitmap accessory = Accessory();
        // The fill of a low and of a fair value differ in every column, and so do the fill and the
        // empty gauge on its top row: a wrong row or a column too many or too few shows.
        for (int x : {0, 64}) {
            for (int i = 0; i < 50; ++i) {
                ASSERT_NE(accessory.Pixel(x + i, 144), accessory.Pixel(x + i, 160));
                ASSERT_NE(accessory.Pixel(x + i, 144), accessory.Pixel(x + i, 128));
                ASSERT_NE(accessory.Pixel(x + i, 160), accessory.Pixel(x + i, 128));
            }
        }
        const struct {
            const Gauge& g;
            int x;
            int source;   // the gauge's column in the bitmap
            int iconX;    // the icon's column in the bitmap's row 32
            bool icon;
        } items[] = {{c.hp, c.hpX, 0, 32, c.hpLabel == nullptr}, {c.sp, c.spX, 64, 48, true}};
        for (const auto& item : items) {
            SCOPED_TRACE(item.source);
            const int labelWidth = item.icon ? 16 : 32;
            const int gx = item.x + labelWidth;
            if (item.icon) {
                EXPECT_EQ(WrongCellPixels(frame, accessory, item.iconX, 32, 16, 16, item.x, 3), 0);
            }
            EXPECT_EQ(WrongCellPixels(frame, accessory, item.source, item.g.row, item.g.fill, 16, gx, 3), 0);
            EXPECT_EQ(WrongCellPixels(frame, accessory, item.source + item.g.fill, 128, 50 - item.g.fill, 16,
                                  gx + item.g.fill, 3),
                      0);
        }
    }
}

// A command menu shows only its enabled entries, one 16-pixel row each, in a panel as wide as the
// longest text and the cursor's cell; when no enabled entry has any text, neither the panel nor the
// texts are drawn and the menu stays at the x it is centred on. Here the pause menu of free play, whose
// enabled entries are texts 19 to 21.
TEST(EmptyCommandMenuTest, APauseMenuOfEmptyTextsIsNotDrawnAndAnEmptyTextKeepsItsRow) {
    struct Case {
        const char* name;
        const char* texts[3];
        int x;  // the menu's left edge
    };
    const Case cases[] = {
        {"all empty", {"", "", ""}, 320},
        // 16 x (3 + 1) = 64 wide: 320 - 32.
        {"one text", {"", "つづく", ""}, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        cStageData stage = PlainStage();
        const int background = stage.m_vBack[0].m_nFillColor;
        ASSERT_EQ(stage.m_vBack[0].m_bFill, 1);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        recSystem.m_bSpacePause = 1;
        for (int i = 0; i < 3; ++i) recSystem.m_vText.At(19 + i) = c.texts[i];
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        // The pause key opens the menu, which is built and drawn in the next frame.
        Press(play, {{platform::VK_SPACE, 0}});
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_PAUSE);
        // The cursor on the second row, entry 1.
        EXPECT_EQ(csrMenu.m_pCur->nX, c.x);
        EXPECT_EQ(csrMenu.m_pCur->nY, 272 + 16);
        const platform::Frame shown = play.LastFrame();

        // The same part of the view drawn alone: the stage's background colour, the menu's panel of
        // three rows with its text, and the cursor.
        DDFillRect(&BackBuffer, 0, 0, 640, 480, background);
        if (c.x != 320) {
            Font& font = fontMain[1];
            font.DrawWindow(&BackBuffer, c.x, 272, 64, 48);
            font.TextOut(&BackBuffer, c.x + 16, 272 + 16, c.texts[1]);
        }
        DDBlt(&BackBuffer, c.x, 288, 16, 16, &sdBitmap[BMP_ACCESSORY], 64, 0, BLT_KEYED);
        gameMain.Present();
        const platform::Frame alone = play.LastFrame();
        // The panel's frame lies one pixel around it.
        EXPECT_EQ(Pixels(shown, 200, 262, 240, 70), Pixels(alone, 200, 262, 240, 70));
    }
}

}  // namespace play_menus_test
