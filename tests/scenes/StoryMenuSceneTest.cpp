// The story menu in the real program on the default project, opened from the world map of a new
// story: saving into a slot, autosave with and without a slot, back to the map and to the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "MenuHarness.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDFill.h"
#include "media/text/FontSetup.h"
#include "media/text/TextMenu.h"
#include "platform/files/HostPath.h"
#include "scenes/cStoryMenuScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/ui/cMenuCursor.h"

namespace {

using menu_test::MenuTest;
using menu_test::Region;
using menu_test::SceneAs;
namespace fs = std::filesystem;

cStoryMenuScene* Story() { return SceneAs<cStoryMenuScene>(SCENE_STORYMENU); }

class StoryMenuSceneTest : public MenuTest {
protected:
    // A new story without a save slot, its world map, then the story menu; `progress` changes the new
    // story's progress before the map starts.
    void OpenStoryMenu(const std::function<void()>& progress = [] {}) {
        ASSERT_TRUE(play().StartAtTitle());
        recSystem.m_bNewGameSlotSelect = 0;
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        Tap(menu_test::KEY_DECIDE);
        progress();
        ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
        play().TakeSounds();
        Tap(menu_test::KEY_CANCEL);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_LEAVE_MAP});
        ASSERT_TRUE(RunUntil(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU));
        play().Frames(1);
    }

    // Menu row `row` chosen.
    void Choose(int row) {
        for (int i = 0; i < row; ++i) Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
    }

    static std::string SlotPath(int slot) {
        std::string path;
        MakeStorySlotPath(path, slot);
        return path;
    }
};

TEST_F(StoryMenuSceneTest, WithoutASlotAutosaveOnlySaysSoWithoutACursor) {
    OpenStoryMenu();
    ASSERT_EQ(recPlayState.m_nSaveSlot, -1);
    Choose(cStoryMenuScene::ENTRY_AUTOSAVE);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_AUTOSAVE);
    play().Frames(1);
    // Text 16 on black, centred on x = 320 at y = 232, and nothing else.
    const platform::Frame shown = play().LastFrame();
    DDClearSurface(&BackBuffer, 16);
    DrawTextMenu(recSystem, &BackBuffer, recSystem.CenterMenuX(320, 16, 1, 0), 232, 16, 1, 0);
    gameMain.Present();
    EXPECT_EQ(shown.pixels, play().LastFrame().pixels);
    play().TakeSounds();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_MENU);
    EXPECT_EQ(csrMenu.m_pCur->nRow, cStoryMenuScene::ENTRY_AUTOSAVE);
    EXPECT_EQ(recPlayState.m_bAutoSave, 0);
}

TEST_F(StoryMenuSceneTest, ASaveTakesTheSlotSavesAndSoundsSaved) {
    OpenStoryMenu();
    Choose(cStoryMenuScene::ENTRY_SAVE);
    ASSERT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_SAVE);
    // No slot yet: the list starts on the first one, at (152, 160).
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
    EXPECT_EQ(Story()->m_nSlotTop, 0);
    EXPECT_EQ(csrMenu.m_pCur->nX, 152);
    EXPECT_EQ(csrMenu.m_pCur->nY, 160);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The question starts on "やっぱりやめる", for an empty slot as for a used one.
        Tap(menu_test::KEY_DECIDE);
        EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
        EXPECT_EQ(csrMenu.m_pCur->nY, 400 + 16);
        play().TakeSounds();
        Tap(menu_test::KEY_UP);
        Tap(menu_test::KEY_DECIDE);
        EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_CURSOR, SE_SAVED}));
        EXPECT_EQ(recPlayState.m_nSaveSlot, 0);
        EXPECT_TRUE(fs::exists(platform::ToHostPath(SlotPath(0))));
        EXPECT_EQ(vecStorySlot.At(0).m_bPresent, 1);
        // Back in the list, on the slot.
        EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_SAVE);
        EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
        EXPECT_EQ(csrMenu.m_vStack.size(), 2u);
    }
    cPlayState saved;
    ASSERT_EQ(saved.LoadStorySlot(0), 1);
    EXPECT_EQ(saved.m_nSaveSlot, 0);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_MENU);
    EXPECT_EQ(csrMenu.m_pCur->nRow, cStoryMenuScene::ENTRY_SAVE);
}

TEST_F(StoryMenuSceneTest, SwitchingAutosaveOnSavesTheSlotWithTheFlagOn) {
    OpenStoryMenu();
    Choose(cStoryMenuScene::ENTRY_SAVE);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_CANCEL);
    ASSERT_EQ(recPlayState.m_nSaveSlot, 0);
    ASSERT_EQ(recPlayState.m_bAutoSave, 0);
    // Autosave is off: the question starts on "オートセーブＯＦＦ".
    Choose(cStoryMenuScene::ENTRY_AUTOSAVE);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
    EXPECT_EQ(csrMenu.m_pCur->nY, 224 + 16);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(recPlayState.m_bAutoSave, 1);
    cPlayState saved;
    ASSERT_EQ(saved.LoadStorySlot(0), 1);
    EXPECT_EQ(saved.m_bAutoSave, 1) << "the slot holds the flag it was switched to";
    // Switching it off again changes the progress only.
    Choose(0);
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(recPlayState.m_bAutoSave, 0);
    ASSERT_EQ(saved.LoadStorySlot(0), 1);
    EXPECT_EQ(saved.m_bAutoSave, 1);
}

TEST_F(StoryMenuSceneTest, ToTheTitleStartsOnTheAnswerThatStays) {
    OpenStoryMenu();
    Choose(cStoryMenuScene::ENTRY_TO_TITLE);
    ASSERT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_TO_TITLE);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 1);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_MENU);
    EXPECT_EQ(csrMenu.m_pCur->nRow, cStoryMenuScene::ENTRY_TO_TITLE);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_MENU) << "\"やっぱりやめる\" stays";
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_FADEOUT);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_STORYMENU);
}

TEST_F(StoryMenuSceneTest, BackToTheMapTheWalkerStandsWhereItWasTurnedAsItWas) {
    ASSERT_TRUE(play().StartAtTitle());
    recSystem.m_bNewGameSlotSelect = 0;
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    Tap(menu_test::KEY_RIGHT);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(recPlayState.m_nMapX, recWorldMap.m_nStartX + 1);
    ASSERT_TRUE(RunUntil(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU));
    // Cancel leaves the menu for the map, as "もどる" does.
    Tap(menu_test::KEY_CANCEL);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_STORYMENU);
    EXPECT_EQ(csrMenu.m_pCur->nCol, recWorldMap.m_nStartX + 1);
    EXPECT_EQ(csrMenu.m_pCur->nRow, recWorldMap.m_nStartY);
    cWorldMapScene* map = SceneAs<cWorldMapScene>(SCENE_WORLDMAP);
    EXPECT_EQ(map->m_nFacing, cWorldMapScene::FACE_RIGHT);
    Tap(menu_test::KEY_CANCEL);
    ASSERT_TRUE(RunUntil(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU));
    Choose(cStoryMenuScene::ENTRY_BACK);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    EXPECT_EQ(csrMenu.m_pCur->nCol, recWorldMap.m_nStartX + 1);
}

TEST_F(StoryMenuSceneTest, TheTotalScoreShowsUnderTheMenu) {
    OpenStoryMenu([] {
        recPlayState.RecordClearScore("data\\stg4\\Stage1.", "data\\stg4\\Stage1.", 0, 0, 0, 1234);
    });
    ASSERT_EQ(recPlayState.m_nTotalScore, 1234);
    // "　トータルスコア　" (the default project keeps a blank cell either side of the label: 9 characters)
    // and 4 digits: a panel 16 * 13 = 208 wide and 16 high at (264, 260).
    const platform::Frame shown = play().LastFrame();
    DDClearSurface(&BackBuffer, 16);
    fontMain[1].DrawWindow(&BackBuffer, 264, 260, 208, 16);
    fontMain[1].TextOut(&BackBuffer, 264, 260, "　トータルスコア　1234");
    gameMain.Present();
    EXPECT_EQ(Region(shown, 263, 259, 210, 18), Region(play().LastFrame(), 263, 259, 210, 18));
    play().Frames(1);
    EXPECT_EQ(Story()->m_nStep, cStoryMenuScene::STEP_MENU);
}

}  // namespace
