// The challenge stage list in the real program on the default project (three challenge stages, all
// open, best values and total shown, rankings on), reached from the title's third entry: the rows it
// lists, its page, a stage file that is missing, the start of a stage and the list again after it.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>

#include "MenuHarness.h"
#include "data/DataPath.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "platform/messagebox/MessageBox.h"
#include "play/cPlayScene.h"
#include "scenes/cChallengeScene.h"
#include "scenes/cTitleScene.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

using menu_test::MenuTest;
using menu_test::Region;
using menu_test::SceneAs;

cChallengeScene* ChallengeList() { return SceneAs<cChallengeScene>(SCENE_CHALLENGE); }

// A playable stage saved as challenge stage file `file` of the project.
void SaveChallengeStage(const std::string& file, int width = 20) {
    cStageData stage = play_test::MakeStage(width, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play_test::PlayHarness::SaveStage(stage, "data\\stg4\\" + file));
}

class ChallengeSceneTest : public MenuTest {
protected:
    // The title's "チャレンジ" with no challenge progress saved yet (stage 1 open); `project` changes
    // the project first.
    void OpenList(const std::function<void()>& project = [] {}) {
        ASSERT_TRUE(play().StartAtTitle());
        project();
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU));
        Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DOWN);
        Tap(menu_test::KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST));
        play().Frames(1);
        play().TakeSounds();
        platform::ClearShownMessageBoxes();
    }
};

TEST_F(ChallengeSceneTest, TheListShowsTheOpenedStagesOrAllOfThem) {
    struct Case {
        int allOpen;
        int stages;
        int count;  // stages listed
        int rows;   // rows shown
    } const cases[] = {{0, 3, 1, 1}, {1, 3, 3, 3}, {1, 12, 12, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages * 10 + c.allOpen);
        Restart();
        OpenList([&] {
            recSystem.m_bChallengeAllOpen = c.allOpen;
            recSystem.m_nChallengeStages = c.stages;
        });
        // The challenge list's music: menu music slot 2, track 3 of the default project.
        EXPECT_EQ(gameMain.m_nLastBgm, 3);
        EXPECT_EQ(recPlayState.m_nChallengeOpen, 1);
        EXPECT_EQ(ChallengeList()->m_nStageCount, c.count);
        EXPECT_EQ(ChallengeList()->m_nVisibleRows, c.rows);
        // The stage selected is the first: its file names the play state's stage.
        EXPECT_EQ(recPlayState.m_strStageName, "data\\stg4\\c01.");
        // Down from the last row goes round to the first.
        for (int i = 0; i < c.count; ++i) Tap(menu_test::KEY_DOWN);
        EXPECT_EQ(csrMenu.m_pCur->nRow, 0);
        EXPECT_EQ(csrMenu.m_pCur->nY, 160);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>(c.count, SE_CURSOR));
    }
}

TEST_F(ChallengeSceneTest, ThePageWithOneStageOpen) {
    OpenList([] { recSystem.m_bChallengeAllOpen = 0; });
    const platform::Frame shown = play().LastFrame();
    const platform::Frame expected = DrawnAlone([] {
        Font& large = fontMain[2];
        large.DrawWindow(&BackBuffer, 1, 1, 638, 478);
        // "チャレンジ": 5 characters centred on 320 in 32-pixel cells.
        large.TextOut(&BackBuffer, 320 - 16 * 5, 32, "チャレンジ");
        large.TextOut(&BackBuffer, 64, 160, "★1");
        // The best value stands at 32 x 1 ("★") + 192 = 224, its heading a row above; 224 + 32 x 5
        // ("ハイスコア") stays inside the picture.
        large.TextOut(&BackBuffer, 224, 128, "ハイスコア");
        large.TextOut(&BackBuffer, 224, 160, "0");
        // The hand at x 32 on the first row.
        DDBlt(&BackBuffer, 32, 160, 32, 32, &sdBitmap[BMP_ACCESSORY], 0, 0, BLT_KEYED);
    });
    EXPECT_EQ(shown.pixels, expected.pixels);
}

TEST_F(ChallengeSceneTest, ABestValueHeadingThatWouldRunPastTheEdgeEndsAtIt) {
    // "ワールドステージ" (8 characters) puts the best value at 32 x 8 + 192 = 448; the 8-character
    // heading would end at 448 + 256 = 704 > 640, so it starts at 32 x (20 - 8) = 384.
    OpenList([] {
        recSystem.m_vText.At(0) = "ワールドステージ";
        recSystem.m_vText.At(3) = "ベストスコア記録";
    });
    const platform::Frame shown = play().LastFrame();
    const platform::Frame expected = DrawnAlone([] {
        fontMain[2].DrawWindow(&BackBuffer, 1, 1, 638, 478);
        fontMain[2].TextOut(&BackBuffer, 384, 128, "ベストスコア記録");
    });
    EXPECT_EQ(Region(shown, 320, 128, 319, 32), Region(expected, 320, 128, 319, 32));
}

TEST_F(ChallengeSceneTest, AHeldThirdButtonShowsTheRankingInPlaceOfTheBestValueHeadingOnce) {
    OpenList([] { recSystem.m_bChallengeAllOpen = 0; });
    Hold(menu_test::KEY_THIRD, 30);
    EXPECT_EQ(recPlayState.m_bShowRanking, 1);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_RANKING_KIND});
    // The page of the one-stage list without the heading, the stage's (empty) ranking at (352, 108) over
    // it.
    const platform::Frame shown = play().LastFrame();
    const platform::Frame expected = DrawnAlone([] {
        Font& large = fontMain[2];
        large.DrawWindow(&BackBuffer, 1, 1, 638, 478);
        large.TextOut(&BackBuffer, 240, 32, "チャレンジ");
        large.TextOut(&BackBuffer, 64, 160, "★1");
        large.TextOut(&BackBuffer, 224, 160, "0");
        recRanking.Draw(&BackBuffer, 352, 108, recPlayState.m_nRankingKind, -1);
        DDBlt(&BackBuffer, 32, 160, 32, 32, &sdBitmap[BMP_ACCESSORY], 0, 0, BLT_KEYED);
    });
    EXPECT_EQ(shown.pixels, expected.pixels);
    Tap(menu_test::KEY_THIRD);
    EXPECT_EQ(recPlayState.m_bShowRanking, 0);
}

TEST_F(ChallengeSceneTest, ADamagedRankingKindInTheProgressFileShowsTheNearestKind) {
    // The list with its ranking shown, opened over a progress file holding ranking kind `kind`.
    ExpectDamagedRankingKindsShownAsTheNearest(SCENE_CHALLENGE, [&](int32_t kind) {
        Restart();
        OpenList([&] {
            cPlayState progress;
            progress.Reset(recSystem.m_nChallengeStages);
            progress.m_bShowRanking = 1;
            progress.m_nRankingKind = kind;
            ASSERT_EQ(progress.SaveToFile(strDataPath[DP_CHALLENGEFILE]), 1);
        });
        return Region(play().LastFrame(), 352, 108, 272, 353);
    });
}

TEST_F(ChallengeSceneTest, AStageFileThatIsMissingIsRefusedWithItsMessageAndTheListStays) {
    // The first challenge stage of the default project is gone.
    OpenList([] { std::filesystem::remove("data/stg4/c01-1.stg4_967"); });
    const size_t closes = play().ClosesPosted();
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_REFUSED});
    const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ステージファイル data\\stg4\\c01-1.stg4 が読み込めません！");
    play().Frames(10);
    EXPECT_EQ(gameMain.m_nScene, SCENE_CHALLENGE);
    EXPECT_EQ(ChallengeList()->m_nStep, cChallengeScene::STEP_LIST);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play().ClosesPosted(), closes);
}

TEST_F(ChallengeSceneTest, DecideStartsTheNewestVersionOfTheStageAsTheFirstOfItsSeries) {
    struct Case {
        int unlimited;
        int32_t startLife, life;
    } const cases[] = {{1, UNLIMITED_LIVES, UNLIMITED_LIVES}, {0, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlimited);
        Restart();
        OpenList([&] {
            recSystem.m_vUnlimitedLives.At(GK_CHALLENGE) = c.unlimited;
            recSystem.m_vStartLives.At(GK_CHALLENGE) = 4;
            // Two versions of stage 1, told apart by their width.
            SaveChallengeStage("c01-1.stg4_500", 30);
            SaveChallengeStage("c01-1.stg4_967", 25);
        });
        Tap(menu_test::KEY_DECIDE);
        EXPECT_EQ(play().TakeSounds(), std::vector<int>{SE_DECIDE});
        EXPECT_EQ(ChallengeList()->m_nStep, cChallengeScene::STEP_FADEOUT);
        EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
        EXPECT_EQ(recStage.m_strFileName, "data\\stg4\\c01-1.stg4_967");
        EXPECT_EQ(recStage.m_nWidth, 25);
        const cPlayState& state = recPlayState;
        EXPECT_EQ(state.m_strStageName, "data\\stg4\\c01.");
        EXPECT_EQ(state.m_bSeries, 1);
        EXPECT_EQ(state.m_nStageNo, 1);
        EXPECT_EQ(state.m_nArea, 1);
        EXPECT_EQ(state.m_nStartLife, c.startLife);
        EXPECT_EQ(state.m_nLife, c.life);
        ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN));
        EXPECT_EQ(gameMain.m_nPrevScene, SCENE_CHALLENGE);
        EXPECT_EQ(gameMain.m_nGameKind, GK_CHALLENGE);
    }
}

TEST_F(ChallengeSceneTest, AfterAClearedStageTheListComesBackWhereItWasWithTheClearSymbol) {
    OpenList([] {
        recSystem.m_nChallengeStages = 12;
        recSystem.m_bChallengeAllOpen = 1;
        // No name entry after the stage.
        recSystem.m_vModeSetting.At(GK_CHALLENGE).m_bRanking = 0;
        SaveChallengeStage("c12-1.stg4_967");
    });
    // Eleven rows down: the cursor keeps to the last of the 10 rows shown from the tenth move on, so the
    // list has scrolled by 2.
    for (int i = 0; i < 11; ++i) Tap(menu_test::KEY_DOWN);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 11);
    EXPECT_EQ(ChallengeList()->m_nTop, 2);
    EXPECT_EQ(recPlayState.m_strStageName, "data\\stg4\\c12.");
    Tap(menu_test::KEY_DECIDE);
    EXPECT_EQ(gameMain.m_nChallengeCursor, 11);
    EXPECT_EQ(gameMain.m_nChallengeTop, 2);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN));
    // The stage-clear command: the next main-step frame ends the stage; decide once its word is shown.
    play().Scene()->m_nCmdResult = 1;
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_STAGEEND, 5));
    play().Frames(60);
    Tap(menu_test::KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST));
    play().Frames(1);
    EXPECT_EQ(recPlayState.m_vStageResult.At(11).m_bCleared, 1);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 11);
    EXPECT_EQ(ChallengeList()->m_nTop, 2);
    // The hand on the last row shown, y = 160 + 32 x 9, and stage 12's clear symbol at
    // 32 x (1 ("★") + 4) = 160 on that row.
    EXPECT_EQ(csrMenu.m_pCur->nY, 448);
    const platform::Frame shown = play().LastFrame();
    const platform::Frame expected = DrawnAlone([] {
        fontMain[2].DrawWindow(&BackBuffer, 1, 1, 638, 478);
        DDBlt(&BackBuffer, 160, 448, 32, 32, &sdBitmap[BMP_ACCESSORY], 96, 0, BLT_KEYED);
    });
    EXPECT_EQ(Region(shown, 160, 448, 32, 32), Region(expected, 160, 448, 32, 32));
    // The row above (stage 11) has none.
    EXPECT_EQ(Region(shown, 160, 416, 32, 32), Region(expected, 160, 416, 32, 32));
}

}  // namespace
