// The bundled default project as a newcomer plays it, with the keyboard only, in the real program:
// a whole story from the title (a new game, the world map, the three stages cleared by their
// recordings, a save to a slot, back to the title and continued from the slot), and each entry of the
// title leading to its scene and back: challenge and free play start a stage and leave it by the
// pause menu, whose entries are those of their kind of play; the challenge stages open one after the
// other as they are cleared, their scores entered in their rankings with F3, and three misses end a
// challenge with the game-over word; the replay list plays
// the replay F1 saved of a play, paused there too; the options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DefaultProject.h"
#include "DefaultStagePlays.h"
#include "FramePng.h"
#include "MenuHarness.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayInput.h"
#include "data/world/cWorldMapData.h"
#include "media/text/FontSetup.h"
#include "play/cPlayScene.h"
#include "scenes/cChallengeScene.h"
#include "scenes/cOptionScene.h"
#include "scenes/cReplaySelectScene.h"
#include "scenes/cStageFileSelectScene.h"
#include "scenes/cStoryMenuScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cMenuCursor.h"

namespace {

using menu_test::KEY_CANCEL;
using menu_test::KEY_DECIDE;
using menu_test::KEY_DOWN;
using menu_test::KEY_RIGHT;
using menu_test::KEY_UP;

// The pause menu's entries: "しゅうりょう", "つづける", "リトライ", "マップへ戻る", "次のリプレイへ",
// "前のリプレイへ", "リプレイの選択へ".
using PauseEntries = std::vector<int>;

class DefaultGameTest : public menu_test::MenuTest {
protected:
    void Taps(int vk, int times) {
        for (int i = 0; i < times; ++i) Tap(vk);
    }

    // From the stage's first frame of play, its recording clears it; decide leaves the clear word.
    // With `rank`, F3 first enters the play's score in the ranking (the name offered as it is, the
    // ranking shown until decide).
    void ClearStage(int stage, bool rank = false) {
        const default_plays::StagePlay& recording = default_plays::StagePlays()[stage];
        ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN, 600)) << recording.file;
        play().SetInput(default_plays::Input(recording.keys));
        ASSERT_TRUE(play().FramesUntilStep(PLAY_STAGEEND, recording.clearFrame + 10)) << recording.file;
        play().Frames(60);
        if (rank) {
            play().SetInput(default_plays::Input({{platform::VK_F1 + 2, 0, 1}, {KEY_DECIDE, 30, 1}}));
            play().Frames(2);
            EXPECT_EQ(play().Scene()->m_bRankEntered, 1);
            play().Frames(30);
        }
        Tap(KEY_DECIDE);
    }

    // Space pauses the play in its main step; the pause menu's entries, which are enabled.
    PauseEntries Pause() {
        EXPECT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN, 600));
        play().Frames(30);
        Tap(platform::VK_SPACE);
        EXPECT_EQ(play().Step(), PLAY_PAUSE);
        PauseEntries enabled;
        if (play().Scene())
            for (const cMenuItem& item : play().Scene()->m_vPauseItem) enabled.push_back(item.m_bEnabled);
        return enabled;
    }

    // "しゅうりょう", above the cursor's first place on "つづける", back to the title.
    void QuitFromThePauseMenu() {
        Tap(KEY_UP);
        Tap(KEY_DECIDE);
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU, 300));
    }

    // From the title menu's first entry, the entry `entry` below it.
    void ChooseOnTheTitle(int entry) {
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU, 300));
        play().Frames(1);
        const int from = csrMenu.m_pCur->nRow;
        Taps(entry > from ? KEY_DOWN : KEY_UP, std::abs(entry - from));
        ASSERT_EQ(csrMenu.m_pCur->nRow, entry);
        Tap(KEY_DECIDE);
    }
};

TEST_F(DefaultGameTest, AStoryFromTheTitleThroughTheThreeStagesSavedToASlotAndContinued) {
    StartAtTitleMenu();
    // "はじめから" in the first slot.
    ChooseOnTheTitle(cTitleScene::ENTRY_NEW_GAME);
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 300));
    // On the stage uncleared, the pause menu offers no retry and no way back to the map.
    Tap(KEY_DECIDE);
    Tap(KEY_UP);
    Tap(KEY_DECIDE);
    EXPECT_EQ(Pause(), (PauseEntries{1, 1, 0, 0, 0, 0, 0}));
    Tap(KEY_CANCEL);
    ClearStage(0);
    // The map's walker stands on stage 1 at (10, 8); stage 2 lies six cells right, stage 3 two cells
    // down from it and five right. The walker stops on a stage that asks first: decide, "挑戦する".
    const struct {
        int stage;
        std::vector<std::pair<int, int>> walk;
    } next[] = {{1, {{KEY_RIGHT, 6}}}, {2, {{KEY_DOWN, 2}, {KEY_RIGHT, 5}}}};
    for (const auto& n : next) {
        ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 400));
        for (const auto& [key, times] : n.walk) Taps(key, times);
        Tap(KEY_DECIDE);
        Tap(KEY_UP);
        Tap(KEY_DECIDE);
        ClearStage(n.stage);
    }
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 400));
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(recPlayState.m_vStageSwitch.At(s), 1) << "stage " << s;
    EXPECT_EQ(csrMenu.m_pCur->nCol, 21);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 10);

    // The story menu's "セーブ" into the second slot ("セーブする" above "やっぱりやめる"), then
    // "タイトルへ", "タイトルへ戻る".
    Tap(KEY_CANCEL);
    ASSERT_TRUE(RunUntil(SCENE_STORYMENU, cStoryMenuScene::STEP_MENU));
    Tap(KEY_DECIDE);
    Tap(KEY_DOWN);
    Tap(KEY_DECIDE);
    Tap(KEY_UP);
    Tap(KEY_DECIDE);
    Tap(KEY_CANCEL);
    Taps(KEY_DOWN, cStoryMenuScene::ENTRY_TO_TITLE);
    Tap(KEY_DECIDE);
    Tap(KEY_UP);
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU, 300));
    recPlayState = cPlayState();

    // "つづきから", the second slot: the map with the three stages cleared, the walker on the last.
    ChooseOnTheTitle(cTitleScene::ENTRY_CONTINUE);
    Tap(KEY_DOWN);
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_WORLDMAP, cWorldMapScene::STEP_MAP, 300));
    EXPECT_EQ(recPlayState.m_nSaveSlot, 1);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(recPlayState.m_vStageSwitch.At(s), 1) << "stage " << s;
    EXPECT_EQ(recPlayState.m_vClearRecord.size(), 3u);
    EXPECT_EQ(csrMenu.m_pCur->nCol, 21);
    EXPECT_EQ(csrMenu.m_pCur->nRow, 10);
    // A cleared stage may be tried again: now the pause menu offers the retry and the map.
    Tap(KEY_DECIDE);
    Tap(KEY_UP);
    Tap(KEY_DECIDE);
    EXPECT_EQ(Pause(), (PauseEntries{1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(DefaultGameTest, ChallengeStartsTheFirstStageOfItsListAndThePauseMenuLeavesIt) {
    StartAtTitleMenu();
    ChooseOnTheTitle(cTitleScene::ENTRY_CHALLENGE);
    ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST, 300));
    // The stages open one after the other: the first alone is listed.
    EXPECT_EQ(menu_test::SceneAs<cChallengeScene>(SCENE_CHALLENGE)->m_nStageCount, 1);
    Tap(KEY_DECIDE);
    EXPECT_EQ(Pause(), (PauseEntries{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recStage.m_strFileName, "data\\stg4\\c01-1.stg4_967");
    // A challenge is played with three lives: two left for the tries after this one.
    EXPECT_EQ(recPlayState.m_nLife, 2);
    QuitFromThePauseMenu();
    EXPECT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_CHALLENGE);
}

TEST_F(DefaultGameTest, ChallengeStagesOpenOneAfterTheOtherAsTheyAreClearedWithTheirScoresRanked) {
    StartAtTitleMenu();
    for (int stage = 0; stage < 2; ++stage) {
        ChooseOnTheTitle(cTitleScene::ENTRY_CHALLENGE);
        ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST, 300));
        Taps(KEY_DOWN, stage);
        Tap(KEY_DECIDE);
        ClearStage(default_project::kStoryStages + stage, true);
        // The stage's clear mark and best score are kept; the list comes back with the next stage, and
        // with the ranking of the stage chosen (the third button shows it).
        ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST, 400));
        EXPECT_EQ(menu_test::SceneAs<cChallengeScene>(SCENE_CHALLENGE)->m_nStageCount, stage + 2);
        const cStageClear& result = recPlayState.m_vStageResult.At(stage);
        EXPECT_EQ(result.m_bCleared, 1);
        EXPECT_GT(result.m_nBest, 0);
        const cRankingEntry& best = recRanking.m_vTable.At(0).m_vEntry.At(0);
        EXPECT_EQ(best.m_bUsed, 1);
        EXPECT_EQ(best.m_nScore, result.m_nBest);
        Tap(KEY_CANCEL);
    }
}

// Right held alone on the hill of coins: each of the three tries ends at the first slime, and the
// game is over with its lettered word ("GAME OVER"); decide goes back to the title.
TEST_F(DefaultGameTest, AChallengeOfThreeMissesEndsWithTheGameOverWordAndGoesBackToTheTitle) {
    StartAtTitleMenu();
    ChooseOnTheTitle(cTitleScene::ENTRY_CHALLENGE);
    ASSERT_TRUE(RunUntil(SCENE_CHALLENGE, cChallengeScene::STEP_LIST, 300));
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN, 600));
    play().SetInput(default_plays::Input({{platform::VK_RIGHT, 0, 3000}}));
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_GAMEOVER, 3000));
    EXPECT_EQ(recPlayState.m_nLife, 0);
    play().Frames(30);
    testing_support::ExpectMatchesGolden(play().LastFrame(), "play/default_word_game_over");
    play().SetInput(platform::ScriptedInput());
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU, 300));
    EXPECT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_CHALLENGE);
}

// The project's texts are laid out in cells of the font's size, so its face is a fixed-pitch one: an
// opening bracket is drawn in the right half of its cell, against the word it opens, and a closing
// one in the left half (a proportional face draws both narrow at the left of the cell, leaving a gap
// after "「" and before "）"). Font 1 has cells of 16 x 16.
TEST_F(DefaultGameTest, TheBundledFaceDrawsFullWidthBracketsAgainstTheWordsTheyHold) {
    StartAtTitleMenu();
    const platform::Frame blank = DrawnAlone([] {});
    const platform::Frame drawn = DrawnAlone([] { fontMain[1].TextOut(&BackBuffer, 0, 0, "「手」（手）"); });
    const bool opening[] = {true, false, false, true, false, false};
    for (int cell : {0, 2, 3, 5}) {
        int left = 16, right = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (drawn.At(16 * cell + x, y) != blank.At(16 * cell + x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "cell " << cell;
        if (opening[cell])
            EXPECT_GE(left, 8) << "cell " << cell;
        else
            EXPECT_LT(right, 8) << "cell " << cell;
    }
}

TEST_F(DefaultGameTest, FreePlayStartsAStageOfTheListAndThePauseMenuLeavesItForTheReplayList) {
    StartAtTitleMenu();
    ChooseOnTheTitle(cTitleScene::ENTRY_FREE);
    ASSERT_TRUE(RunUntil(SCENE_STAGEFILE, cStageFileSelectScene::STEP_LIST, 300));
    Tap(KEY_DECIDE);
    ASSERT_TRUE(RunUntil(SCENE_PLAY, PLAY_MAIN, 600));
    // F1 saves the play so far, through the replay-save question.
    play().Frames(30);
    ui::QueueDialogScript({ui::ClickItem(1002)});
    Tap(platform::VK_F1);
    EXPECT_EQ(Pause(), (PauseEntries{1, 1, 1, 0, 0, 0, 0}));
    QuitFromThePauseMenu();
    EXPECT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_FREE);

    // The replay list plays the replay, and its pause menu offers the other replays of the list.
    ChooseOnTheTitle(cTitleScene::ENTRY_REPLAY);
    ASSERT_TRUE(RunUntil(SCENE_REPLAY, cReplaySelectScene::STEP_LIST, 300));
    Tap(KEY_DECIDE);
    EXPECT_EQ(Pause(), (PauseEntries{1, 1, 1, 0, 1, 1, 1}));
    QuitFromThePauseMenu();
    EXPECT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_REPLAY);
}

TEST_F(DefaultGameTest, TheReplayListAndTheOptionsGoBackToTheTitleOnCancel) {
    StartAtTitleMenu();
    const struct {
        int entry;
        int scene;
        int step;
    } entries[] = {{cTitleScene::ENTRY_REPLAY, SCENE_REPLAY, cReplaySelectScene::STEP_LIST},
                   {cTitleScene::ENTRY_OPTIONS, SCENE_OPTION, cOptionScene::STEP_ITEMS}};
    for (const auto& e : entries) {
        ChooseOnTheTitle(e.entry);
        ASSERT_TRUE(RunUntil(e.scene, e.step, 300)) << e.scene;
        play().Frames(5);
        Tap(KEY_CANCEL);
        ASSERT_TRUE(RunUntil(SCENE_TITLE, cTitleScene::STEP_MENU, 300)) << e.scene;
        EXPECT_EQ(csrMenu.m_pCur->nRow, e.entry);
    }
}

}  // namespace
