/*
 * Builds small stages and replay files through the record classes, writes them under the project's
 * data folder and starts the program on them. The constructor lays down the default project and
 * its settings, so a test makes the harness first, then changes settings or saves stages, then
 * starts. The saves depend on the program-wide dwDataVersion: it is DATA_VERSION while a file is
 * written, and the harness's own methods put it back afterwards, so that start-up meets it unset.
 */
#include "PlayHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "DefaultProject.h"
#include "FramePng.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "shell/App.h"
#include "support/RecordFile.h"

namespace play_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStageFile = "data\\stg4\\Test.stg4_967";

}  // namespace

// Coordinates are in blocks and must fit 16 bits. For MakeStage(20, 15, 3, 10) the floor is x 0 to
// 19 of row 14 and the hero is placed in row 10, which leaves rows 11 to 13 free between them.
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

cCharaPalette ComputerChara(int side, int x, int y) {
    cCharaPalette c;
    c.SetDefaults();
    c.m_nOperate = 1;
    c.m_nSide = static_cast<int8_t>(side);
    c.m_nGraphic = 1;
    c.m_nCarryItem = -1;
    c.m_nX = static_cast<int16_t>(x);
    c.m_nY = static_cast<int16_t>(y);
    return c;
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
    WriteReplay(path, stage, seed, frames, lives);
}

void WriteReplay(const std::string& path, cStageData stage, int seed, int frames, int32_t lives) {
    stage.Normalize();
    // Copied after Normalize, so that both stages handed to the replay have the same normalised
    // fields; only this copy then goes through FreeRecordVector.
    cStageData pristine = stage;
    pristine.FreeRecordVector();
    cPlayState snapshot;
    snapshot.m_nLife = snapshot.m_nStartLife = lives;
    cReplayInput input;
    input.m_nSeed = seed;
    const int16_t nothing[2] = {0, 0};
    // One record per frame, both values zero: the count of calls is the length of the replay, and
    // 0 frames records none.
    for (int i = 0; i < frames; ++i) input.Record(nothing);
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(input.SaveReplayFile(path, stage, pristine, snapshot), 1);
}

PlayHarness::PlayHarness() {
    dwDataVersion = DATA_VERSION;
    EXPECT_TRUE(default_project::WriteProjectFiles());
    EXPECT_TRUE(default_project::WriteMediaFiles());
    // The first start's copy of the project, made beforehand so that nothing asks.
    fs::copy("default", "data", fs::copy_options::recursive);
    dwDataVersion = 0;
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
}

// This is the file the constructor wrote, so a call belongs between construction and the start.
void PlayHarness::WriteSettings(const std::string& text) { testing_support::WriteText("System.ini", text); }

bool PlayHarness::StartTestPlay(cStageData& stage) {
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(kStageFile);
    dwDataVersion = 0;
    // A failed save starts nothing, and the version has been put back to 0 by then either way.
    return saved && Start(kStageFile, TEST_PLAY_SHOW_STATE);
}

bool PlayHarness::StartPlay(cStageData& stage, int playMode) {
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(kStageFile);
    dwDataVersion = 0;
    return saved && StartPlayFile(kStageFile, playMode);
}

bool PlayHarness::SaveStage(cStageData& stage, const std::string& path) {
    // Before the start the program's data version is not set yet; a started program keeps its own.
    const uint32_t version = dwDataVersion;
    dwDataVersion = DATA_VERSION;
    const bool saved = stage.SaveToFile(path);
    dwDataVersion = version;
    return saved;
}

void PlayHarness::SavePng(const std::string& name) const {
    testing_support::WriteFramePng(fs::path(::testing::TempDir()) / (name + ".png"), LastFrame());
}

}  // namespace play_test
