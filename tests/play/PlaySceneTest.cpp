// The play scene's steps on a small stage, frame by frame: the ready words, the pause menu, lives and
// the end of the game.
#include <gtest/gtest.h>

#include "BitmapCells.h"
#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/SoundRequest.h"
#include "media/text/FontSetup.h"
#include "platform/graphics/BmpReader.h"
#include "platform/input/Keyboard.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/WindowMessages.h"
#include "play/CommandMenu.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

using play_test::PlayHarness;
using testing_support::WrongCellPixels;

class PlaySceneTest : public ::testing::Test {
protected:
    platform::Bitmap Words() {
        platform::Bitmap words;
        EXPECT_TRUE(platform::LoadBmpFile("bmp\\Word.bmp", words));
        return words;
    }

    PlayHarness play;
};

TEST_F(PlaySceneTest, TheReadyStepShowsTheAreaThenTheReadyWordFor79FramesEach) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowArea = 1;
    stage.m_bShowReady = 1;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_READY, 60));
    const platform::Bitmap words = Words();

    // Ready frames 1-79: the area word with the area number 1 beside it.
    play.Frames(1);
    EXPECT_EQ(WrongCellPixels(play.LastFrame(), words, 0, 0, 128, 32, 256, 224), 0);
    EXPECT_EQ(WrongCellPixels(play.LastFrame(), words, 32, 128, 32, 32, 384, 224), 0);
    play.Frames(78);
    EXPECT_EQ(play.Scene()->m_nWordCounter, 79);
    EXPECT_EQ(play.Scene()->m_nWordCounter2, 0);
    // Ready frames 80-158: the ready word.
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_nWordCounter2, 1);
    EXPECT_EQ(WrongCellPixels(play.LastFrame(), words, 160, 0, 80, 32, 280, 224), 0);
    play.Frames(78);
    EXPECT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(play.Scene()->m_nWordCounter2, 79);
    // Ready frame 159 draws no word, starts the hero's animation and moves to the main step.
    play.Frames(1);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    EXPECT_EQ(play.Scene()->m_nWordCounter, 0);
    EXPECT_EQ(play.Hero().m_seqAnim.m_nList, 0);
    const int frame = play.Scene()->m_nFrame;
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_nFrame, frame + 1);
}

TEST_F(PlaySceneTest, ATestPlayGoesToTheMainStepOnItsFirstReadyFrame) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowArea = 1;
    stage.m_bShowReady = 1;
    ASSERT_TRUE(play.StartTestPlay(stage));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_READY, 60));
    play.Frames(1);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    EXPECT_EQ(play.Scene()->m_nWordCounter, 0);
    EXPECT_EQ(play.Scene()->m_nWordCounter2, 0);
}

TEST_F(PlaySceneTest, InReplayPlaybackWithAnEmptyPlayListThePauseMenuOffersNoReplayEntries) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_REPLAY));
    // A recording of ten seconds without input.
    const int16_t nothing[2] = {0, 0};
    for (int i = 0; i < 600; ++i) recReplayInput.Record(nothing);
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    platform::ScriptedInput space;
    space.Hold(platform::VK_SPACE, 0, 1);
    play.SetInput(space);
    play.Frames(1);
    ASSERT_EQ(play.Step(), PLAY_PAUSE);
    EXPECT_EQ(play.TakeSounds().back(), 4);
    play.Frames(1);
    const cVector<cMenuItem>& menu = play.Scene()->m_vPauseItem;
    const int expected[PAUSE_ITEM_COUNT] = {1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < PAUSE_ITEM_COUNT; ++i) EXPECT_EQ(menu[i].m_bEnabled, expected[i]) << i;
    // Text 20 of the default project, with the blank cell it keeps before its panel's border.
    EXPECT_EQ(menu[1].m_strText, "つづける　");
    EXPECT_EQ(cCmd::GetCmdNum(csrMenu.m_pCur->nRow, menu), 1);
    // The cursor stands on the second row of the menu centred on x = 320 at y = 272.
    EXPECT_EQ(csrMenu.m_pCur->nY, 272 + 16);
    EXPECT_EQ(csrMenu.m_pCur->nX, cCmd::CenterX(320, menu));
}

TEST_F(PlaySceneTest, WithoutLivesTheDeathOfTheHeroEndsTheGameOnceItsDeathDisplayIsOver) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    recPlayState.m_nLife = 0;
    play.Hero().m_bDefeated = 1;
    // A player's character without a death effect shows its death for one second at 60 frames.
    play.Frames(60);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    play.Frames(1);
    EXPECT_EQ(play.Step(), PLAY_GAMEOVER);
    EXPECT_EQ(recPlayState.m_nLife, 0);
}

TEST_F(PlaySceneTest, UnlimitedLivesStayUnlimitedAndTheStageStartsAgain) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    recPlayState.m_nLife = UNLIMITED_LIVES;
    play.Hero().m_bDefeated = 1;
    play.Frames(61);
    EXPECT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(recPlayState.m_nLife, UNLIMITED_LIVES);
    EXPECT_EQ(play.Hero().m_bDefeated, 0);
}

// The pause menu opened on the first frame of the main step, with the cursor moved down `down` rows
// and the decide key pressed on the frame after.
void ChooseFromPauseMenu(PlayHarness& play, int down) {
    platform::ScriptedInput input;
    input.Hold(platform::VK_SPACE, 0, 1);
    for (int i = 0; i < down; ++i) input.Hold(platform::VK_DOWN, 2 + 2 * i, 1);
    input.Hold('Z', 3 + 2 * down, 1);
    play.SetInput(input);
    play.Frames(4 + 2 * down);
}

TEST_F(PlaySceneTest, RetryFromThePauseMenuRestoresTheStageStartAndShowsTheReadyStepAgain) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    recSystem.m_bSpacePause = 1;
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    // What the play changed since the stage started.
    recPlayState.m_vCommonVar.At(5) = 123;
    const int32_t lives = recPlayState.m_nLife;
    recPlayState.m_nLife = lives - 1;
    play.Scene()->m_vStageVar.At(7) = 9;
    play.TakeSounds();
    ChooseFromPauseMenu(play, 1);
    EXPECT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(recPlayState.m_vCommonVar.At(5), 0);
    EXPECT_EQ(recPlayState.m_nLife, lives);
    EXPECT_EQ(play.Scene()->m_vStageVar.At(7), 0);
    // Pause, cursor, decide.
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{4, 0, 1}));
}

TEST_F(PlaySceneTest, QuittingADirectPlayFromThePauseMenuClosesTheProgram) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    ASSERT_TRUE(play.StartTestPlay(stage));
    recSystem.m_bSpacePause = 1;
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    // "つづける", under the cursor when the menu opens, goes back to the stage.
    ChooseFromPauseMenu(play, 0);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    EXPECT_EQ(play.ClosesPosted(), 0u);
    // One row up is "しゅうりょう".
    platform::ScriptedInput input;
    input.Hold(platform::VK_SPACE, 0, 1);
    input.Hold(platform::VK_UP, 2, 1);
    input.Hold('Z', 4, 1);
    play.SetInput(input);
    play.Frames(6);
    EXPECT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(play.ClosesPosted(), 1u);
}

TEST_F(PlaySceneTest, AStoryStageThatCannotBeLoadedEndsTheProgramWithoutSettingAnythingUp) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_CONTINUE));
    // A story stage in progress whose next area's file is gone.
    recPlayState.m_bResume = 1;
    recPlayState.m_bSeries = 1;
    recPlayState.m_nNextArea = 2;
    recPlayState.m_nArea = 2;
    platform::ClearShownMessageBoxes();
    play.Frames(1);
    EXPECT_TRUE(bForceQuit);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "ステージファイル  が読み込めません！");
    EXPECT_TRUE(play.Scene()->m_vStageVar.empty());
}

}  // namespace

namespace {

TEST_F(PlaySceneTest, TheWindowThreadClosesThePlaySceneThroughItsQuitFlag) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    ASSERT_TRUE(play.StartTestPlay(stage));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    pfnSetPlaySceneQuit.load()(1);
    EXPECT_EQ(play.Scene()->m_bQuit, 1);
    play.Frames(1);
    EXPECT_EQ(play.ClosesPosted(), 1u);
    // The player did not want to quit after all.
    pfnSetPlaySceneQuit.load()(0);
    play.Frames(1);
    EXPECT_EQ(play.ClosesPosted(), 1u);
}

TEST_F(PlaySceneTest, LeavingASingleFreeStageStartsItsFilesPlayAfreshForTheNextPlay) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    recSystem.m_bSpacePause = 1;
    recPlayState.m_nScore = 77;
    recPlayState.m_vCommonVar.At(3) = 5;
    // "しゅうりょう" is one row above the cursor.
    platform::ScriptedInput input;
    input.Hold(platform::VK_SPACE, 0, 1);
    input.Hold(platform::VK_UP, 2, 1);
    input.Hold('Z', 4, 1);
    play.SetInput(input);
    play.Frames(6);
    ASSERT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_TITLE);
    EXPECT_EQ(csrMenu.m_pCur->nRow, PLAY_MODE_FREE);
    play.Frames(60);
    EXPECT_EQ(gameMain.m_nScene, SCENE_TITLE);
    EXPECT_EQ(gameMain.m_nPrevScene, SCENE_PLAY);
    EXPECT_EQ(gameMain.m_nFps, 60);
    EXPECT_EQ(recPlayState.m_nScore, 0);
    EXPECT_EQ(recPlayState.m_vCommonVar.At(3), 0);
    EXPECT_EQ(recPlayState.m_bSeries, 0);
}

TEST_F(PlaySceneTest, SoundsOfTheProjectsTableAreSlotsFrom16On) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    ASSERT_TRUE(play.StartTestPlay(stage));
    play.TakeSounds();
    RequestDataSe(0);
    EXPECT_TRUE(play.TakeSounds().empty());
    RequestDataSe(3);
    RequestSe(SE_STAGE_END);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{19, 14}));
}

}  // namespace

// The text menus: only enabled entries are shown, one per row.
TEST(CommandMenuTest, RowsCountOnlyTheEnabledEntries) {
    testing_support::ResetProgramState();
    cVector<cMenuItem> menu(3);
    menu[0].m_strText = "あいう";
    menu[1].m_strText = "かきくけこ";
    menu[2].m_strText = "さ";
    menu[1].m_bEnabled = 0;
    EXPECT_EQ(cCmd::CountEnabled(menu), 2);
    EXPECT_EQ(cCmd::GetCmdNum(0, menu), 0);
    EXPECT_EQ(cCmd::GetCmdNum(1, menu), 2);
    // The disabled long entry does not widen the menu: 16 x (3 characters + the cursor's cell).
    EXPECT_EQ(cCmd::CenterX(320, menu), 320 - 32);
    // A row past the shown entries gives entry 0, and in debug mode says so.
    bDebugMode = 1;
    EXPECT_EQ(cCmd::GetCmdNum(2, menu), 0);
    bDebugMode = 0;
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "cCmd::GetCmdNum 番号が不正です！");
    // Entries without text do not move the menu.
    for (cMenuItem& item : menu) item.m_strText.clear();
    EXPECT_EQ(cCmd::CenterX(320, menu), 320);
    testing_support::ResetProgramState();
}

namespace {

TEST_F(PlaySceneTest, AOneSecondTimeLimitDefeatsTheHeroOnTheSixtiethFrameWhichIsNotDrawn) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 1;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    EXPECT_EQ(play.Scene()->m_nTimeLeft, 1);
    play.TakeSounds();
    play.Frames(59);
    EXPECT_EQ(play.Hero().m_bDefeated, 0);
    EXPECT_EQ(play.Scene()->m_nTimeLeft, 1);
    const uint64_t drawn = platform::GetPresenter().FramesPresented();
    const uint64_t hash = PlayHarness::Hash(play.LastFrame());
    play.Frames(1);
    EXPECT_EQ(play.Hero().m_bDefeated, 1);
    EXPECT_EQ(play.Scene()->m_nTimeLeft, 0);
    EXPECT_EQ(play.TakeSounds(), std::vector<int>{8});
    // The frame tick presents what the back buffer holds: the same picture as the frame before.
    EXPECT_EQ(platform::GetPresenter().FramesPresented(), drawn + 1);
    EXPECT_EQ(PlayHarness::Hash(play.LastFrame()), hash);
    EXPECT_EQ(play.Step(), PLAY_MAIN);
}

TEST_F(PlaySceneTest, ThePlayTimeCountsHundredthsFromTheFramesPlayed) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    play.Frames(100);
    // 100 x 100 / 60 = 166.
    EXPECT_EQ(play.Scene()->m_nPlayFrames, 100);
    EXPECT_EQ(play.Scene()->m_nPlayTime, 166);
    EXPECT_EQ(play.Scene()->m_nTimeLeft, NO_TIME_LIMIT);
    // Stops at 599999 hundredths.
    play.Scene()->m_nPlayFrames = 359999;
    play.Frames(2);
    EXPECT_EQ(play.Scene()->m_nPlayTime, 599999);
    const int frames = play.Scene()->m_nPlayFrames;
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_nPlayFrames, frames);
}

}  // namespace

namespace {

TEST(ProgramRestartTest, EachStartTakesTheFontCacheOfItsOwnSettings) {
    // The same process started three times, as the tests and benchmarks do: the text fonts follow the
    // settings file of each start, not the one the first start read.
    for (const int cache : {1, 0, 1}) {
        SCOPED_TRACE(cache);
        play_test::PlayHarness play;
        play.WriteSettings("Direct3D=1\nWindowMode=1\nD3D_FontCache=" + std::to_string(cache) + "\nExit\n");
        ASSERT_TRUE(play.StartAtTitle());
        EXPECT_EQ(fontMain[0].m_bCache, cache);
        EXPECT_EQ(fontMain[1].m_bCache, cache);
        EXPECT_EQ(fontMain[2].m_bCache, 0) << "the large font never caches";
    }
}

}  // namespace

// The rules reach the live scene as their world through lpPlayWorld: every setting of the scene's
// pointer sets it too, and the scene's end clears both.
TEST(PlayScenePointerTest, TheRulesSeeTheSceneThePointerNamesAndNothingOnceItIsGone) {
    cPlayScene* const previous = lpPlayScene;
    {
        cPlayScene scene;
        lpPlayScene = &scene;
        EXPECT_EQ(&lpPlayWorld->m_scrX, &scene.m_scrX);
        EXPECT_EQ(&lpPlayWorld->m_vStageVar, &scene.m_vStageVar);
        lpPlayScene = nullptr;
        EXPECT_EQ(lpPlayWorld, nullptr);
        lpPlayScene = &scene;
    }
    EXPECT_EQ(static_cast<cPlayScene*>(lpPlayScene), nullptr);
    EXPECT_EQ(lpPlayWorld, nullptr);
    lpPlayScene = previous;
}

namespace {

// Closing the window during a play asks whether to quit, in the language of the settings: its text
// and its buttons' labels. No keeps the play.
TEST(PlayQuitQuestionTest, TheQuestionAndItsButtonsAreInTheLanguageOfTheSettings) {
    const struct {
        const char* settings;
        const char* text;
        const char* caption;
        std::vector<std::string> buttons;  // UTF-8
    } cases[] = {
        {"Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n",
         "終了しますか？\n",
         "終了確認",
         {reinterpret_cast<const char*>(u8"はい"), reinterpret_cast<const char*>(u8"いいえ")}},
        {"Direct3D=1\nWindowMode=1\nShowFps=0\nEnglish=1\nExit\n",
         "Would you like to quit?\n",
         "End confirmation",
         {"Yes", "No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        PlayHarness play;
        play.WriteSettings(c.settings);
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_bShowReady = 0;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        platform::ClearShownMessageBoxes();
        platform::QueueMessageBoxAnswer(IDNO);
        platform::SendWindowMessage(hMainWnd.load(), WM_CLOSE, 0, 0);
        const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].buttons, c.buttons);
        play.Frames(1);
        EXPECT_EQ(play.Step(), PLAY_MAIN);
    }
}

}  // namespace
