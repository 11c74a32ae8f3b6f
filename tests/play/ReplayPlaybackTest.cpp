// Replays are played back through the same frame logic: a scripted play of the default project's
// first stage, its hero walking and jumping by key-driven flows, saved when the play ends, plays back
// to the same pictures and the same positions frame by frame, in the same run and in a fresh one; so
// does a play of a stage whose hero takes everything from the stage's own palette, after another stage
// was played. And the replay play list moves from one replay to the next.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "DiskFreeProbe.h"
#include "HeroFlows.h"
#include "PlayHarness.h"
#include "data/palette/PaletteInherit.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/objects/cItem.h"
#include "game/world/PlayObjects.h"
#include "platform/input/Keyboard.h"
#include "platform/system/LocalTime.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFileList.h"
#include "scenes/cReplaySelectScene.h"
#include "scenes/cTitleScene.h"
#include "shell/cGame.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

namespace {

namespace fs = std::filesystem;
using namespace hero_flows;
using play_test::PlayHarness;
using play_test::WriteReplay;

constexpr uint64_t kPlentyOfSpace = uint64_t{1} << 33;
constexpr int kPlayFrames = 600;

struct FrameState {
    uint64_t picture = 0;  // the hash of the frame's pixels
    uint64_t objects = 0;  // positions and values of the hero, the characters, the items and the score
    bool operator==(const FrameState&) const = default;
};

void Mix(uint64_t& hash, const void* data, size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

template <typename T>
void Mix(uint64_t& hash, T value) {
    Mix(hash, &value, sizeof value);
}

FrameState Capture(const PlayHarness& play) {
    FrameState state;
    state.picture = PlayHarness::Hash(play.LastFrame());
    uint64_t h = 14695981039346656037ull;
    const cHero& hero = play.Hero();
    Mix(h, hero.m_dX);
    Mix(h, hero.m_dY);
    Mix(h, hero.m_nHP);
    Mix(h, hero.m_nFacing);
    for (const cChara& chara : listChara) {
        Mix(h, chara.m_nId);
        Mix(h, chara.m_dX);
        Mix(h, chara.m_dY);
        Mix(h, chara.m_nHP);
    }
    for (const cItem& item : listItem) {
        Mix(h, item.m_dX);
        Mix(h, item.m_dY);
    }
    Mix(h, recPlayState.m_nScore);
    Mix(h, play.Scene()->m_nTimeLeft);
    state.objects = h;
    return state;
}

// Runs frames and keeps the state after every frame that the main step played through, by the
// number of the main step's frame; stops when the play starts over (the try has ended) or after
// `limit` frames, or when `done` says so.
template <typename Done>
std::map<int, FrameState> PlayFrames(PlayHarness& play, int limit, Done done) {
    std::map<int, FrameState> frames;
    int last = play.Scene()->m_nFrame;
    for (int i = 0; i < limit && !done(); ++i) {
        play.Frames(1);
        if (play.Step() != PLAY_MAIN || play.Scene()->m_nFrame != last + 1) break;
        last = play.Scene()->m_nFrame;
        frames[last] = Capture(play);
    }
    return frames;
}

std::vector<fs::path> ReplayFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator("user_data/rpl4")) files.push_back(entry.path());
    return files;
}

// The player runs to the right, jumps now and then, turns back and shoots.
platform::ScriptedInput Script() {
    platform::ScriptedInput input;
    input.Hold(platform::VK_RIGHT, 0, 330);
    input.Hold('Z', 40, 12).Hold('Z', 120, 20).Hold('Z', 200, 8).Hold('Z', 260, 25).Hold('Z', 450, 15);
    input.Hold('X', 90, 3).Hold('X', 300, 3);
    input.Hold(platform::VK_LEFT, 340, 90);
    input.Hold(platform::VK_RIGHT, 440, 100);
    input.Hold(platform::VK_UP, 500, 10);
    return input;
}

// The replay of a play is saved when it ends; every frame of the main step is kept.
struct RecordedPlay {
    std::map<int, FrameState> frames;
    std::vector<uint8_t> file;
    std::string name;
};

// The default project's meadow, its hero given the flows a project gives a hero the player steers:
// walking while left or right is held, jumping on the first button.
cStageData Meadow() {
    cStageData stage;
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(stage.LoadFromFile("data\\stg4\\Stage1.stg4_967"), 1);
    dwDataVersion = 0;
    const int hero = stage.FindHero();
    EXPECT_GE(hero, 0);
    cCharaPalette& entry = stage.m_vCharaPlace.At(hero);
    entry.m_bFixDir = 0;
    entry.m_vFlow.clear();
    entry.m_vFlow.push_back(KeyFlow(kKeyLeft, 1, Walk(2)));
    entry.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(3)));
    entry.m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, Jump()));
    return stage;
}

// A stage whose hero is placed as entry 1 of the stage palette (source 2) and takes everything from
// it: its graphic, its hit points and its flows (walking towards `walk`, 2 left or 3 right, while
// right is held, and jumping on button 1). The placed entry's own values are MakeStage's hero: graphic
// 1, 10 hit points, no flows.
cStageData InheritingStage(int graphic, int hp, int walk) {
    cStageData stage = play_test::MakeStage(20, 15, 3, 13);
    cCharaPalette entry = stage.m_vCharaPlace.At(0);
    entry.m_nX = entry.m_nY = 0;
    entry.m_nGraphic = static_cast<int16_t>(graphic);
    entry.m_nMaxHp = hp;
    entry.m_bFixDir = 0;
    entry.m_vFlow.push_back(KeyFlow(kKeyRight, 1, Walk(walk)));
    entry.m_vFlow.push_back(KeyFlow(KEYCOND_BUTTON1, 0, Jump()));
    stage.m_vCharaPal.push_back(entry);
    cCharaPalette& placed = stage.m_vCharaPlace.At(0);
    placed.m_nInheritFrom = PAL_STAGE;
    placed.m_nInheritIndex = 1;
    placed.m_vInherit.Fill(1);
    return stage;
}

RecordedPlay RecordPlay(PlayHarness& play, cStageData stage) {
    RecordedPlay recorded;
    EXPECT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    recSystem.m_bSpacePause = 1;
    EXPECT_EQ(recOption.m_nReplayAutoSave, 2) << "System.ini asks for the automatic save of every play";
    EXPECT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    play.SetInput(Script());
    // The play ends by itself when the hero's death display is over; otherwise the player quits.
    recorded.frames = PlayFrames(play, kPlayFrames, [] { return !ReplayFiles().empty(); });
    if (ReplayFiles().empty()) {
        platform::ScriptedInput quit;
        quit.Hold(platform::VK_SPACE, 0, 1).Hold(platform::VK_UP, 2, 1).Hold('Z', 4, 1);
        play.SetInput(quit);
        play.Frames(6);
    }
    const std::vector<fs::path> files = ReplayFiles();
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return recorded;
    recorded.name = files[0].filename();
    recorded.file = testing_support::ReadBytes(files[0]);
    return recorded;
}

// The replay that has just been started, from its first frame of play to its end.
std::map<int, FrameState> PlayedBack(PlayHarness& play) {
    EXPECT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    return PlayFrames(play, kPlayFrames + 10, [] { return false; });
}

std::map<int, FrameState> PlayBack(PlayHarness& play, const std::string& name) {
    EXPECT_TRUE(play.StartReplay("user_data\\rpl4\\" + name));
    return PlayedBack(play);
}

void ExpectSameFrames(const std::map<int, FrameState>& recorded, const std::map<int, FrameState>& played) {
    ASSERT_GT(recorded.size(), 100u);
    ASSERT_EQ(played.size(), recorded.size());
    int differentPictures = 0;
    int differentObjects = 0;
    for (const auto& [frame, state] : recorded) {
        const auto it = played.find(frame);
        ASSERT_NE(it, played.end()) << frame;
        if (it->second.picture != state.picture && differentPictures++ == 0) ADD_FAILURE() << "picture of frame " << frame;
        if (it->second.objects != state.objects && differentObjects++ == 0) ADD_FAILURE() << "objects of frame " << frame;
    }
    EXPECT_EQ(differentPictures, 0);
    EXPECT_EQ(differentObjects, 0);
}

class ReplayPlaybackTest : public ::testing::Test {
protected:
    // Every play is saved automatically when it ends; the frame-rate panel, which shows how fast the
    // machine ran, is off.
    static void AskForAutomaticSaves(PlayHarness& play) {
        play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nReplay_AutomaticSave=2\nExit\n");
    }
    testing_support::DiskFreeProbe disk{kPlentyOfSpace};
};

TEST_F(ReplayPlaybackTest, AScriptedPlayReplaysFrameByFrameInTheSameRunAndInAFreshOne) {
    RecordedPlay recorded;
    {
        PlayHarness play;
        AskForAutomaticSaves(play);
        recorded = RecordPlay(play, Meadow());
        ASSERT_FALSE(recorded.file.empty());
        // The player's keys moved the hero: the picture changed through the play (it stays the same
        // while the hero stands).
        std::set<uint64_t> pictures;
        for (const auto& [frame, state] : recorded.frames) pictures.insert(state.picture);
        EXPECT_GT(pictures.size(), 100u);
        SCOPED_TRACE("played back in the same run");
        ExpectSameFrames(recorded.frames, PlayBack(play, recorded.name));
    }
    // A fresh program: everything the first run left behind is gone but the replay file.
    PlayHarness fresh;
    AskForAutomaticSaves(fresh);
    testing_support::WriteBytes(fs::path("user_data/rpl4") / recorded.name, recorded.file);
    SCOPED_TRACE("played back in a fresh run");
    ExpectSameFrames(recorded.frames, PlayBack(fresh, recorded.name));
}

TEST_F(ReplayPlaybackTest, F1SavesThePlaySoFarThroughTheReplaySaveQuestionAndThatReplayPlaysBack) {
    PlayHarness play;
    play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    cStageData stage = Meadow();
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    recSystem.m_bReplayKeySave = 1;
    const SYSTEMTIME now = {2024, 3, 2, 5, 7, 8, 9, 0};
    platform::SetFixedLocalTime(&now);
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
    play.SetInput(Script());
    const std::map<int, FrameState> recorded = PlayFrames(play, 200, [] { return false; });
    ASSERT_EQ(recorded.size(), 200u);
    // F1 asks; the question's button for a play that is not cleared saves it under the proposed name.
    ui::QueueDialogScript({ui::ClickItem(1002)});
    platform::ScriptedInput f1;
    f1.Hold(platform::VK_F1, 0, 1);
    play.SetInput(f1);
    play.TakeSounds();
    play.Frames(1);
    platform::SetFixedLocalTime(nullptr);
    EXPECT_EQ(play.Scene()->m_nFrame, 200) << "the frame of the save plays nothing";
    EXPECT_EQ(play.TakeSounds(), (std::vector<int>{1}));
    const std::vector<fs::path> files = ReplayFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "2024_0305_070809_Test.rpl4_967");
    ExpectSameFrames(recorded, PlayBack(play, files[0].filename()));
}

// Key `vk` held for one frame, then released for one.
void Tap(PlayHarness& play, int vk) {
    platform::ScriptedInput input;
    input.Hold(vk, 0, 1);
    play.SetInput(input);
    play.Frames(2);
}

bool RunUntil(PlayHarness& play, int scene, int step) {
    return play.FramesUntil(
        [&] {
            cScene* current = gameMain.GetScene(scene);
            return gameMain.m_nScene == scene && current && current->m_nStep == step;
        },
        600);
}

// A replay file brings its stage whole: a hero placed as an entry of the stage's own palette takes
// that entry's graphic, hit points and flows from the replay's stage, not from the stage played
// before, whether the replay is opened from the replay list after a play of another stage or comes
// next in the play list after a replay of another stage.
TEST_F(ReplayPlaybackTest, AHeroThatInheritsFromTheStagePalettePlaysBackAfterAnotherStage) {
    RecordedPlay recorded;
    {
        PlayHarness play;
        AskForAutomaticSaves(play);
        recorded = RecordPlay(play, InheritingStage(1, 30, 3));
        ASSERT_FALSE(recorded.file.empty());
    }
    // The other stage's hero is entry 1 of its own palette too: another graphic, more hit points and
    // walking the other way.
    const cStageData other = InheritingStage(2, 90, 2);
    {
        SCOPED_TRACE("from the replay list after a play of another stage");
        PlayHarness play;
        play.WriteSettings("Direct3D=1\nWindowMode=1\nShowFps=0\nReplay_AutomaticSave=0\nExit\n");
        testing_support::WriteBytes(fs::path("user_data/rpl4") / recorded.name, recorded.file);
        cStageData stage = other;
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        recSystem.m_bSpacePause = 1;
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
        EXPECT_EQ(play.Hero().m_nHP, 90);
        play.SetInput(Script());
        play.Frames(60);
        // The pause menu's "しゅうりょう" leads to the title, whose replay entry opens the list.
        Tap(play, platform::VK_SPACE);
        Tap(play, platform::VK_UP);
        Tap(play, 'Z');
        ASSERT_TRUE(RunUntil(play, SCENE_TITLE, cTitleScene::STEP_MENU));
        while (csrMenu.m_pCur->nRow < cTitleScene::ENTRY_REPLAY) Tap(play, platform::VK_DOWN);
        ASSERT_EQ(csrMenu.m_pCur->nRow, cTitleScene::ENTRY_REPLAY);
        Tap(play, 'Z');
        ASSERT_TRUE(RunUntil(play, SCENE_REPLAY, cReplaySelectScene::STEP_LIST));
        ASSERT_EQ(vecReplayFile.size(), 1u);
        Tap(play, 'Z');
        ASSERT_TRUE(play.FramesUntil([] { return gameMain.m_nScene == SCENE_PLAY && lpPlayScene; }, 100));
        ExpectSameFrames(recorded.frames, PlayedBack(play));
    }
    {
        SCOPED_TRACE("next in the play list after a replay of another stage");
        PlayHarness play;
        AskForAutomaticSaves(play);
        testing_support::WriteBytes(fs::path("user_data/rpl4") / recorded.name, recorded.file);
        WriteReplay("user_data\\rpl4\\other.rpl4_967", other, 5, 30, 3);
        for (const std::string& name : {std::string("other.rpl4_967"), recorded.name}) {
            REPLAYLISTENTRY entry;
            entry.strPath = "user_data\\rpl4\\" + name;
            entry.strName = name;
            vecReplayFile.push_back(entry);
        }
        recReplay.m_nReplayRow = 0;
        ASSERT_TRUE(play.StartReplay("user_data\\rpl4\\other.rpl4_967"));
        recOption.m_nReplayOrder = 0;
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 400));
        EXPECT_EQ(play.Hero().m_nHP, 90);
        // 30 recorded frames, then the frame that finds the recording at its end.
        play.Frames(31);
        ASSERT_EQ(play.Step(), PLAY_READY);
        ASSERT_EQ(recStage.m_strFileName, "user_data\\rpl4\\" + recorded.name);
        ExpectSameFrames(recorded.frames, PlayedBack(play));
    }
}

class ReplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("user_data/rpl4");
        WriteReplay("user_data\\rpl4\\a.rpl4_967", 11, 30, 3);
        WriteReplay("user_data\\rpl4\\b.rpl4_967", 22, 40, 7);
        for (const char* name : {"a.rpl4_967", "b.rpl4_967"}) {
            REPLAYLISTENTRY entry;
            entry.strPath = std::string("user_data\\rpl4\\") + name;
            entry.strName = name;
            vecReplayFile.push_back(entry);
        }
        recReplay.m_nReplayRow = 0;
        ASSERT_TRUE(play.StartReplay("user_data\\rpl4\\a.rpl4_967"));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    }
    // The main step's frames until the replay has ended (the play list then restarts play at the
    // ready step or leaves for the replay list).
    int FramesUntilTheEnd() {
        int frames = 0;
        while (play.Step() == PLAY_MAIN && frames < 1000) {
            play.Frames(1);
            ++frames;
        }
        return frames;
    }

    PlayHarness play;
};

TEST_F(ReplayListTest, AtItsEndAReplayGivesWayToTheNextOfTheListWithItsOwnPlayState) {
    recOption.m_nReplayOrder = 0;
    EXPECT_EQ(recReplayInput.m_nSeed, 11);
    // The play from the list starts with the snapshot's lives and takes one, as the recorded play did.
    EXPECT_EQ(recPlayState.m_nLife, 2);
    // 30 recorded frames, then the frame that finds the recording at its end.
    EXPECT_EQ(FramesUntilTheEnd(), 31);
    EXPECT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(recReplay.m_nReplayRow, 1);
    EXPECT_EQ(recReplay.m_strReplayFile, "b.rpl4_967");
    EXPECT_EQ(recStage.m_strFileName, "user_data\\rpl4\\b.rpl4_967");
    EXPECT_EQ(bLoadNextReplay, 0) << "the set-up has loaded it";
    EXPECT_EQ(recReplayInput.m_nSeed, 22);
    // The next replay brings its own play state.
    EXPECT_EQ(recPlayState.m_nLife, 7);
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    EXPECT_EQ(FramesUntilTheEnd(), 41);
    // From the last entry back to the first.
    EXPECT_EQ(recReplay.m_nReplayRow, 0);
    EXPECT_EQ(recReplayInput.m_nSeed, 11);
}

TEST_F(ReplayListTest, TheOrderOptionRepeatAndAFileGoneFromTheListAreSkipped) {
    recOption.m_nReplayOrder = 2;
    EXPECT_EQ(FramesUntilTheEnd(), 31);
    EXPECT_EQ(recReplay.m_nReplayRow, 0);
    EXPECT_EQ(recStage.m_strFileName, "user_data\\rpl4\\a.rpl4_967");
    EXPECT_EQ(recReplayInput.m_nSeed, 11);

    // Moving on passes over a file that is gone and wraps to the first entry.
    recOption.m_nReplayOrder = 1;
    fs::permissions("user_data/rpl4/b.rpl4_967", fs::perms::owner_write, fs::perm_options::add);
    fs::remove("user_data/rpl4/b.rpl4_967");
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 200));
    EXPECT_EQ(FramesUntilTheEnd(), 31);
    EXPECT_EQ(play.Step(), PLAY_READY);
    EXPECT_EQ(recReplay.m_nReplayRow, 0);
    EXPECT_EQ(recStage.m_strFileName, "user_data\\rpl4\\a.rpl4_967");
}

TEST_F(ReplayListTest, WhenNoFileOfTheListIsLeftThePlayerGoesBackToTheReplayList) {
    recOption.m_nReplayOrder = 0;
    for (const char* name : {"user_data/rpl4/a.rpl4_967", "user_data/rpl4/b.rpl4_967"}) {
        fs::permissions(name, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(name);
    }
    EXPECT_EQ(FramesUntilTheEnd(), 31);
    EXPECT_EQ(play.Step(), PLAY_FADEOUT);
    EXPECT_EQ(gameMain.m_nNextScene, SCENE_REPLAY);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(play.ClosesPosted(), 0u);
    play.Frames(60);
    EXPECT_EQ(gameMain.m_nScene, SCENE_REPLAY);
}

}  // namespace
