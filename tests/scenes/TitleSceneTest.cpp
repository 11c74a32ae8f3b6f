// The title scene in the real program on the default project: its menu page, the cursor's start and
// movement, the entries that lead on, the save-slot lists and a failed start.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuHarness.h"
#include "TestSupport.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDFill.h"
#include "media/input/KeyConfig.h"
#include "platform/files/HostPath.h"
#include "platform/graphics/BmpReader.h"
#include "platform/messagebox/MessageBox.h"
#include "scenes/cTitleScene.h"
#include "shell/ProgramObjects.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

using menu_test::MenuTest;
using menu_test::SceneAs;
namespace fs = std::filesystem;

constexpr uint32_t kRgb = 0xFFFFFF;

cTitleScene* Title() { return SceneAs<cTitleScene>(SCENE_TITLE); }

class TitleSceneTest : public MenuTest {};

TEST_F(TitleSceneTest, TheDefaultProjectShowsItsMenuOnTheTitlePicture) {
    StartAtTitleMenu();
    play().SavePng("title_menu");
    platform::Bitmap title;
    ASSERT_TRUE(platform::LoadBmpFile("bmp\\Title.bmp", title));
    const platform::Frame frame = play().LastFrame();
    // Seven text entries of at most 7 characters (the quit entry and its blank cell): a page of
    // 32 * 7 + 34 = 258 by 32 * 7 + 2 = 226 at (192, 240), framed in palette colour 240 on its outermost
    // pixels; the title picture around it.
    const PALETTEENTRY& frameColour = title.colorTable[240];
    const uint32_t frameRgb = (frameColour.peRed << 16) | (frameColour.peGreen << 8) | frameColour.peBlue;
    for (const auto& [x, y] : {std::pair{449, 465}, {449, 300}, {300, 465}, {193, 465}})
        EXPECT_EQ(frame.At(x, y) & kRgb, frameRgb) << x << "," << y;
    for (const auto& [x, y] : {std::pair{450, 465}, {300, 466}, {191, 300}, {450, 250}, {10, 10}})
        EXPECT_EQ(frame.At(x, y) & kRgb, title.Pixel(x, y)) << x << "," << y;
    // The title's music: menu music slot 0, track 1 of the default project.
    EXPECT_EQ(gameMain.m_nLastBgm, 1);
    EXPECT_EQ(Title()->m_nMenuX, 192);
    EXPECT_EQ((Title()->m_vShownId), (cVector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The hand stands on the first entry.
    EXPECT_EQ(csrMenu.m_pCur->nX, 192);
    EXPECT_EQ(csrMenu.m_pCur->nY, 240);
}

TEST_F(TitleSceneTest, InImageModeEachShownEntryIsItsStripOfTheModePicture) {
    ASSERT_TRUE(play().StartAtTitle());
    recSystem.m_bTitleMenuBitmap = 1;
    recSystem.m_vTitleMenu.At(0).m_bEnabled = 0;
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    play().Frames(1);
    platform::Bitmap title, modes;
    ASSERT_TRUE(platform::LoadBmpFile("bmp\\Title.bmp", title));
    ASSERT_TRUE(platform::LoadBmpFile("bmp\\GameMode.bmp", modes));
    // The menu stands at x = 288 - 256 / 2 = 160; each row's strip starts 32 pixels into the page.
    // Entry 0 is hidden, so the first row shows entry 1's strip, rows 32 to 63 of the picture; the
    // picture's transparent pixels show the title.
    EXPECT_EQ(Title()->m_nMenuX, 160);
    const platform::Frame frame = play().LastFrame();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < modes.width; ++x) {
            const int sy = 32 + y;
            const uint32_t want = modes.Index(x, sy) == 0 ? title.Pixel(192 + x, 240 + y) : modes.Pixel(x, sy);
            ASSERT_EQ(frame.At(192 + x, 240 + y) & kRgb, want) << x << "," << y;
        }
    }
}

TEST_F(TitleSceneTest, WithEveryEntryHiddenTheFirstOneIsShownAlone) {
    ASSERT_TRUE(play().StartAtTitle());
    for (cMenuItem& item : recSystem.m_vTitleMenu) item.m_bEnabled = 0;
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    EXPECT_EQ(Title()->m_vShownId, cVector<int>{0});
    Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(gameMain.m_nPlayMode, PLAY_MODE_NEW);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_NEWGAME_SLOT);
}

TEST_F(TitleSceneTest, TheCursorStartsOnThePlayModesEntry) {
    struct Case {
        int playMode;
        int hidden;        // a hidden entry, -1 none
        int freeStageBoot;
        int row;
    } const cases[] = {
        {PLAY_MODE_OPTION, -1, 0, 5},  // back from the options
        {PLAY_MODE_OPTION, 2, 0, 4},   // the options entry one row higher
        {PLAY_MODE_FREE, -1, 1, 0},    // the play the program was started on has ended
        {PLAY_MODE_QUIT, 6, 0, 0},     // a hidden entry's number lies past the last row: the first row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playMode);
        Restart();
        ASSERT_TRUE(play().StartAtTitle());
        gameMain.m_nPlayMode = c.playMode;
        bFreeStageBoot = c.freeStageBoot;
        bDirectPlay = c.freeStageBoot;
        if (c.hidden >= 0) recSystem.m_vTitleMenu.At(c.hidden).m_bEnabled = 0;
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        play().Frames(1);
        EXPECT_EQ(csrMenu.m_pCur->nRow, c.row);
        EXPECT_EQ(bFreeStageBoot.load(), 0);
        EXPECT_EQ(bDirectPlay.load(), 0);
    }
}

TEST_F(TitleSceneTest, AHeldDirectionRepeatsAfter18FramesEvery6) {
    StartAtTitleMenu();
    play().TakeSounds();
    // Down held 40 frames moves on frames 0, 18, 24, 30 and 36: five rows, five cursor sounds.
    Hold(menu_test::KEY_DOWN, 40);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 5);
    EXPECT_EQ(csrMenu.m_pCur->nY, 240 + 32 * 5);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>(5, SE_CURSOR));
    // Down from the last row goes round to the first.
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
}

// The player's key configuration, read at start-up: down on the K key, up on input device 5, which
// the program does not have. K moves the cursor; the up key, and nothing else, moves it up no more;
// the report names the assignment that is not used.
TEST_F(TitleSceneTest, TheKeyConfigurationDrivesTheMenuAndAnAssignmentToAMissingDeviceIsReported) {
    KEYCONFIG config;
    SetDefaultKeyConfig(&config);
    config.aAssign[2] = KEYASSIGN{5, 1024};
    config.aAssign[3] = KEYASSIGN{KEYASSIGN_KEYBOARD, 'K'};
    config.bEnable = 1;
    std::vector<uint8_t> bytes(KEYCONFIG_FILE_SIZE);
    EncodeKeyConfig(config, bytes.data());
    testing_support::WriteBytes("user_data/KeyConfig.dat", bytes);
    StartAtTitleMenu();
    std::vector<std::string> lines;
    for (const std::string& line : testing_support::SplitLines(testing_support::ReadText("Report_Game.txt")))
        if (line.find("KeyConfig") != std::string::npos) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "user_data\\KeyConfig.dat の「上」は存在しない入力デバイス 5 に割り当てられているため、使われません。"});
    Tap('K');
    Tap('K');
    EXPECT_EQ(csrMenu.m_pCur->nRow, 2);
    Tap(menu_test::KEY_UP);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 2);
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(TitleSceneTest, AHeldDecideActsOnce) {
    StartAtTitleMenu();
    // Decide held on "はじめから" opens the slot list; held on, it chooses no slot there.
    Hold(menu_test::KEY_DECIDE, 30);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_NEWGAME_SLOT);
    EXPECT_EQ(gameMain.m_nNextScene, 0);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_WORLDMAP);
}

TEST_F(TitleSceneTest, ANewGameTakesAnEmptySlotAndRefusesAUsedOne) {
    StartAtTitleMenu();
    // Slot 2 (Story03.dat) holds a story.
    StartNewGame();
    ASSERT_EQ(recPlayState.SaveStorySlot(2), 1);
    play().TakeSounds();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(gameMain.m_nGameKind, GK_STORY);
    EXPECT_EQ(gameMain.m_bRanking, 1);
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_NEWGAME_SLOT);
    // Decide, two cursor moves on both axes' sound (one each), refusal.
    EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_DECIDE, SE_CURSOR, SE_CURSOR, SE_REFUSED}));
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_CURSOR, SE_DECIDE}));
    EXPECT_EQ(recPlayState.m_nSaveSlot, 3);
    EXPECT_EQ(recPlayState.m_bAutoSave, 1);
    EXPECT_EQ(recPlayState.m_nMapX, recWorldMap.m_nStartX);
    EXPECT_EQ(recPlayState.m_nMapY, recWorldMap.m_nStartY);
    // The slot is written by the first autosave, after the first stage.
    std::string path;
    MakeStorySlotPath(path, 3);
    EXPECT_FALSE(fs::exists(platform::ToHostPath(path)));
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, 1));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_TITLE);
}

TEST_F(TitleSceneTest, WithoutSaveSlotsANewGameGoesStraightToTheMapWithNoSlot) {
    ASSERT_TRUE(play().StartAtTitle());
    recSystem.m_bNewGameSlotSelect = 0;
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    recPlayState.m_nSaveSlot = 7;
    Tap(menu_test::KEY_DECIDE);
    play().Frames(1);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_FADEOUT);
    EXPECT_EQ(recPlayState.m_nSaveSlot, -1);
    EXPECT_EQ(recPlayState.m_bAutoSave, 0);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, 1));
}

TEST_F(TitleSceneTest, ContinueListsTheSlotsEvenWithoutSaveSlotsAndLoadsAUsedOne) {
    ASSERT_TRUE(play().StartAtTitle());
    recSystem.m_bNewGameSlotSelect = 0;
    StartNewGame();
    recPlayState.m_nMapX = recWorldMap.m_nStartX + 1;
    ASSERT_EQ(recPlayState.SaveStorySlot(1), 1);
    recPlayState.Reset(0);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_EQ(CurrentStep(), cTitleScene::STEP_CONTINUE_SLOT);
    play().TakeSounds();
    // Slot 0 is empty: nothing to continue.
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(recPlayState.m_nMapX, recWorldMap.m_nStartX + 1);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_WORLDMAP);
}

TEST_F(TitleSceneTest, ASlotSavedDuringAStageContinuesInTheStage) {
    ASSERT_TRUE(play().StartAtTitle());
    StartNewGame();
    recPlayState.m_bResume = 1;
    ASSERT_EQ(recPlayState.SaveStorySlot(0), 1);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
}

TEST_F(TitleSceneTest, CancelInASlotListGoesBackToTheEntryItCameFrom) {
    StartAtTitleMenu();
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_EQ(CurrentStep(), cTitleScene::STEP_CONTINUE_SLOT);
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_MENU);
    ASSERT_EQ(csrMenu.m_vStack.size(), 1u);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
}

TEST_F(TitleSceneTest, TheEntriesLeadToTheirScenes) {
    struct Case {
        int row;
        int gameKind;
        int nextScene;
    } const cases[] = {
        {2, GK_CHALLENGE, SCENE_CHALLENGE}, {3, GK_FREE, SCENE_STAGEFILE}, {4, GK_REPLAY, SCENE_REPLAY},
        {5, GK_STORY, SCENE_OPTION},  // the options leave the game kind as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Restart();
        ASSERT_TRUE(play().StartAtTitle());
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        platform::ScriptedInput input;
        for (int i = 0; i < c.row; ++i) input.Hold(menu_test::KEY_DOWN, 2 * i, 1);
        input.Hold(menu_test::KEY_DECIDE, 2 * c.row, 1);
        play().SetInput(input);
        play().Frames(2 * c.row + 1);
        EXPECT_EQ(gameMain.m_nPlayMode, c.row);
        EXPECT_EQ(gameMain.m_nGameKind, c.gameKind);
        EXPECT_EQ(gameMain.m_nNextScene, c.nextScene);
        EXPECT_EQ(gameMain.GetScene(0)->m_nStep, cTitleScene::STEP_FADEOUT);
    }
}

TEST_F(TitleSceneTest, TheLastEntryClosesTheProgram) {
    StartAtTitleMenu();
    Tap(menu_test::KEY_UP);
    const size_t before = play().ClosesPosted();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().ClosesPosted(), before + 1);
    EXPECT_EQ(gameMain.m_nPlayMode, PLAY_MODE_QUIT);
    EXPECT_EQ(CurrentStep(), cTitleScene::STEP_MENU);
}

TEST_F(TitleSceneTest, TheMenuPageIsDrawnAgainAfterTheDeviceLostIt) {
    StartAtTitleMenu();
    const uint64_t before = play_test::PlayHarness::Hash(play().LastFrame());
    // A lost page: its contents are gone and the graphics library has flagged it.
    DDSURFACEDATA& page = vecScreenSD.back();
    DDClearSurface(&page, 5);
    page.bReload = 1;
    play().Frames(1);
    EXPECT_EQ(page.bReload, 0);
    EXPECT_EQ(play_test::PlayHarness::Hash(play().LastFrame()), before);
}

TEST_F(TitleSceneTest, AMissingTitlePictureStopsTheProgram) {
    fs::remove(platform::ToHostPath("bmp\\Title.bmp"));
    ASSERT_TRUE(play().StartAtTitle());
    play().Frames(2);
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_GE(play().ClosesPosted(), 1u);
    const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "bmp\\Title.bmp の読み込みに失敗！");
    // No step runs after the stop.
    EXPECT_EQ(Title()->m_nStep, 0);
}

}  // namespace
