#include "PlayHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "DefaultProject.h"
#include "FramePng.h"
#include "ProgramReset.h"
#include "data/DataPath.h"
#include "data/ProjectRefs.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "data/stage/StartStageFile.h"
#include "game/objects/cHero.h"
#include "media/graphics/DDState.h"
#include "media/sound/DSound.h"
#include "platform/DisplayHost.h"
#include "platform/MainWindow.h"
#include "platform/WindowMessages.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/ddraw/SoftDDraw.h"
#include "play/PlayObjects.h"
#include "play/cPlayScene.h"
#include "scenes/Scenes.h"
#include "shell/App.h"
#include "shell/PrivateMessages.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace play_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStageFile = "data\\stg4\\Test.stg4_967";

void ResetState() { testing_support::ResetWholeProgram(); }

}  // namespace

cStageData MakeStage(int w, int h, int heroX, int heroY) {
    cStageData stage;
    stage.SetDefaults();
    stage.m_nWidth = w;
    stage.m_nHeight = h;
    cCharaPalette hero;
    hero.SetDefaults();
    hero.m_nOperate = 0;
    hero.m_nSide = 0;
    hero.m_nGraphicKind = 1;
    hero.m_nGraphic = 1;
    hero.m_nX = static_cast<int16_t>(heroX);
    hero.m_nY = static_cast<int16_t>(heroY);
    stage.m_vCharaPlace.push_back(hero);
    // A floor along the bottom row, so that the hero stands.
    for (int x = 0; x < w; ++x) PlaceBlock(stage, x, h - 1, 1);
    return stage;
}

void PlaceBlock(cStageData& stage, int x, int y, int graphic) {
    cBlockPalette block;
    block.SetDefaults();
    block.m_nGraphic = static_cast<int16_t>(graphic);
    block.m_nHit = 1;
    block.m_nX = static_cast<int16_t>(x);
    block.m_nY = static_cast<int16_t>(y);
    stage.m_vBlockPlace.push_back(block);
}

void WriteReplay(const std::string& path, int seed, int frames, int32_t lives) {
    cStageData stage = MakeStage(20, 15, 3, 10);
    stage.m_bShowReady = 0;
    stage.Normalize();
    cStageData pristine = stage;
    pristine.FreeRecordVector();
    cPlayState snapshot;
    snapshot.m_nLife = snapshot.m_nStartLife = lives;
    cReplayInput input;
    input.m_nSeed = seed;
    const int16_t nothing[2] = {0, 0};
    for (int i = 0; i < frames; ++i) input.Record(nothing);
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(input.SaveReplayFile(path, stage, pristine, snapshot), 1);
}

PlayHarness::PlayHarness() {
    ResetState();
    platform::SetClock(&clock_);
    dwDataVersion = DATA_VERSION;
    EXPECT_TRUE(default_project::WriteProjectFiles());
    EXPECT_TRUE(default_project::WriteMediaFiles());
    // The first start's copy of the project, made beforehand so that nothing asks.
    fs::copy("default", "data", fs::copy_options::recursive);
    dwDataVersion = 0;
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    RegisterScenes();
}

PlayHarness::~PlayHarness() {
    if (started_) AppStop();
    ResetState();
    platform::SetClock(nullptr);
}

void PlayHarness::WriteSettings(const std::string& text) { testing_support::WriteText("System.ini", text); }

bool PlayHarness::Start(const std::string& commandLine, int showState) {
    if (!AppStart(commandLine, showState)) return false;
    started_ = true;
    bStarted = 1;
    platform::SetInputScript(&script_);
    return true;
}

bool PlayHarness::StartTestPlay(cStageData& stage) {
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(kStageFile);
    dwDataVersion = 0;
    return saved && Start(kStageFile, TEST_PLAY_SHOW_STATE);
}

bool PlayHarness::StartPlay(cStageData& stage, int playMode) {
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(kStageFile);
    dwDataVersion = 0;
    return saved && StartPlayFile(kStageFile, playMode);
}

void PlayHarness::SetPlayMode(int playMode) {
    static constexpr int kGameKind[] = {GK_STORY, GK_STORY, GK_CHALLENGE, GK_FREE, GK_REPLAY};
    gameMain.m_nPlayMode = playMode;
    gameMain.m_nGameKind = kGameKind[playMode];
    gameMain.m_bRanking = recSystem.m_vModeSetting.At(gameMain.m_nGameKind).m_bRanking;
}

bool PlayHarness::StartPlayFile(const std::string& stageFile, int playMode) {
    if (!Start("", 1)) return false;
    SetPlayMode(playMode);
    if (!StartStageFile(stageFile, 0)) return false;
    gameMain.m_nScene = SCENE_PLAY;
    return true;
}

bool PlayHarness::StartReplay(const std::string& replayFile) {
    if (!started_ && !Start("", 1)) return false;
    // The replay list comes between a play and its playback: no play scene is left.
    gameMain.DeleteScenes();
    SetPlayMode(MODE_REPLAY);
    if (!recReplayInput.LoadReplayFile(replayFile, recStage, recStageOrg, recPlayState)) return false;
    recStage.m_strFileName = replayFile;
    gameMain.m_nPrevScene = SCENE_REPLAY;
    gameMain.m_nScene = SCENE_PLAY;
    return true;
}

bool PlayHarness::StartAtTitle() { return Start("", 1); }

bool PlayHarness::SaveStage(cStageData& stage, const std::string& path) {
    // Before the start the program's data version is not set yet; a started program keeps its own.
    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(path);
    dwDataVersion = version;
    return saved;
}

void PlayHarness::SetInput(const platform::ScriptedInput& script) {
    script_ = script;
    platform::SetInputScript(&script_);
}

void PlayHarness::ServeWindow() {
    platform::WindowMessage message;
    while (platform::PeekMainMessage(message)) {
        // The test watches the program ask to close; the window stays so that it can look on.
        if (message.msg == WM_CLOSE || message.msg == WM_QUIT) continue;
        platform::DispatchMainMessage(message);
    }
}

void PlayHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        gameMain.Frame();
        ServeWindow();
    }
}

bool PlayHarness::FramesUntilStep(int step, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (Step() == step) return true;
        Frames(1);
    }
    return Step() == step;
}

cPlayScene* PlayHarness::Scene() const { return lpPlayScene; }

cHero& PlayHarness::Hero() const { return vecHero.At(0); }

int PlayHarness::Step() const { return lpPlayScene ? lpPlayScene->m_nStep : -2; }

platform::Frame PlayHarness::LastFrame() const { return platform::GetPresenter().LastFrame(); }

uint64_t PlayHarness::Hash(const platform::Frame& frame) {
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t pixel : frame.pixels) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<int> PlayHarness::TakeSounds() {
    std::vector<int> slots;
    for (const platform::Mixer::PlayedSound& played : platform::AudioMixer().TakePlayed()) {
        for (int slot = 0; slot < static_cast<int>(vecSound.size()); ++slot) {
            for (platform::SoundBuffer* buffer : vecSound[slot].lpBuffer) {
                if (platform::AudioMixer().BufferId(buffer) == played.buffer) slots.push_back(slot);
            }
        }
    }
    return slots;
}

size_t PlayHarness::ClosesPosted() const { return platform::CountPostedWindowMessages(WM_CLOSE); }

void PlayHarness::SavePng(const std::string& name) const {
    testing_support::WriteFramePng(fs::path(::testing::TempDir()) / (name + ".png"), LastFrame());
}

}  // namespace play_test
