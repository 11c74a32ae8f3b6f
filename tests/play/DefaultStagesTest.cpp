// The default project's stages as the writer makes them, played through the real program: the
// hero walking, stopping and jumping on the meadow by its own flows, position by position; a question
// block handing out its coin, and every block of the six stages that holds an item; the ready and
// clear words lettered; F1 and F2 saving plays in every kind of play; the first frames of each
// story stage compared with the pictures kept under tests/fixtures/play (the blocks, the hero and the
// enemies in their walking and jumping frames, the items, the status bar, the meadow's sign and
// greeting); and each of the six stages played from its start to its clear by its recording, and not
// cleared by holding right alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DefaultStagePlays.h"
#include "FramePng.h"
#include "PlayHarness.h"
#include "data/player/cPlayState.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "platform/input/Keyboard.h"
#include "play/cPlayScene.h"
#include "shell/ui/DialogManager.h"

namespace {

using play_test::PlayHarness;

constexpr const char* kSettings = "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n";

std::string StageFile(int stage) { return "data\\stg4\\Stage" + std::to_string(stage) + ".stg4_967"; }

// The hero stands when its bottom edge (y + 23) lies on the last pixel row above the ground's top.
int BottomRow(const cHero& hero) { return static_cast<int>(std::trunc(hero.m_dY + 23)); }

TEST(DefaultStagesTest, TheHeroWalksWhileAKeyIsHeldStopsWithItAndJumpsFiveHalfBlocksOnTheMeadow) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(1), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    // A new project's system data: the player's jump keeps its height, as the authoring tool now jumps.
    ASSERT_FALSE(JumpScale());
    ASSERT_FALSE(OldJump());

    // The hero stands at column 5, row 11 of the meadow (10 border cells around it): x = (5 + 10) x 32
    // + 8 + 0.5 = 488.5, y = (11 + 10) x 32 + 8 = 680, its bottom at 703 on the ground's top (704). The
    // first slime stands at column 16: x = (16 + 10) x 32 + 8 + 0.5 = 840.5.
    cHero& hero = play.Hero();
    ASSERT_EQ(hero.m_dX, 488.5);
    ASSERT_EQ(hero.m_dY, 680);
    ASSERT_EQ(listChara.size(), 4u);
    const cChara& slime = *std::next(listChara.begin());
    ASSERT_EQ(slime.m_dX, 840.5);

    // Right held in frames 1-10, nothing in 11-14, left in 15-19, button 1 (Z) in frame 25.
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 10);
    input.Hold(platform::VK_LEFT, 14, 5);
    input.Hold('Z', 24, 1);
    play.SetInput(input);

    // One movement sub-step a frame (hit-test level 11): the walking command, started anew in every
    // frame its key is held, moves 30 tenths = 3 pixels in it; the slime walks left 10 tenths = 1 pixel
    // a frame.
    double standingY = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
        double x = 488.5 + 3 * std::min(frame, 10);
        if (frame >= 15) x -= 3 * (std::min(frame, 19) - 14);
        EXPECT_EQ(hero.m_dX, x) << "frame " << frame;
        EXPECT_EQ(hero.m_nFacing, frame >= 15 ? 0 : 1) << "frame " << frame;
        // Gravity 0.4 a frame takes it below the ground's top every few frames; landing puts it back
        // onto the row above.
        EXPECT_EQ(BottomRow(hero), 703) << "frame " << frame;
        EXPECT_EQ(slime.m_dX, 840.5 - frame) << "frame " << frame;
        standingY = hero.m_dY;
    }
    EXPECT_EQ(hero.m_dX, 503.5);

    // The jump of 5 half blocks: speed v = (-G - sqrt(G (G + 8 x 80))) / 2 = -8.2024996094970 with
    // G = 0.4. In frame 25 the speed becomes v + G; after k + 1 frames the hero has moved
    // (k + 1) v + G (k + 1)(k + 2) / 2: highest after 20 frames (v + 20 G < 0 < v + 21 G), in frame 44,
    // 20 v + 84 G = -80.0499922 above where it stood; in frame 64 it is still 40 v + 328 = -0.0999844
    // above, in frame 65 it is 41 v + 344.4 = 8.0975160 below, its bottom in the ground: it lands.
    struct Airborne {
        int frame;
        double dy;
    };
    const Airborne expected[] = {{25, -7.8024996094970}, {44, -80.0499921899405}, {45, -79.8524917994375},
                                 {64, -0.0999843798809}};
    const Airborne* next = expected;
    for (int frame = 25; frame <= 64; ++frame) {
        play.Frames(1);
        ASSERT_EQ(play.Step(), PLAY_MAIN) << "frame " << frame;
        EXPECT_EQ(hero.m_dX, 503.5) << "frame " << frame;
        EXPECT_LT(hero.m_dY, standingY) << "frame " << frame;
        if (frame == next->frame) {
            EXPECT_NEAR(hero.m_dY - standingY, next->dy, 1e-9) << "frame " << frame;
            ++next;
        }
    }
    play.Frames(1);
    EXPECT_EQ(BottomRow(hero), 703) << "landed in frame 65";
    EXPECT_EQ(slime.m_dX, 840.5 - 65);
    EXPECT_EQ(slime.m_nFacing, 0);
    EXPECT_EQ(hero.m_nHP, 3);
}

// C swings the hero's sword: an object of the hero that is no shot, there from the frame of the
// press. X fires one shot straight ahead at 60 tenths of a pixel = 6 pixels a frame.
TEST(DefaultStagesTest, TheHeroSwingsItsSwordOnCAndShootsAheadOnX) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(1), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    platform::ScriptedInput input;
    input.Hold('C', 0, 1);
    input.Hold('X', 20, 1);
    play.SetInput(input);
    const cPoolList<cShot>& objects = play.Scene()->m_listShot;
    play.Frames(1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front().m_bIsShot, 0);
    EXPECT_EQ(objects.front().m_pOwner, &play.Hero());
    play.Frames(20);
    const auto shot = std::find_if(objects.begin(), objects.end(), [](const cShot& s) { return s.m_bIsShot == 1; });
    ASSERT_NE(shot, objects.end());
    EXPECT_EQ(shot->m_pOwner, &play.Hero());
    EXPECT_EQ(shot->m_dVX, 6.0);
    // The angle of 180 degrees leaves a rounding trace of sin(pi) in the vertical part.
    EXPECT_NEAR(shot->m_dVY, 0.0, 1e-9);
}

// The cave's moving block carries a hero standing on it: set down on its top, the hero goes right
// with it, 10 tenths = 1 pixel a frame, and stays on it without a key held.
TEST(DefaultStagesTest, TheMovingBlockCarriesTheHeroStandingOnIt) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(2), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    const auto mover = std::find_if(listChara.begin(), listChara.end(),
                                    [](const cChara& c) { return c.m_palDef.m_bBlockChara != 0; });
    ASSERT_NE(mover, listChara.end());
    cHero& hero = play.Hero();
    hero.m_dX = mover->m_dX;
    hero.m_dY = mover->m_dY - 24;
    play.Frames(2);
    const double x = hero.m_dX, moverX = mover->m_dX;
    play.Frames(20);
    EXPECT_EQ(mover->m_dX, moverX + 20);
    EXPECT_EQ(hero.m_dX, x + 20);
    EXPECT_EQ(BottomRow(hero), static_cast<int>(std::trunc(mover->m_dY)) - 1);
}

// The meadow's first question block (column 11, row 10: map cell 21, 20, x 672-703, y 640-671) holds
// a coin, which it hands to a hero standing on it, as blocks hand out their items: bumped from below
// it gives nothing. A coin adds 100 to the score and counts itself in stage variable 1; standing on,
// the hero gets the next coin when the block's one-second wait (60 frames at one sub-step a frame)
// is over.
TEST(DefaultStagesTest, AQuestionBlockHandsItsCoinToAHeroStandingOnItOnceASecondAndNothingWhenBumped) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(1), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    cHero& hero = play.Hero();
    const std::vector<int>& stageVars = play.Scene()->m_vStageVar;
    // Under the block, on the ground (its bottom at 703), jumping: the head meets the block's bottom.
    hero.m_dX = 21 * 32 + 8.5;
    platform::ScriptedInput jump;
    jump.Hold('Z', 5, 1);
    play.SetInput(jump);
    play.Frames(5);
    EXPECT_EQ(BottomRow(hero), 703);
    const double standing = hero.m_dY;
    // The jump's first frame takes the hero 7.8024996094970 up, as on the open meadow; in the next
    // its head would enter the block (above y 672) and is put back below it.
    play.Frames(1);
    EXPECT_NEAR(hero.m_dY - standing, -7.8024996094970, 1e-9);
    double highest = hero.m_dY;
    for (int frame = 0; frame < 60; ++frame) {
        play.Frames(1);
        highest = std::min(highest, hero.m_dY);
    }
    EXPECT_GE(highest, 672) << "stopped at the block's bottom";
    EXPECT_EQ(BottomRow(hero), 703) << "landed again";
    EXPECT_EQ(recPlayState.m_nScore, 0);
    EXPECT_EQ(stageVars.at(1), 0);

    // Set down on the block's top (its bottom at 639), still: the first coin comes as it lands.
    hero.m_dY = 640 - 24;
    play.SetInput(platform::ScriptedInput());
    play.FramesUntil([&] { return recPlayState.m_nScore > 0; }, 5);
    EXPECT_EQ(BottomRow(hero), 639);
    EXPECT_EQ(recPlayState.m_nScore, 100);
    EXPECT_EQ(stageVars.at(1), 1);
    play.Frames(59);
    EXPECT_EQ(recPlayState.m_nScore, 100);
    play.Frames(1);
    EXPECT_EQ(recPlayState.m_nScore, 200);
    EXPECT_EQ(stageVars.at(1), 2);
}

// Every block of the six stages that holds an item hands it to a hero set down on its top: the
// question blocks, three on the meadow, one in the cave and three on the hill of coins, each hold a
// coin worth 100 points. Stepping from one block onto another ends the wait of the one before.
TEST(DefaultStagesTest, EveryBlockThatHoldsAnItemHandsItToAHeroStandingOnIt) {
    const size_t holding[] = {3, 1, 0, 3, 0, 0};
    for (size_t stage = 0; stage < std::size(holding); ++stage) {
        const default_plays::StagePlay& recording = default_plays::StagePlays()[stage];
        SCOPED_TRACE(recording.file);
        PlayHarness play;
        play.WriteSettings(kSettings);
        ASSERT_TRUE(play.StartPlayFile(default_plays::StagePath(recording), PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
        // The map with its border of 10 cells on every side.
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < recStage.m_nHeight + 20; ++row)
            for (int column = 0; column < recStage.m_nWidth + 20; ++column)
                if (const cBlockCell* cell = FindBlockCell(column, row); cell && cell->Entry().m_nItemFrom != 0)
                    cells.emplace_back(column, row);
        EXPECT_EQ(cells.size(), holding[stage]);
        cHero& hero = play.Hero();
        for (const auto& [column, row] : cells) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
            const int score = recPlayState.m_nScore;
            hero.m_dX = column * 32 + 8.5;
            hero.m_dY = row * 32 - 24;
            EXPECT_TRUE(play.FramesUntil([&] { return recPlayState.m_nScore != score; }, 5));
            EXPECT_EQ(recPlayState.m_nScore, score + 100);
            EXPECT_EQ(BottomRow(hero), row * 32 - 1) << "on the block";
        }
    }
}

// The words of play as the bundled bitmaps letter them: "READY" over the meadow's start and
// "CLEAR!" over the result of its recorded clear (the game-over word: DefaultGameTest).
TEST(DefaultStagesTest, TheReadyAndClearWordsAreLettered) {
    const default_plays::StagePlay& meadow = default_plays::StagePlays()[0];
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(default_plays::StagePath(meadow), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_READY, 200));
    play.Frames(40);
    testing_support::ExpectMatchesGolden(play.LastFrame(), "play/default_word_ready");
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    play.SetInput(default_plays::Input(meadow.keys));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_STAGEEND, meadow.clearFrame + 10));
    play.Frames(60);
    testing_support::ExpectMatchesGolden(play.LastFrame(), "play/default_word_clear");
}

// The replay files in the replay folder.
size_t DefaultStagesReplayCount() {
    std::error_code error;
    const std::filesystem::directory_iterator folder("user_data/rpl4", error);
    return error ? 0 : static_cast<size_t>(std::distance(folder, std::filesystem::directory_iterator()));
}

// What the options' help promises of the bundled project in every kind of play: F1 asks with the
// replay-save question and saves the play so far, F2 saves the play before it (here the one that the
// valley's spikes ended, two columns ahead of the hero); with no play before, F2 is refused with the
// refusal sound.
TEST(DefaultStagesTest, F1AndF2SaveTheCurrentAndThePreviousPlayInStoryChallengeAndFreePlay) {
    for (int mode : {PLAY_MODE_NEW, PLAY_MODE_CHALLENGE, PLAY_MODE_FREE}) {
        SCOPED_TRACE(mode);
        PlayHarness play;
        play.WriteSettings(kSettings);
        ASSERT_TRUE(play.StartPlayFile("data\\stg4\\c02-1.stg4_967", mode));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
        auto tap = [&](int vk) {
            play.SetInput(default_plays::Input({{vk, 0, 1}}));
            play.Frames(2);
        };
        play.Frames(5);
        play.TakeSounds();
        tap(platform::VK_F1 + 1);
        EXPECT_EQ(play.TakeSounds(), std::vector<int>{SE_REFUSED});
        EXPECT_EQ(DefaultStagesReplayCount(), 0u);

        play.SetInput(default_plays::Input({{platform::VK_RIGHT, 0, 60}}));
        ASSERT_TRUE(play.FramesUntil([&] { return play.Hero().m_bDefeated != 0; }, 60));
        // A story asks after a miss whether to try again ("リトライ", the first entry).
        ASSERT_TRUE(play.FramesUntil([&] { return play.Step() == PLAY_READY || play.Step() == PLAY_CONTINUE; }, 200));
        EXPECT_EQ(play.Step(), mode == PLAY_MODE_NEW ? PLAY_CONTINUE : PLAY_READY);
        if (play.Step() == PLAY_CONTINUE) tap('Z');
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
        play.Frames(5);
        for (int key : {int(platform::VK_F1), platform::VK_F1 + 1}) {
            int asked = 0;
            // The question's button for a play that is not cleared saves it under the proposed name.
            ui::QueueDialogScript({ui::CallWith([&](HWND) { ++asked; }), ui::ClickItem(1002)});
            const size_t before = DefaultStagesReplayCount();
            tap(key);
            EXPECT_EQ(asked, 1) << key;
            EXPECT_EQ(DefaultStagesReplayCount(), before + 1) << key;
        }
    }
}

// The replay files in the replay folder, by name.
std::set<std::string> DefaultStagesReplayNames() {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("user_data/rpl4", error))
        names.insert(entry.path().filename().string());
    return names;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// F1 after a play has ended asks with the replay-save question, whose Enter takes the name that tells
// what the play was: right after the castle's clear the cleared name, after a story's miss in the
// valley (the spikes two columns ahead) the other one.
TEST(DefaultStagesTest, AfterAClearOrAMissEnterInTheReplayQuestionSavesUnderTheMatchingName) {
    const struct {
        int play;  // among default_plays::StagePlays()
        int mode;
        bool clear;  // played to its clear by its recording, else into its first harm by holding right
        int step;    // where F1 is pressed
        const char* ending;
    } cases[] = {
        {2, PLAY_MODE_FREE, true, PLAY_STAGEEND, "_CLEAR_.rpl4_967"},
        {4, PLAY_MODE_NEW, false, PLAY_CONTINUE, "_c02-1.rpl4_967"},
    };
    for (const auto& c : cases) {
        const default_plays::StagePlay& recording = default_plays::StagePlays()[c.play];
        SCOPED_TRACE(recording.file);
        PlayHarness play;
        play.WriteSettings(kSettings);
        ASSERT_TRUE(play.StartPlayFile(default_plays::StagePath(recording), c.mode));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
        play.SetInput(default_plays::Input(c.clear ? recording.keys
                                                   : std::vector<default_plays::KeyHold>{{platform::VK_RIGHT, 0, 60}}));
        ASSERT_TRUE(play.FramesUntilStep(c.step, recording.clearFrame + 200));
        play.Frames(5);
        const std::set<std::string> before = DefaultStagesReplayNames();
        std::string focused;
        ui::QueueDialogScript({ui::CallWith([&](HWND d) {
                                   const HWND focus = ui::GetFocus();
                                   for (int id : {1011, 1002, 1001})
                                       if (ui::GetDlgItem(d, id) == focus) focused = std::to_string(id);
                               }),
                               ui::PressKey(platform::VK_RETURN)});
        play.SetInput(default_plays::Input({{platform::VK_F1, 0, 1}}));
        play.Frames(2);
        EXPECT_EQ(focused, c.clear ? "1011" : "1002");
        std::vector<std::string> added;
        for (const std::string& name : DefaultStagesReplayNames())
            if (!before.count(name)) added.push_back(name);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(EndsWith(added[0], c.ending)) << added[0];
    }
}

class DefaultStageFramesTest : public ::testing::TestWithParam<int> {};

// Each stage at its first frame and after walking right for 40 frames with a jump in frame 20: the
// hero in its walking and jumping frames, the enemies walking, the items turning.
TEST_P(DefaultStageFramesTest, TheFirstFramesOfWalkingRight) {
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(StageFile(GetParam()), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 40);
    input.Hold('Z', 19, 1);
    play.SetInput(input);
    const std::string name = "play/default_stage" + std::to_string(GetParam()) + "_";
    play.Frames(1);
    testing_support::ExpectMatchesGolden(play.LastFrame(), name + "1");
    play.Frames(39);
    ASSERT_EQ(play.Step(), PLAY_MAIN);
    testing_support::ExpectMatchesGolden(play.LastFrame(), name + "40");
}

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStageFramesTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage" + std::to_string(info.param);
                         });

}  // namespace

namespace {

struct GoldenFrame {
    int frame;
    uint64_t hash;
};

struct Playthrough {
    // The stage's recording among default_plays::StagePlays().
    int play;
    // The score and the hero's HP when the stage ends cleared.
    int score;
    int hp;
    std::vector<GoldenFrame> golden;
};

// Slimes and coins are worth 100 each, turrets and boars 200, bats 300, the boss 5000.
const Playthrough kPlaythroughs[] = {
    {0,
     700,
     3,
     {{31, 12222270917878184476u},
      {250, 18344861694529119257u},
      {380, 1279843601261760051u},
      {595, 4045887691773408141u}}},
    {1,
     900,
     3,
     {{100, 5912730932036448855u},
      {200, 14912728421037464325u},
      {330, 9449876470101087500u},
      {400, 8764019443285464883u},
      {490, 872355448009552776u},
      {656, 4575300490065642116u}}},
    {2,
     5100,
     1,
     {{150, 245671701583860175u},
      {230, 12182245329732938935u},
      {250, 11673591453905704217u},
      {295, 5766340856520862161u}}},
    {3,
     400,
     3,
     {{100, 15662699605957273628u},
      {300, 5244185817754600577u},
      {526, 6391323337054603644u}}},
    {4,
     300,
     2,
     {{30, 13893779345025059893u},
      {150, 18078208170638876647u},
      {300, 3425147968728138549u},
      {478, 12657365116905101326u}}},
    {5,
     1100,
     2,
     {{100, 3022047107129346877u},
      {300, 11836015102603624411u},
      {455, 2022866453634195794u}}},
};

class DefaultStagePlaythroughTest : public ::testing::TestWithParam<Playthrough> {};

// Each stage played from its start to its clear by its recorded keys: the stage ends cleared in the
// recorded frame with the recorded score, and the chosen frames show what they showed.
TEST_P(DefaultStagePlaythroughTest, TheRecordedKeysClearTheStage) {
    const Playthrough& run = GetParam();
    const default_plays::StagePlay& recording = default_plays::StagePlays()[run.play];
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(default_plays::StagePath(recording), PLAY_MODE_FREE));
    // The fade-in and the ready word take the ticks the play driver's scripts count before the main
    // step.
    int ticks = 0;
    while (play.Step() != PLAY_MAIN && ticks < 400) {
        play.Frames(1);
        ++ticks;
    }
    ASSERT_EQ(ticks, default_plays::kTicksToMainStep);
    play.SetInput(default_plays::Input(recording.keys));
    auto golden = run.golden.begin();
    int frame = 0;
    while (frame < recording.clearFrame + 10 && play.Step() == PLAY_MAIN) {
        play.Frames(1);
        ++frame;
        if (golden != run.golden.end() && golden->frame == frame) {
            EXPECT_EQ(PlayHarness::Hash(play.LastFrame()), golden->hash) << "frame " << frame;
            ++golden;
        }
    }
    EXPECT_EQ(frame, recording.clearFrame);
    // Only a clear leads to the stage-end step; a defeat of the hero goes to the ready step again.
    EXPECT_EQ(play.Step(), PLAY_STAGEEND);
    EXPECT_FALSE(play.Hero().m_bDefeated);
    EXPECT_EQ(recPlayState.m_nScore, run.score);
    EXPECT_EQ(play.Hero().m_nHP, run.hp);
}

struct DefaultStageRightAlone {
    int play;  // among default_plays::StagePlays()
    // The frame in which the hero, walking right 3 pixels a frame, is first hurt or dies.
    int harmed;
};

// What the hero meets first: the meadow's slime and the hill's, each coming towards it a pixel a
// frame from 11 and 11 columns ahead, in frame 85; the cave's slime, 9 columns ahead, in frame 69;
// the boss in frame 80; the spikes two columns ahead in the valley in frame 15; the fort's turret,
// eight columns ahead, in frame 81.
const DefaultStageRightAlone kDefaultStageRightAlone[] = {{0, 85}, {1, 69}, {2, 80}, {3, 85}, {4, 15}, {5, 81}};

class DefaultStageRightAloneTest : public ::testing::TestWithParam<DefaultStageRightAlone> {};

// Holding right alone, without a jump or a shot, the hero runs into the stage's first pit, spike or
// enemy and is hurt or dies, long before the stage could be cleared.
TEST_P(DefaultStageRightAloneTest, TheHeroMeetsTheFirstPitOrEnemyAndTheStageIsNotCleared) {
    const default_plays::StagePlay& recording = default_plays::StagePlays()[GetParam().play];
    PlayHarness play;
    play.WriteSettings(kSettings);
    ASSERT_TRUE(play.StartPlayFile(default_plays::StagePath(recording), PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    play.SetInput(default_plays::Input({{platform::VK_RIGHT, 0, 200}}));
    const int hp = play.Hero().m_nHP;
    int harmed = 0;
    for (int frame = 1; frame <= 200 && !harmed; ++frame) {
        play.Frames(1);
        ASSERT_NE(play.Step(), PLAY_STAGEEND) << "frame " << frame;
        if (play.Step() != PLAY_MAIN || play.Hero().m_bDefeated || play.Hero().m_nHP < hp) harmed = frame;
    }
    EXPECT_EQ(harmed, GetParam().harmed);
}

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStageRightAloneTest, ::testing::ValuesIn(kDefaultStageRightAlone),
                         [](const ::testing::TestParamInfo<DefaultStageRightAlone>& info) {
                             const std::string file = default_plays::StagePlays()[info.param.play].file;
                             std::string name = file.substr(0, file.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Stages, DefaultStagePlaythroughTest, ::testing::ValuesIn(kPlaythroughs),
                         [](const ::testing::TestParamInfo<Playthrough>& info) {
                             const std::string file = default_plays::StagePlays()[info.param.play].file;
                             std::string name = file.substr(0, file.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
