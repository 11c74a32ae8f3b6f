// The end of a stage on a small stage, frame by frame: the tally and its extra lives, the ranking
// places and the ranking entry, and where the play goes next.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayHarness.h"
#include "data/player/RankingFile.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "media/graphics/SurfaceTable.h"
#include "platform/input/Keyboard.h"
#include "platform/window/Presenter.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/RecordFile.h"

namespace {

using play_test::PlayHarness;

constexpr int kWordShown = 200;

class StageEndTest : public ::testing::Test {
protected:
    // A free play of a small stage in its main step, without the ready word.
    void StartFree(int mode = PLAY_MODE_FREE) {
        cStageData stage = play_test::MakeStage(20, 15, 3, 10);
        stage.m_bShowReady = 0;
        ASSERT_TRUE(play.StartPlay(stage, mode));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    }
    // The stage-clear command has ended the stage: the next main-step frame ends it.
    void ClearStage() {
        play.Scene()->m_nCmdResult = 1;
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_STAGEEND);
    }
    // The end-of-stage step until its clear word has opened (4 a frame up to 200).
    void WaitForTheClearWord() {
        play.Frames(kWordShown / 4);
        ASSERT_EQ(play.Scene()->m_nWordCounter, kWordShown);
    }
    uint64_t Presented() const { return platform::GetPresenter().FramesPresented(); }
    // Decide once the clear word is shown: the step decides where the play goes and fades out.
    void LeaveTheStage() {
        WaitForTheClearWord();
        platform::ScriptedInput decide;
        decide.Hold('Z', 0, 1);
        play.SetInput(decide);
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_FADEOUT);
    }

    PlayHarness play;
};

TEST_F(StageEndTest, EachTenThousandPointsOfTheScoreGiveALifeWithItsSoundAndA30FrameNotice) {
    StartFree();
    recSystem.m_bExtendByScore = 1;
    recSystem.m_nExtendScore = 10000;
    struct Case {
        int32_t lives, livesAfter;
        int extraLives;
    };
    // 9500 + 21500 = 31000: 31000 / 10000 - 9500 / 10000 = 3 lives.
    const Case cases[] = {{2, 5, 3}, {98, 99, 3}, {99, 99, 3}, {UNLIMITED_LIVES, UNLIMITED_LIVES, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
        recPlayState.m_nLife = c.lives;
        recPlayState.m_nPlayScore = 9500;
        recPlayState.m_nScore = 21500;
        play.TakeSounds();
        const uint64_t before = Presented();
        ClearStage();
        EXPECT_EQ(recPlayState.m_nPlayScore, 31000);
        EXPECT_EQ(recPlayState.m_nLife, c.livesAfter);
        std::vector<int> sounds = {14};
        sounds.insert(sounds.end(), c.extraLives, 15);
        EXPECT_EQ(play.TakeSounds(), sounds);
        // Each notice keeps the picture for 30 frames; the frame tick presents the frame once more.
        EXPECT_EQ(Presented() - before, static_cast<uint64_t>(c.extraLives * 30 + 1));
        // Back to the stage for the next case.
        WaitForTheClearWord();
        platform::ScriptedInput decide;
        decide.Hold('Z', 0, 1);
        play.SetInput(decide);
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_FADEOUT);
    }
}

TEST_F(StageEndTest, AnExtraLifesIconRisesAPixelEveryFourFramesOfItsNoticeAndGoesAfterIt) {
    StartFree();
    recSystem.m_bExtendByScore = 1;
    recSystem.m_nExtendScore = 10000;
    recPlayState.m_nLife = 3;
    recPlayState.m_nPlayScore = 0;
    recPlayState.m_nScore = 10000;
    // Every picture presented during the notice, by its hash.
    std::vector<uint64_t> shown;
    platform::Presenter& presenter = platform::GetPresenter();
    presenter.SetFrameReadyNotifier([&] { shown.push_back(PlayHarness::Hash(presenter.LastFrame())); });
    ClearStage();
    presenter.SetFrameReadyNotifier(nullptr);
    EXPECT_TRUE(play.Scene()->m_listMessage.empty());
    ASSERT_EQ(shown.size(), 31u);
    // Frames 1-30 of the notice show the icon 0, 0, 0, 1, 1, 1, 1, 2 ... 7 pixels up: 8 pictures, each
    // shown for the frames of its rise; the last presented frame is the stage without the icon.
    std::vector<uint64_t> distinct;
    for (int k = 0; k < 30; ++k)
        if (distinct.empty() || distinct.back() != shown[k]) distinct.push_back(shown[k]);
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_NE(shown[2], shown[3]);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), shown[0]), 3);
    EXPECT_NE(shown[30], shown[29]);
}

TEST_F(StageEndTest, TheTallyAddsTheStagesResultsToThePlaysSums) {
    StartFree();
    recPlayState.m_nPlayScore = 100;
    recPlayState.m_nScore = 250;
    recPlayState.m_nClearTime = 1000;
    recPlayState.m_nRemainHp = 4;
    play.Frames(30);
    play.Hero().m_nHP = 3;
    play.Hero().m_nSP = 2;
    const int frames = play.Scene()->m_nPlayFrames;
    ClearStage();
    EXPECT_EQ(recPlayState.m_nPlayScore, 350);
    // A stage without a time limit adds no remaining time.
    EXPECT_EQ(recPlayState.m_nRemainTime, 0);
    // The play time of the frames played, in hundredths of a second.
    EXPECT_EQ(recPlayState.m_nClearTime, 1000 + play.Scene()->m_nPlayTime);
    EXPECT_EQ(play.Scene()->m_nPlayFrames, frames + 1);
    EXPECT_EQ(recPlayState.m_nRemainHp, 7);
    EXPECT_EQ(recPlayState.m_nRemainSp, 2);
    EXPECT_EQ(play.Scene()->m_vResult, (cVector<int>{350, 0, recPlayState.m_nClearTime, 7, 2}));
}

TEST_F(StageEndTest, ATestPlayTakesNoRankingPlaces) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    ASSERT_TRUE(play.StartTestPlay(stage));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    recPlayState.m_nScore = 500;
    ClearStage();
    EXPECT_EQ(play.Scene()->m_vResult.At(0), 500);
    EXPECT_EQ(play.Scene()->m_vRankPos, (cVector<int>(RESULT_KIND_COUNT, -1)));
    EXPECT_EQ(play.Scene()->m_bNewRecord, 0);
}

TEST_F(StageEndTest, AFreePlayTakesRankingPlacesOfTheKindsThatTheGameKindAndTheStageShow) {
    StartFree();
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.At(1) = 0;
    recStage.m_vShowResult.At(4) = 0;
    recPlayState.m_nScore = 700;
    ClearStage();
    // A fresh ranking takes every result at its first place.
    EXPECT_EQ(play.Scene()->m_vRankPos, (cVector<int>{0, -1, 0, 0, -1}));
    EXPECT_EQ(play.Scene()->m_bNewRecord, 1);
}

TEST_F(StageEndTest, OnceTheClearWordIsShownTheResultsBoxStandsAt336_224WhileRankingsAreTaken) {
    StartFree();
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.assign(RESULT_KIND_COUNT, 0);
    recSystem.m_vModeSetting.At(GK_FREE).m_vResultKind.At(0) = 1;
    recPlayState.m_nScore = 700;
    ClearStage();
    ASSERT_EQ(recPlayState.m_nPlayScore, 700);
    WaitForTheClearWord();
    const platform::Frame withBox = play.LastFrame();
    // The same still frame without rankings has no box.
    gameMain.m_bRanking = 0;
    play.Frames(1);
    const platform::Frame without = play.LastFrame();
    // The score alone: "スコア" and 700 make a box of (3 + 3 + 2) * 16 = 128 by 16 at (336, 224), its
    // value at 336 + 16 * 3 + 32 = 416. Its frame may take one pixel around it.
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (withBox.At(x, y) == without.At(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "no box";
    EXPECT_GE(left, 335);
    EXPECT_GE(top, 223);
    EXPECT_LE(right, 464);
    EXPECT_LE(bottom, 240);
    EXPECT_GE(right, 416) << "the value is part of it";
}

TEST_F(StageEndTest, AutomaticRegistrationEntersTheFixedNameOnDecideAndShowsTheRankingUntilDecide) {
    StartFree();
    recOption.m_nRankingEntry = 3;
    recOption.m_strPlayerName = "ABC";
    recPlayState.m_nScore = 700;
    ClearStage();
    WaitForTheClearWord();
    play.TakeSounds();
    // Decide ends the step; the ranking display that follows waits for its own decide, in its third
    // pass.
    platform::ScriptedInput decide;
    decide.Hold('Z', 0, 1).Hold('Z', 3, 1);
    play.SetInput(decide);
    const uint64_t before = Presented();
    play.Frames(1);
    EXPECT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(play.Scene()->m_bRankEntered, 1);
    // The entry's sound, then decide in the ranking display.
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{16, 1}));
    EXPECT_EQ(Presented() - before, 2u + 1u);

    cRankingSet saved;
    ASSERT_EQ(LoadRankingFile(saved, GK_FREE, recPlayState.m_strStageName, 0, 0, 0), 1);
    const cRankingEntry& first = saved.m_vTable.At(0).m_vEntry.At(0);
    EXPECT_EQ(first.m_bUsed, 1);
    EXPECT_EQ(first.m_strName, "ABC");
    EXPECT_EQ(first.m_nScore, 700);
    EXPECT_EQ(saved.m_vTable.At(0).m_vEntry.At(1).m_bUsed, 0);
}

TEST_F(StageEndTest, TheRankingDisplayShowsTheTableOfTheShownKindAt184_64WithThePlaceReached) {
    StartFree();
    recOption.m_nRankingEntry = 3;
    recOption.m_strPlayerName = "ABC";
    // Two results already stand above the new one: it takes place 2 of the score table.
    for (int i = 0; i < 2; ++i) InsertRankEntry(recRanking.m_vTable.At(0), "OLD", 900 - i);
    recPlayState.m_nScore = 700;
    ClearStage();
    ASSERT_EQ(play.Scene()->m_vRankPos.At(0), 2);
    WaitForTheClearWord();
    // The frames the ranking display presents, taken as they are presented; decide in its third pass.
    std::vector<platform::Frame> shown;
    platform::GetPresenter().SetFrameReadyNotifier([&] { shown.push_back(platform::GetPresenter().LastFrame()); });
    platform::ScriptedInput decide;
    decide.Hold('Z', 0, 1).Hold('Z', 3, 1);
    play.SetInput(decide);
    play.Frames(1);
    platform::GetPresenter().SetFrameReadyNotifier(nullptr);
    ASSERT_EQ(play.Scene()->m_bRankEntered, 1);
    ASSERT_GE(shown.size(), 2u);
    // The still stage with the score table over it, the cursor symbol on place 2.
    ASSERT_EQ(recPlayState.m_nRankingKind, 0);
    play.Scene()->DrawFrame(0, 1, 0, 1);
    recRanking.Draw(&BackBuffer, 184, 64, 0, 2);
    gameMain.Present();
    EXPECT_EQ(shown[0].pixels, play.LastFrame().pixels);
}

TEST_F(StageEndTest, ManualRegistrationWaitsForF3AndAsksForTheName) {
    StartFree();
    recOption.m_nRankingEntry = 0;
    recPlayState.m_strRankName = "XYZ";
    recPlayState.m_nScore = 700;
    ClearStage();
    play.Frames(10);
    EXPECT_EQ(play.Scene()->m_bRankEntered, 0);
    // F3, then decide in the ranking display's first pass.
    platform::ScriptedInput keys;
    keys.Hold(platform::VK_F1 + 2, 0, 1).Hold('Z', 1, 1);
    play.SetInput(keys);
    play.TakeSounds();
    play.Frames(1);
    EXPECT_EQ(play.Scene()->m_bRankEntered, 1);
    // The name entry was offered the last name; without a dialog it comes back unchanged.
    EXPECT_EQ(play.Scene()->m_strEntryName, "XYZ");
    EXPECT_EQ(recPlayState.m_strRankName, "XYZ");
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{16, 1}));
    EXPECT_EQ(recRanking.m_vTable.At(0).m_vEntry.At(0).m_strName, "XYZ");
    // Holding F3 again enters nothing twice.
    keys = platform::ScriptedInput();
    keys.Hold(platform::VK_F1 + 2, 0, 5);
    play.SetInput(keys);
    play.Frames(5);
    EXPECT_EQ(recRanking.m_vTable.At(0).m_vEntry.At(1).m_bUsed, 0);
}

TEST_F(StageEndTest, AFreePlayOutsideASeriesStartsTheSameStageAgain) {
    StartFree();
    recPlayState.m_bHeroStart = 1;
    ClearStage();
    WaitForTheClearWord();
    platform::ScriptedInput decide;
    decide.Hold('Z', 0, 1);
    play.SetInput(decide);
    play.TakeSounds();
    play.Frames(1);
    EXPECT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
    EXPECT_EQ(recPlayState.m_bHeroStart, 0);
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{1}));
}

TEST_F(StageEndTest, AStageThatCarriesItsHeroOutStoresTheHeroAsItLeaves) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    stage.m_bCarryOut = 1;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    // The project carries the character effect (property 4) and the HP (property 11).
    recSystem.m_vCarrySwitch.At(4) = 1;
    recSystem.m_vCarrySwitch.At(11) = 1;
    play.Hero().m_nHP = 2;
    cCharaEffect& effect = play.Hero().m_CharaEffect;
    effect.m_nId = 1;
    effect.m_nRunMode = 2;
    effect.m_bLoop = 1;
    ClearStage();
    LeaveTheStage();
    const cCarryOver& stored = recPlayState.m_vCarryOver.At(0);
    EXPECT_EQ(recPlayState.m_bCarryStored, 1);
    EXPECT_EQ(stored.m_Chara.m_nEffect, 1);
    EXPECT_EQ(stored.m_Chara.m_nEffectMode, 2);
    EXPECT_EQ(stored.m_Chara.m_bEffectLoop, 1);
    EXPECT_EQ(stored.m_nHp, 2);
    EXPECT_EQ(recPlayState.m_vCarryFlag.At(4), 1);
    EXPECT_EQ(recPlayState.m_vCarryFlag.At(12), 0) << "the SP is not carried";
}

TEST_F(StageEndTest, AChallengeStageRecordsItsClearBestScoreAndOpensTheNextStage) {
    StartFree(PLAY_MODE_CHALLENGE);
    recPlayState.m_nChallengeOpen = 1;
    recPlayState.m_nTotalScore = 50;
    recPlayState.m_vStageResult.At(0).m_nBest = 100;
    recPlayState.m_nScore = 300;
    ClearStage();
    WaitForTheClearWord();
    platform::ScriptedInput decide;
    decide.Hold('Z', 0, 1);
    play.SetInput(decide);
    play.Frames(1);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_CHALLENGE);
    const cStageClear& result = recPlayState.m_vStageResult.At(0);
    EXPECT_EQ(result.m_bCleared, 1);
    EXPECT_EQ(result.m_nBest, 300);
    // The total grows by the improvement: 50 + (300 - 100).
    EXPECT_EQ(recPlayState.m_nTotalScore, 250);
    EXPECT_EQ(recPlayState.m_nChallengeOpen, 2);
    cPlayState saved;
    ASSERT_EQ(saved.LoadFromFile("user_data\\challenge\\Challenge.dat"), 1);
    EXPECT_EQ(saved.m_vStageResult.At(0).m_nBest, 300);
}

struct StoryCase {
    int32_t afterLastWorld;
    int nextScene;
    int32_t switchAfter, roundAfter;
};

class StoryEndTest : public ::testing::TestWithParam<StoryCase> {
protected:
    PlayHarness play;
};

// 0: the world map; 1: the next round (every switch off but switch 0); 2: the title.
INSTANTIATE_TEST_SUITE_P(ClearActions, StoryEndTest,
                         ::testing::Values(StoryCase{0, SCENE_WORLDMAP, 1, 0}, StoryCase{1, SCENE_WORLDMAP, 0, 1},
                                           StoryCase{2, SCENE_TITLE, 1, 0}));

TEST_P(StoryEndTest, AStoryStageSetsItsSwitchRecordsItsScoreAndGoesOnByTheClearAction) {
    const StoryCase& c = GetParam();
    cStageData stage = play_test::MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_NEW));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    recPlayState.m_nStageNo = 2;
    recPlayState.m_nAfterLastWorld = c.afterLastWorld;
    recPlayState.m_nScore = 400;
    play.Scene()->m_nCmdResult = 1;
    play.Frames(1 + kWordShown / 4);
    platform::ScriptedInput decide;
    decide.Hold('Z', 0, 1);
    play.SetInput(decide);
    play.Frames(1);
    ASSERT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, c.nextScene);
    EXPECT_EQ(recPlayState.m_vStageSwitch.At(2), c.switchAfter);
    EXPECT_EQ(recPlayState.m_vStageSwitch.At(0), 1);
    EXPECT_EQ(recPlayState.m_nRound, c.roundAfter);
    EXPECT_EQ(recPlayState.GetClearScore(recPlayState.m_strStageKey), 400);
    if (c.nextScene == SCENE_TITLE) {
        EXPECT_EQ(csrMenu.m_pCur->nRow, PLAY_MODE_NEW);
    }
}

TEST_F(StageEndTest, ASeriesGoesOnWithTheNextAreasFileAndTakesRankingsOnlyAtItsEnd) {
    cStageData first = play_test::MakeStage(20, 15, 3, 10);
    first.m_bShowReady = 0;
    first.m_strName = "first";
    cStageData second = first;
    second.m_strName = "second";
    dwDataVersion = DATA_VERSION;
    ASSERT_EQ(first.SaveToFile("data\\stg4\\B-1.stg4_967"), 1);
    ASSERT_EQ(second.SaveToFile("data\\stg4\\B-2.stg4_967"), 1);
    dwDataVersion = 0;
    ASSERT_TRUE(play.StartPlayFile("data\\stg4\\B-1.stg4_967", PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    EXPECT_EQ(recPlayState.m_bSeries, 1);
    // The stage-clear command asks for the next area.
    recPlayState.m_nNextArea = 2;
    recPlayState.m_nScore = 100;
    ClearStage();
    EXPECT_EQ(play.Scene()->m_vRankPos, (cVector<int>(RESULT_KIND_COUNT, -1))) << "the series goes on";
    LeaveTheStage();
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_PLAY);
    EXPECT_EQ(recPlayState.m_nArea, 2);
    EXPECT_EQ(recStage.m_strName, "second");
    EXPECT_TRUE(recReplayInput.m_vDir.empty()) << "the next area's play is recorded afresh";
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    EXPECT_EQ(recStage.m_strName, "second");

    // The last area: no file B-3, so the results of the series are ranked and the play ends.
    recPlayState.m_nNextArea = 3;
    recPlayState.m_nScore = 50;
    ClearStage();
    EXPECT_EQ(play.Scene()->m_vResult.At(0), 150);
    EXPECT_EQ(play.Scene()->m_vRankPos.At(0), 0);
    LeaveTheStage();
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_TITLE);
    EXPECT_EQ(recPlayState.m_nArea, 2);
}

}  // namespace
