// The free-play stage file list in the real program on the default project, reached from the title's
// fourth entry: the files of data\stg4\ as the folder lists them, the empty list, paging and wrapping
// over more than 20 files with the scroll bar, the remembered file, and files that cannot be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DefaultProject.h"
#include "MenuHarness.h"
#include "TestSupport.h"
#include "data/player/cFreeData.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "play/cPlayScene.h"
#include "scenes/cStageFileSelectScene.h"
#include "scenes/cTitleScene.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

using menu_test::MenuTest;
using menu_test::SceneAs;
namespace fs = std::filesystem;

cStageFileSelectScene* FileList() { return SceneAs<cStageFileSelectScene>(SCENE_STAGEFILE); }

// The stage folder without the default project's three stages.
void EmptyStageFolder() {
    for (const fs::directory_entry& entry : fs::directory_iterator(platform::ToHostPath("data\\stg4")))
        if (entry.is_regular_file()) fs::remove(entry.path());
}

// Files F00.stg4_967 ... of the stage folder (listed only, never played), after one named "%d%s.stg4",
// which the folder lists first.
void FillStageFolder(int count) {
    EmptyStageFolder();
    testing_support::WriteText(platform::ToHostPath("data\\stg4\\%d%s.stg4"), "");
    for (int i = 0; i < count - 1; ++i)
        testing_support::WriteText(platform::ToHostPath(StrFormat("data\\stg4\\F%02d.stg4_967", i)), "");
}

std::string ListedName(int row) { return row == 0 ? "%d%s.stg4" : StrFormat("F%02d.stg4_967", row - 1); }

class StageFileSelectSceneTest : public MenuTest {
protected:
    // The title's "フリー"; `project` changes the project and the player's files first.
    void OpenList(const std::function<void()>& project = [] {}) {
        ASSERT_TRUE(play().StartAtTitle());
        project();
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        for (int i = 0; i < 3; ++i) Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_STAGEFILE, cStageFileSelectScene::STEP_LIST));
        play().Frames(1);
        play().TakeSounds();
        platform::ClearShownMessageBoxes();
    }

    // The screen the list shows, drawn on its own: the panel, the caption "フリー" (3 characters of 32
    // pixels centred on 320), `draw` and the arrow at (16, 160 + 16 x (row - top)).
    platform::Frame Expected(int row, int top, const std::function<void()>& draw) {
        return DrawnAlone([&] {
            fontMain[2].DrawWindow(&BackBuffer, 1, 1, 638, 478);
            fontMain[2].TextOut(&BackBuffer, 320 - 16 * 3, 32, "フリー");
            draw();
            DDBlt(&BackBuffer, 16, 160 + 16 * (row - top), 16, 16, &sdBitmap[BMP_ACCESSORY], 64, 0, BLT_KEYED);
        });
    }

    // 20 rows of names from `top` of the list FillStageFolder made, drawn as proportional text.
    static void DrawNames(int top) {
        Font& font = fontMain[1];
        font.m_nCellW = 0;
        for (int i = 0; i < 20; ++i) font.TextOut(&BackBuffer, 32, 160 + 16 * i, ListedName(top + i));
        font.m_nCellW = 16;
    }
};

TEST_F(StageFileSelectSceneTest, TheDefaultProjectListsItsStageFilesInFolderOrder) {
    OpenList();
    // The free list's music: menu music slot 3, track 4 of the default project.
    EXPECT_EQ(gameMain.m_nLastBgm, 4);
    // The story's stages, then the challenge stages: the names' bytes put capitals first.
    ASSERT_EQ(vecStageFile.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const std::string name = default_project::kStageFiles[i];
        EXPECT_EQ(vecStageFile[i].strName, name);
        EXPECT_EQ(vecStageFile[i].strPath, "data\\stg4\\" + name);
    }
    EXPECT_EQ(FileList()->m_nVisibleRows, 6);
}

TEST_F(StageFileSelectSceneTest, AnEmptyFolderShowsADashedLineAndRefusesDecide) {
    OpenList(EmptyStageFolder);
    EXPECT_EQ(FileList()->m_nCount, 0);
    // No scroll bar, the dashed line in the small font at (32, 160) and the arrow on it.
    const platform::Frame shown = play().LastFrame();
    EXPECT_EQ(shown.pixels, Expected(0, 0, [] { fontMain[1].TextOut(&BackBuffer, 32, 160, "----------------"); })
                                .pixels);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    EXPECT_EQ(FileList()->m_nStep, cStageFileSelectScene::STEP_LIST);
    Tap(menu_test::KEY_CANCEL);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_CANCEL});
    EXPECT_EQ(FileList()->m_nStep, cStageFileSelectScene::STEP_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_TITLE);
}

TEST_F(StageFileSelectSceneTest, MoreThan20FilesPageBy19AndWrapAtBothEnds) {
    OpenList([] { FillStageFolder(45); });
    ASSERT_EQ(FileList()->m_nCount, 45);
    EXPECT_EQ(FileList()->m_nVisibleRows, 20);
    // A name holding "%" is drawn as it is. The bar's track is 16 x 20 = 320 high; the thumb stands at
    // 160 + top x 320 / 45 and is 20 x 320 / 45 = 142 high.
    const auto bar = [](int top) {
        DDBltStretch(&BackBuffer, 620, 160, 16, 320, &sdBitmap[BMP_ACCESSORY], 80, 16, 16, 16, BLT_KEYED);
        DDBltStretch(&BackBuffer, 620, 160 + top * 320 / 45, 16, 142, &sdBitmap[BMP_ACCESSORY], 64, 16, 16, 16,
                     BLT_KEYED);
    };
    EXPECT_EQ(play().LastFrame().pixels, Expected(0, 0, [&] {
                                             bar(0);
                                             DrawNames(0);
                                         }).pixels);
    // The last top row is 45 - 20 = 25.
    struct Move {
        int key;
        int row, top;
    } const moves[] = {
        {menu_test::KEY_RIGHT, 19, 19},  // a page
        {menu_test::KEY_RIGHT, 38, 25},  // a page, the list's end shown
        {menu_test::KEY_RIGHT, 44, 25},  // the last file
        {menu_test::KEY_DOWN, 0, 0},     // round to the first
        {menu_test::KEY_UP, 44, 25},     // round to the last
        {menu_test::KEY_LEFT, 25, 6},    // a page back
        {menu_test::KEY_LEFT, 6, 0},     // a page back, the list's start shown
        {menu_test::KEY_LEFT, 0, 0},     // the first file
    };
    for (const Move& m : moves) {
        Tap(m.key);
        EXPECT_EQ(csrMenu.m_pCur->nRow, m.row);
        EXPECT_EQ(FileList()->m_nTop, m.top);
        EXPECT_EQ(csrMenu.m_pCur->nY, 160 + 16 * (m.row - m.top));
        if (m.row == 38) {
            // The page was drawn anew: names from F24 and the thumb at 160 + 25 x 320 / 45 = 337.
            EXPECT_EQ(play().LastFrame().pixels, Expected(38, 25, [&] {
                                                     bar(25);
                                                     DrawNames(25);
                                                 }).pixels);
        }
    }
    EXPECT_EQ(play().TakeSounds(), std::vector<int>(std::size(moves), SE_CURSOR));
}

TEST_F(StageFileSelectSceneTest, TheRememberedFileOpensTheListWhileItIsStillAtItsRow) {
    struct Case {
        int row;
        const char* name;
        int openRow, openTop;
    } const cases[] = {
        {22, "F21.stg4_967", 22, 5},  // the top row lowered to 25 - 20 = 5
        {3, "F02.stg4_967", 3, 3},
        {3, "F03.stg4_967", 0, 0},    // another file at the row: the memory is cleared
        {25, "F24.stg4_967", 0, 0},   // past the list
        {-1, "%d%s.stg4", 0, 0},      // a damaged Free.dat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Restart();
        OpenList([&] {
            FillStageFolder(25);
            recFree.m_nStageRow = c.row;
            recFree.m_strStageFile = c.name;
        });
        EXPECT_EQ(csrMenu.m_pCur->nRow, c.openRow);
        EXPECT_EQ(FileList()->m_nTop, c.openTop);
        const bool kept = c.openRow != 0;
        EXPECT_EQ(recFree.m_nStageRow, kept ? c.row : 0);
        EXPECT_EQ(recFree.m_strStageFile, kept ? c.name : "");
        EXPECT_EQ(bForceQuit.load(), 0);
    }
}

TEST_F(StageFileSelectSceneTest, AFileThatDoesNotLoadOrHasGoneIsRefusedAndTheListStays) {
    OpenList([] {
        // Sorted before the default project's stages: a file too short for its header, and one that
        // goes away while the list is shown.
        testing_support::WriteText(platform::ToHostPath("data\\stg4\\Bad.stg4_967"), "xx");
        testing_support::WriteText(platform::ToHostPath("data\\stg4\\Gone.stg4_967"), "");
    });
    ASSERT_EQ(FileList()->m_nCount, 2 + default_project::kStageCount);
    ASSERT_EQ(vecStageFile[0].strName, "Bad.stg4_967");
    const size_t closes = play().ClosesPosted();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ステージファイル data\\stg4\\Bad.stg4_967 の読み込みに失敗しました！");
    platform::ClearShownMessageBoxes();
    Tap(menu_test::KEY_DOWN);
    fs::remove(platform::ToHostPath("data\\stg4\\Gone.stg4_967"));
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_CURSOR, SE_REFUSED}));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    play().Frames(10);
    EXPECT_EQ(gameMain.m_nScene, SCENE_STAGEFILE);
    EXPECT_EQ(FileList()->m_nStep, cStageFileSelectScene::STEP_LIST);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play().ClosesPosted(), closes);
    EXPECT_EQ(recFree.m_strStageFile, "");
    // The next file plays, and the list remembers it.
    Tap(menu_test::KEY_DOWN);
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), (std::vector<int>{SE_CURSOR, SE_DECIDE}));
    EXPECT_EQ(recFree.m_nStageRow, 2);
    EXPECT_EQ(recFree.m_strStageFile, "Stage1.stg4_967");
    EXPECT_EQ(recPlayState.m_strStageName, "data\\stg4\\Stage1.");
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_READY));
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_STAGEFILE);
    EXPECT_EQ(gameMain.m_nGameKind, GK_FREE);
}

}  // namespace
