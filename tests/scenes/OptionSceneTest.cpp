// The options in the real program on the default project, opened from the title: values stepped round
// their ranges, cancelled edits with their effect undone, the value texts and where they stand, the
// music switch taking effect on leaving, the saved file, and a damaged option file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "MenuHarness.h"
#include "TestSupport.h"
#include "data/player/cOptionData.h"
#include "data/system/SystemData.h"
#include "game/presentation/cMessage.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDState.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "media/text/FontSetup.h"
#include "platform/input/Keyboard.h"
#include "scenes/cOptionScene.h"
#include "scenes/cTitleScene.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

using menu_test::MenuTest;
using menu_test::SceneAs;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

cOptionScene* Options() { return SceneAs<cOptionScene>(SCENE_OPTION); }

using menu_test::Region;

// An option file of the current data version: its eight values in file order and its name.
Bytes OptionFile(std::initializer_list<int32_t> values, const std::string& name) {
    Bytes bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(967);
    u32(static_cast<uint32_t>(values.size()));
    for (int32_t v : values) u32(static_cast<uint32_t>(v));
    // One string, its length with the terminator.
    u32(1);
    u32(static_cast<uint32_t>(name.size() + 1));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

class OptionSceneTest : public MenuTest {
protected:
    void OpenOptions() {
        StartAtTitleMenu();
        for (int i = 0; i < cTitleScene::ENTRY_OPTIONS; ++i) Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
        play().Frames(1);
    }

    // The cursor to list row `row`, one tap at a time.
    void GoTo(int row) {
        while (csrMenu.m_pCur->nRow < row) Tap(menu_test::KEY_DOWN);
        while (csrMenu.m_pCur->nRow > row) Tap(menu_test::KEY_UP);
    }
    // The value of list row `row` chosen for editing.
    void Edit(int row) {
        GoTo(row);
        Tap(menu_test::KEY_DECIDE);
        ASSERT_EQ(Options()->m_nSubStep, cOptionScene::SUB_EDIT);
    }
    // The region (x, y, w, h) of the options' page as it is with nothing on the panel but `draw`.
    std::vector<uint32_t> OnPanel(const std::function<void()>& draw, int x, int y, int w, int h) {
        DDClearSurface(&BackBuffer, 16);
        fontMain[2].DrawWindow(&BackBuffer, 1, 1, 638, 478);
        draw();
        gameMain.Present();
        return Region(play().LastFrame(), x, y, w, h);
    }
    // Back at the title after the options were left, the title's menu shown.
    void BackAtTitle() {
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        play().Frames(1);
    }
};

TEST_F(OptionSceneTest, ValuesStepRoundTheirRangesAndCancelPutsThemBack) {
    OpenOptions();
    const struct {
        int item;
        int32_t cOptionData::*field;
        int32_t start;
        int key;
        int32_t stepped;
    } cases[] = {
        {cOptionScene::ITEM_COLOR, &cOptionData::m_nColor, 23, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_COLOR, &cOptionData::m_nColor, 0, menu_test::KEY_DOWN, 23},
        {cOptionScene::ITEM_COLOR, &cOptionData::m_nColor, 5, menu_test::KEY_UP, 6},
        {cOptionScene::ITEM_JOYSCAN, &cOptionData::m_bJoyScan, 1, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_BGM, &cOptionData::m_bBgm, 0, menu_test::KEY_DOWN, 1},
        {cOptionScene::ITEM_SE, &cOptionData::m_nSeVolume, 10, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_SE, &cOptionData::m_nSeVolume, 0, menu_test::KEY_DOWN, 10},
        {cOptionScene::ITEM_RANKING_ENTRY, &cOptionData::m_nRankingEntry, 3, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_REPLAY_AUTOSAVE, &cOptionData::m_nReplayAutoSave, 0, menu_test::KEY_DOWN, 2},
        {cOptionScene::ITEM_REPLAY_ORDER, &cOptionData::m_nReplayOrder, 2, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_REPLAY_MSGWAIT, &cOptionData::m_nReplayMsgWait, 21, menu_test::KEY_UP, 0},
        {cOptionScene::ITEM_REPLAY_MSGWAIT, &cOptionData::m_nReplayMsgWait, 0, menu_test::KEY_DOWN, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.start);
        recOption.*c.field = c.start;
        // Every item shows: the list row is the item id.
        Edit(c.item);
        EXPECT_EQ(Options()->m_nMin, 0);
        play().TakeSounds();
        Tap(c.key);
        EXPECT_EQ(recOption.*c.field, c.stepped);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_CURSOR});
        Tap(menu_test::KEY_CANCEL);
        EXPECT_EQ(recOption.*c.field, c.start);
        EXPECT_EQ(Options()->m_nSubStep, cOptionScene::SUB_CHOOSE);
        EXPECT_EQ(csrMenu.m_pCur->nRow, c.item) << "the cursor stays on the item";
        EXPECT_EQ(csrMenu.m_vStack.size(), 1u);
    }
    // Decide keeps the new value.
    recOption.m_nColor = 23;
    Edit(cOptionScene::ITEM_COLOR);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(recOption.m_nColor, 1);
    EXPECT_EQ(Options()->m_nSubStep, cOptionScene::SUB_CHOOSE);
}

TEST_F(OptionSceneTest, AHeldKeyStepsOnceThenRepeatsAfterTheDelay) {
    OpenOptions();
    recOption.m_nColor = 23;
    Edit(cOptionScene::ITEM_COLOR);
    // Held for 31 frames: the first frame, then frames 19, 25 and 31 after the 18-frame delay,
    // every 6 frames: 23 -> 0 -> 1 -> 2 -> 3.
    Hold(menu_test::KEY_UP, 31);
    EXPECT_EQ(recOption.m_nColor, 3);
}

TEST_F(OptionSceneTest, CancellingAVolumeChangeRestoresEverySlot) {
    OpenOptions();
    ASSERT_EQ(recOption.m_nSeVolume, 7);
    auto volumes = [] {
        std::vector<long> all;
        for (DSSOUNDDATA& slot : vecSound)
            for (int i = 0; i < static_cast<int>(slot.lpBuffer.size()); ++i) all.push_back(DSGetVolume(&slot, i));
        return all;
    };
    const size_t buffers = volumes().size();
    ASSERT_GT(buffers, 10u);
    // Volume 7 is -150 (hundredths of a decibel), 8 is -80, 9 is -30.
    EXPECT_EQ(volumes(), std::vector<long>(buffers, -150));
    Edit(cOptionScene::ITEM_SE);
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(volumes(), std::vector<long>(buffers, -80)) << "the volume acts as it changes";
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(volumes(), std::vector<long>(buffers, -30));
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(recOption.m_nSeVolume, 7);
    EXPECT_EQ(volumes(), std::vector<long>(buffers, -150));
    // Volume 0 silences every effect.
    Edit(cOptionScene::ITEM_SE);
    for (int i = 0; i < 7; ++i) Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(volumes(), std::vector<long>(buffers, -10000));
}

TEST_F(OptionSceneTest, MessageProgressShowsHalfSecondsThenOff) {
    OpenOptions();
    for (int v = 0; v <= 22; ++v) {
        recOption.m_nReplayMsgWait = v;
        // v half seconds with one decimal up to 20 (10.0 s); 21 is no progress, and so is anything
        // stored past it.
        const std::string expected = v <= 20 ? StrFormat("%d.%d", v / 2, v % 2 * 5) : "OFF";
        EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_REPLAY_MSGWAIT), expected) << v;
    }
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_REPLAY_MSGWAIT - 1), "ソート順");
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_JOYSCAN), "ON");
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_PLAYER_NAME), "aaa");
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_BACK), "");
}

TEST_F(OptionSceneTest, ValuesStandSixCellsPastTheCaptionButNeverLeftOf224) {
    OpenOptions();
    const struct {
        const char* caption;
        int x;
    } cases[] = {
        {"カラー", 224},                            // (3 + 6) x 16 = 144
        {"ランキング登録名", 224},                  // (8 + 6) x 16 = 224
        {"ABCDEFGHI", 240},                         // (9 + 6) x 16
        {"リプレイのメッセージ自動進行秒数", 352},  // (16 + 6) x 16
        {"", 224},
    };
    for (const auto& c : cases) {
        recSystem.m_vOptionMenu.At(0).m_strText = c.caption;
        EXPECT_EQ(cOptionScene::ValueX(0), c.x) << c.x;
    }
}

TEST_F(OptionSceneTest, TheValueIsDrawnAtItsXOnTheItemsRow) {
    OpenOptions();
    // The message progress is row 8 at y = 80 + 8 x 16 = 208; the default project's 8-character
    // caption "リプレイ自動送り" puts the value at (8 + 6) x 16 = 224, in the column of the others.
    const platform::Frame shown = play().LastFrame();
    EXPECT_EQ(Region(shown, 224, 208, 64, 16),
              OnPanel([] { fontMain[1].TextOut(&BackBuffer, 224, 208, "OFF"); }, 224, 208, 64, 16));
    // While a value is chosen the arrow stands left of it, the highlight on the item's row.
    Edit(cOptionScene::ITEM_REPLAY_MSGWAIT);
    play().Frames(1);
    const platform::Frame editing = play().LastFrame();
    EXPECT_NE(Region(editing, 208, 208, 16, 16), Region(shown, 208, 208, 16, 16));
    EXPECT_NE(Region(editing, 48, 208, 16, 16), Region(shown, 48, 208, 16, 16));
    EXPECT_EQ(Region(editing, 224, 208, 64, 16), Region(shown, 224, 208, 64, 16));
}

TEST_F(OptionSceneTest, LeavingSavesTheFileWithTheValuesChosen) {
    OpenOptions();
    Edit(cOptionScene::ITEM_COLOR);
    Tap(menu_test::KEY_DOWN);  // 0 -> 23
    Tap(menu_test::KEY_DECIDE);
    Edit(cOptionScene::ITEM_SE);
    Tap(menu_test::KEY_UP);  // 7 -> 8
    Tap(menu_test::KEY_DECIDE);
    Edit(cOptionScene::ITEM_RANKING_ENTRY);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_UP);  // 0 -> 2
    Tap(menu_test::KEY_DECIDE);
    Edit(cOptionScene::ITEM_REPLAY_MSGWAIT);
    Tap(menu_test::KEY_UP);  // 21 -> 0
    Tap(menu_test::KEY_DECIDE);
    EXPECT_FALSE(fs::exists("user_data/Option.dat")) << "the file is written only on leaving";
    GoTo(cOptionScene::ITEM_BACK);
    play().TakeSounds();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(CurrentStep(), cOptionScene::STEP_FADEOUT);
    BackAtTitle();
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_OPTION);
    // Version 967, 8 values, then 1 string: the name as its length with the terminator and its bytes.
    const Bytes expected = {0xC7, 0x03, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 23, 0, 0, 0, 1,   0,   0,   0, 8, 0, 0, 0,
                            2,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 1,   0,   0,   0, 4, 0, 0, 0,
                            'a',  'a',  'a', 0};
    EXPECT_EQ(testing_support::ReadBytes("user_data/Option.dat"), expected);
    // The title's cursor comes back on the options entry.
    EXPECT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_OPTIONS);
}

TEST_F(OptionSceneTest, CancelLeavesAndSavesToo) {
    OpenOptions();
    recOption.m_strPlayerName = "Bob";
    play().TakeSounds();
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_CANCEL});
    BackAtTitle();
    EXPECT_EQ(testing_support::ReadBytes("user_data/Option.dat"), OptionFile({1, 0, 1, 7, 0, 0, 0, 21}, "Bob"));
}

TEST_F(OptionSceneTest, TheMusicSwitchActsWhenTheOptionsAreLeft) {
    OpenOptions();
    ASSERT_EQ(bgmMain.m_bInit, 1);
    // The options' music is menu music slot 5, track 6 of the default project.
    EXPECT_EQ(gameMain.m_nLastBgm, 6);
    Edit(cOptionScene::ITEM_BGM);
    Tap(menu_test::KEY_UP);  // 1 -> 0
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(bgmMain.m_bInit, 1) << "the music plays on while the options are open";
    Tap(menu_test::KEY_CANCEL);
    ASSERT_TRUE(play().FramesUntil([] { return gameMain.m_nScene == SCENE_TITLE; }, 100));
    EXPECT_EQ(bgmMain.m_bInit, 0);
    EXPECT_EQ(gameMain.m_nLastBgm, 0) << "the next music request goes through";
    BackAtTitle();
    // Back on: the player is made again and the title's music (slot 0) plays on it.
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
    Edit(cOptionScene::ITEM_BGM);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_CANCEL);
    ASSERT_TRUE(play().FramesUntil([] { return gameMain.m_nScene == SCENE_TITLE; }, 100));
    EXPECT_EQ(bgmMain.m_bInit, 1);
    EXPECT_EQ(gameMain.m_nLastBgm, 0);
    BackAtTitle();
    EXPECT_EQ(gameMain.m_nLastBgm, 1);
    EXPECT_EQ(bgmMain.m_nCurEntry, 0);
    EXPECT_NE(bgmMain.m_vChannelState.At(0), cBgmPlayer::CHANNEL_SILENT);
}

TEST_F(OptionSceneTest, ADamagedOptionFileIsBroughtIntoRangeAndDrawn) {
    // Every value outside its range, the ranking registration below it.
    fs::create_directories("user_data");
    testing_support::WriteBytes("user_data/Option.dat",
                                OptionFile({2, 24, -1, 11, -3, 3, INT_MIN, INT_MAX}, "zz"));
    OpenOptions();
    EXPECT_EQ(recOption.m_bJoyScan, 1);
    EXPECT_EQ(recOption.m_nColor, 23);
    EXPECT_EQ(recOption.m_bBgm, 0);
    EXPECT_EQ(recOption.m_nSeVolume, 10);
    EXPECT_EQ(recOption.m_nRankingEntry, 0);
    EXPECT_EQ(recOption.m_nReplayAutoSave, 2);
    EXPECT_EQ(recOption.m_nReplayOrder, 0);
    EXPECT_EQ(recOption.m_nReplayMsgWait, 21);
    EXPECT_EQ(recOption.m_strPlayerName, "zz");
    // The page was drawn with every value text, and nothing asked the program to end.
    EXPECT_EQ(Options()->m_nStep, cOptionScene::STEP_ITEMS);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play().ClosesPosted(), 0u);
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_RANKING_ENTRY), "手動登録（登録名入力）");
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_REPLAY_AUTOSAVE), "全て保存");
    EXPECT_EQ(cOptionScene::ValueText(cOptionScene::ITEM_REPLAY_ORDER), "ソート順");
    // Volume 10 plays every effect at full volume.
    for (DSSOUNDDATA& slot : vecSound)
        for (int i = 0; i < static_cast<int>(slot.lpBuffer.size()); ++i) EXPECT_EQ(DSGetVolume(&slot, i), 0);
    // Stepping from the top of a range goes round to 0.
    Edit(cOptionScene::ITEM_SE);
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(recOption.m_nSeVolume, 0);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(recOption.m_nSeVolume, 10);
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(OptionSceneTest, TheNameEntryChangesTheNameShownWithItsLowercaseLetters) {
    StartAtTitleMenu();
    // A project that takes the lowercase letters from a bitmap strip.
    recSystem.m_bFontSkipLower = 1;
    fontMain[1].m_bSkipLower = 1;
    for (int i = 0; i < cTitleScene::ENTRY_OPTIONS; ++i) Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
    std::vector<ui::DialogInput> typed = ui::TypeText("Abc");
    typed.push_back(ui::PressKey(platform::VK_RETURN));
    ui::QueueDialogScript(typed);
    GoTo(cOptionScene::ITEM_PLAYER_NAME);
    play().TakeSounds();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(recOption.m_strPlayerName, "Abc");
    EXPECT_EQ(Options()->m_nSubStep, cOptionScene::SUB_CHOOSE);
    EXPECT_EQ(fontMain[1].m_bSkipLower, 1) << "the font's setting is back";
    // Row 5 at y = 80 + 5 x 16 = 160, the value at 224: the name drawn as typed.
    const std::vector<uint32_t> name = Region(play().LastFrame(), 224, 160, 48, 16);
    EXPECT_EQ(name, OnPanel(
                        [] {
                            fontMain[1].m_bSkipLower = 0;
                            fontMain[1].TextOut(&BackBuffer, 224, 160, "Abc");
                            fontMain[1].m_bSkipLower = 1;
                        },
                        224, 160, 48, 16));
}

TEST_F(OptionSceneTest, TheHelpTextIsCentredUnderTheList) {
    StartAtTitleMenu();
    recSystem.m_bOptionHelp = 1;
    recSystem.m_strOptionHelp = "Help\nline two";
    for (int i = 0; i < cTitleScene::ENTRY_OPTIONS; ++i) Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
    play().Frames(1);
    // The harness's normal font sets its glyphs proportionally: the width is the widest line's
    // advances plus 2, as the message windows measure it.
    int w = 0, h = 0;
    MeasureTextSize(recSystem.m_strOptionHelp, w, h);
    ASSERT_GT(w, 2);
    const int x = 320 - w / 2;
    const std::vector<uint32_t> help = Region(play().LastFrame(), x - 8, 264, w + 16, 32);
    EXPECT_EQ(help, OnPanel([x] { fontMain[1].TextOut(&BackBuffer, x, 264, "Help\nline two"); }, x - 8, 264, w + 16,
                            32));
}

TEST_F(OptionSceneTest, HiddenItemsLeaveTheirRowsToTheNext) {
    StartAtTitleMenu();
    recSystem.m_vOptionMenu.At(cOptionScene::ITEM_JOYSCAN).m_bEnabled = 0;
    recSystem.m_vOptionMenu.At(cOptionScene::ITEM_BGM).m_bEnabled = 0;
    for (int i = 0; i < cTitleScene::ENTRY_OPTIONS; ++i) Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
    play().Frames(1);
    EXPECT_EQ(Options()->m_vShownId, (cVector<int>{0, 3, 4, 5, 6, 7, 8, 9}));
    // Row 1 is the volume now, its value "7" at (224, 96).
    Edit(1);
    EXPECT_EQ(Options()->m_nEditItem, cOptionScene::ITEM_SE);
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(recOption.m_nSeVolume, 8);
    EXPECT_EQ(recOption.m_bJoyScan, 1);
    EXPECT_EQ(Region(play().LastFrame(), 224, 96, 32, 16),
              OnPanel([] { fontMain[1].TextOut(&BackBuffer, 224, 96, "8"); }, 224, 96, 32, 16));
    // The last row leaves.
    Tap(menu_test::KEY_DECIDE);
    GoTo(7);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(CurrentStep(), cOptionScene::STEP_FADEOUT);
}

TEST_F(OptionSceneTest, WithEveryItemHiddenTheColourShowsAlone) {
    StartAtTitleMenu();
    for (cMenuItem& item : recSystem.m_vOptionMenu) item.m_bEnabled = 0;
    for (int i = 0; i < cTitleScene::ENTRY_OPTIONS; ++i) Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_OPTION, cOptionScene::STEP_ITEMS));
    EXPECT_EQ(Options()->m_vShownId, cVector<int>{0});
    Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
    Edit(0);
    EXPECT_EQ(Options()->m_nEditItem, cOptionScene::ITEM_COLOR);
}

TEST_F(OptionSceneTest, In8BitModeTheColourTakesItsPaletteAndBlendTableAsItChanges) {
    // Full screen DirectDraw at 8 bits, with a blend table for every colour that says which it is.
    play().WriteSettings("Direct3D=0\nWindowMode=0\nBpp=8\nShowFps=0\nExit\n");
    fs::create_directories("bmp/hbt");
    for (int n = 0; n < 24; ++n) {
        const Bytes table(kBlendTableSize, static_cast<uint8_t>(n));
        testing_support::WriteBytes(StrFormat("bmp/hbt/hbt%02d.dat", n), table);
    }
    OpenOptions();
    ASSERT_EQ(nBpp, 8);
    ASSERT_EQ(byBlendTable[0], 0);
    const std::vector<PALETTEENTRY> file(palBase, palBase + 256);
    int differing = 0;
    for (int i = 16; i < 208; ++i) differing += file[i].peRed != file[192 + (i - 16) % 16].peRed;
    ASSERT_GT(differing, 0) << "the project's palette shows the change";
    Edit(cOptionScene::ITEM_COLOR);
    Tap(menu_test::KEY_DOWN);  // 0 -> 23: twelve copies of entries 192..207
    EXPECT_EQ(byBlendTable[0], 23);
    for (int i = 16; i < 208; ++i) EXPECT_EQ(palBase[i].peRed, file[192 + (i - 16) % 16].peRed) << i;
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(byBlendTable[0], 0) << "cancel takes colour 0 back";
    for (int i = 16; i < 208; ++i) EXPECT_EQ(palBase[i].peRed, file[i].peRed) << i;
}

}  // namespace
