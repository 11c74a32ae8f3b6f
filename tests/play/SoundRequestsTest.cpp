// The game's sound and music requests as the program serves them: the main window's procedure on the
// window thread, the music manager over the scripted Ogg player and the MIDI library's stand-in, and
// the sound-effect slots through the mixer. Music is asked for by the menus' requests, by the stage's
// set-up and by the music command of a flow; the loop switch that comes with the request decides
// whether the piece plays once or without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandFlows.h"
#include "PlayHarness.h"
#include "ScriptedVox.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/world/SoundRequest.h"
#include "media/music/cBgmPlayer.h"
#include "media/sound/DSound.h"
#include "platform/midi/GGS4Library.h"
#include "play/cPlayScene.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

using Calls = std::vector<std::string>;

// Two pieces of the default project's music table, both at volume 80.
constexpr int kMidiEntry = 1;  // "bgm\Title.mid"
constexpr int kOggEntry = 10;  // "bgm\Boss.ogg"


struct MusicCase {
    int slot;   // 0-5 a menu screen's music, 6 the stage's
    int entry;  // of the music table
    int loop;
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << "slot " << c.slot << " entry " << c.entry << " loop " << c.loop;
}

class SoundRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripted_vox::TakeCalls();
        platform::TakeGGS4Calls();
    }

    // What the music players were told since the last look: the piece of `entry` played on channel 0
    // as entry `slot` of the music manager, without end when `loop` is not 0, once when it is 0.
    void ExpectPlayed(const MusicCase& c) {
        const std::string what = ::testing::PrintToString(c);
        const Calls vox = scripted_vox::TakeCalls();
        const Calls ggs4 = platform::TakeGGS4Calls();
        if (c.entry == kOggEntry) {
            // Load, volume 80 % as 0.8, the largest loop count for "without end", play.
            const Calls tail = {"load bgm\\Boss.ogg", "volume 0.80", c.loop ? "loop 2147483647" : "loop 0", "play"};
            ASSERT_GE(vox.size(), tail.size()) << what;
            EXPECT_EQ(Calls(vox.end() - tail.size(), vox.end()), tail) << what;
            EXPECT_EQ(bgmMain.m_vChannelState.At(0), cBgmPlayer::CHANNEL_OGG) << what;
        } else {
            // The file goes into the library's list under the channel's id; bit 0 of the play option
            // repeats it without end.
            const Calls tail = {"GGS4AddListFromFileA bgm\\Title.mid 0 0", "GGS4SetMasterVolume -26",
                                c.loop ? "GGS4Play 1 0 0 0 0" : "GGS4Play 0 0 0 0 0"};
            ASSERT_GE(ggs4.size(), tail.size()) << what;
            EXPECT_EQ(Calls(ggs4.end() - tail.size(), ggs4.end()), tail) << what;
            EXPECT_EQ(bgmMain.m_vChannelState.At(0), cBgmPlayer::CHANNEL_MIDI) << what;
        }
        EXPECT_EQ(bgmMain.m_nCurEntry, c.slot) << what;
    }

    // Both players silent, and what they were told forgotten.
    void StopMusic() {
        bgmMain.Stop();
        scripted_vox::TakeCalls();
        platform::TakeGGS4Calls();
    }

    // Declared before the program, so that the program's players are the scripted ones to the end.
    scripted_vox::Installed vox_;
    play_test::PlayHarness play;
};

const MusicCase kRequests[] = {
    {0, kOggEntry, 1},  {2, kOggEntry, 0},  {4, kMidiEntry, 1}, {5, kMidiEntry, 0},
    {6, kOggEntry, 1},  {6, kOggEntry, 0},  {6, kMidiEntry, 1}, {6, kMidiEntry, 0},
};

TEST_F(SoundRequestsTest, EachMusicRequestPlaysItsPieceWithItsLoopSwitch) {
    ASSERT_TRUE(play.StartAtTitle());
    for (const MusicCase& c : kRequests) {
        StopMusic();
        if (c.slot == BGM_STAGE_SLOT) {
            RequestStageBgm(c.entry, c.loop);
        } else {
            // A menu screen asks for the music and the loop switch the system data gives its slot.
            recSystem.m_vMenuBgm.At(c.slot) = c.entry;
            recSystem.m_vMenuBgmLoop.At(c.slot) = static_cast<uint8_t>(c.loop);
            gameMain.m_nLastBgm = 0;
            EXPECT_EQ(gameMain.RequestBgm(c.entry, c.loop, c.slot), 1);
        }
        ExpectPlayed(c);
    }
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(SoundRequestsTest, MusicNumberZeroStopsTheMusic) {
    ASSERT_TRUE(play.StartAtTitle());
    RequestStageBgm(kOggEntry, 1);
    scripted_vox::TakeCalls();
    RequestStageBgm(0, 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), Calls{"stop"});
    recSystem.m_vMenuBgm.At(3) = kOggEntry;
    gameMain.RequestBgm(kOggEntry, 1, 3);
    scripted_vox::TakeCalls();
    recSystem.m_vMenuBgm.At(3) = 0;
    gameMain.RequestBgm(0, 1, 3);
    EXPECT_EQ(scripted_vox::TakeCalls(), Calls{"stop"});
}

// The stage's own music, asked for by its set-up with the stage's loop switch (every stage of the
// default project asks for its music to loop), and by the music command of a flow, whose first value
// is the piece and second the loop switch.
class StageMusicTest : public SoundRequestsTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(StageMusicTest, StageSetUpPlaysTheStagesMusicWithTheStagesLoopSwitch) {
    const MusicCase c = GetParam();
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    stage.m_nBgm = c.entry;
    stage.m_nBgmParam = c.loop;
    ASSERT_TRUE(play.StartTestPlay(stage));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    ExpectPlayed(c);
    EXPECT_EQ(recPlayState.m_nStageBgm, c.entry);
    EXPECT_EQ(recPlayState.m_nStageBgmParam, c.loop);
}

TEST_P(StageMusicTest, TheMusicCommandPlaysItsPieceWithItsLoopSwitch) {
    const MusicCase c = GetParam();
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    // A second into play the hero's flow asks for the music, then waits for the rest of the test.
    cFlowData flow;
    flow.m_nTrigger = TRIGGER_ALWAYS;
    flow.m_vCmd.push_back(command_flows::Cmd(CMD_WAIT, {}, 10));
    flow.m_vCmd.push_back(command_flows::Cmd(CMD_BGM, {{0, c.entry}, {1, c.loop}}));
    flow.m_vCmd.push_back(command_flows::Cmd(CMD_WAIT, {}, 1000));
    stage.m_vCharaPlace[0].m_vFlow.push_back(flow);
    ASSERT_TRUE(play.StartTestPlay(stage));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 120));
    StopMusic();
    play.Frames(90);
    ExpectPlayed(c);
}

INSTANTIATE_TEST_SUITE_P(Pieces, StageMusicTest,
                         ::testing::Values(MusicCase{6, kMidiEntry, 1}, MusicCase{6, kMidiEntry, 0},
                                           MusicCase{6, kOggEntry, 1}, MusicCase{6, kOggEntry, 0}),
                         [](const auto& info) {
                             return std::string(info.param.entry == kOggEntry ? "Ogg" : "Midi") +
                                    (info.param.loop ? "Looping" : "Once");
                         });

TEST_F(SoundRequestsTest, ASoundRequestPlaysItsSlot) {
    ASSERT_TRUE(play.StartAtTitle());
    play.TakeSounds();
    const int last = static_cast<int>(vecSound.size()) - 1;
    ASSERT_GT(last, SE_RANKING_ENTRY) << "the project's own sounds follow the program's";
    for (int slot : {int{SE_CURSOR}, int{SE_DAMAGE}, int{SE_RANKING_ENTRY}, last}) {
        RequestSe(slot);
        EXPECT_EQ(play.TakeSounds(), std::vector<int>{slot});
    }
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

// A slot outside the table is the checked access's failure: its line in the report, the program
// ends in order, and slot 0 plays meanwhile.
class SoundSlotOutsideTest : public SoundRequestsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoundSlotOutsideTest, IsReportedEndsTheProgramAndPlaysSlotZero) {
    ASSERT_TRUE(play.StartAtTitle());
    play.TakeSounds();
    const int count = static_cast<int>(vecSound.size());
    const int slot = GetParam() == 0 ? count : GetParam();
    RequestSe(slot);
    EXPECT_EQ(play.TakeSounds(), std::vector<int>{0});
    const std::string line =
        StrFormat("err V[%d] ( %d , %d )", slot, count, static_cast<int>(sizeof(DSSOUNDDATA)));
    const std::vector<std::string> report = testing_support::SplitLines(testing_support::ReadText("Report_Game.txt"));
    EXPECT_EQ(std::count(report.begin(), report.end(), line), 1) << line;
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(play.ClosesPosted(), 1u);
}

// 0 stands for the slot just past the table.
INSTANTIATE_TEST_SUITE_P(Slots, SoundSlotOutsideTest, ::testing::Values(0, 1000, -1, INT32_MIN));

}  // namespace
