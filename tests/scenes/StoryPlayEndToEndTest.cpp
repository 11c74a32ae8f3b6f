// A story played through the menus from start to end, as a player plays it: the title, a new game in
// the first save slot, the world map, the first stage entered and cleared, the map again, the story
// menu's save into the first slot, the title and the end of the program. The slot file read back
// holds the cleared stage.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuHarness.h"
#include "data/event/CmdData.h"
#include "data/player/cPlayState.h"
#include "data/world/cWorldMapData.h"
#include "platform/files/HostPath.h"
#include "play/cPlayScene.h"
#include "scenes/cStoryMenuScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/ui/cMenuCursor.h"

namespace {

using menu_test::MenuTest;
namespace fs = std::filesystem;

// A stage whose hero clears it a second after it starts, ending the story's world ("ワールドクリア"):
// the play goes back to the map.
cStageData StageClearedAtOnce() {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_bShowReady = 0;
    cFlowData flow;
    flow.m_nTrigger = 0;
    cCmdData wait;
    wait.SetDefaults();
    wait.m_nKind = 1;
    wait.m_nTime = 10;
    cCmdData clear;
    clear.SetDefaults();
    clear.m_nKind = 17;
    clear.SetParam(0, 3);
    flow.m_vCmd = {wait, clear};
    stage.m_vCharaPlace[0].m_vFlow.push_back(flow);
    return stage;
}

class StoryPlayEndToEndTest : public MenuTest {};

TEST_F(StoryPlayEndToEndTest, ANewStoryClearsItsFirstStageAndIsSavedInTheFirstSlot) {
    ASSERT_TRUE(play().StartAtTitle());
    cStageData stage = StageClearedAtOnce();
    ASSERT_TRUE(play_test::PlayHarness::SaveStage(stage, "data\\stg4\\Stage1.stg4_967"));
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    // "はじめから", then the first slot.
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_EQ(recPlayState.m_nSaveSlot, 0);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP));
    // The walker starts on stage 1: decide, "挑戦する".
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_STAGEEND, 600));
    // The clear word shows, then decide ends the stage.
    play().Frames(60);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 400));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_PLAY);
    EXPECT_EQ(recPlayState.m_vStageSwitch.At(1), 1);
    EXPECT_EQ(csrMenu.m_pCur->nCol, recWorldMap.m_nStartX);
    EXPECT_EQ(csrMenu.m_pCur->nRow, recWorldMap.m_nStartY);
    // The story menu's "セーブ" into the first slot, shown as 1: the list starts on the slot in use.
    Tap(menu_test::KEY_CANCEL);
    ASSERT_TRUE(RunUntil(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU));
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_CANCEL);
    // "タイトルへ", "タイトルへ戻る".
    for (int i = 0; i < cStoryMenuScene::ENTRY_TO_TITLE; ++i) Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
    // "しゅうりょう".
    const size_t closes = play().ClosesPosted();
    Tap(menu_test::KEY_UP);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().ClosesPosted(), closes + 1);

    ASSERT_TRUE(fs::exists(platform::ToHostPath("user_data\\story\\Story01.dat")));
    cPlayState saved;
    ASSERT_EQ(saved.LoadStorySlot(0), 1);
    EXPECT_EQ(saved.m_vStageSwitch.At(1), 1) << "stage 1 cleared";
    EXPECT_EQ(saved.m_nSaveSlot, 0);
    EXPECT_EQ(saved.m_nMapX, recWorldMap.m_nStartX);
    ASSERT_EQ(saved.m_vClearRecord.size(), 1u);
    EXPECT_EQ(saved.m_vClearRecord[0].m_strStageKey, "data\\stg4\\Stage1.");
}

}  // namespace
