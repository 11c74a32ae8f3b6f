// The committed seed corpora of the fuzz targets over the player's settings files, replay files, the
// bitmap reader and the Ogg player are what the seed writer makes today, and every seed is a file its
// loader reads whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "FuzzSeeds.h"
#include "TestSupport.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "media/input/KeyConfig.h"
#include "platform/graphics/BmpReader.h"
#include "platform/ogg/OggVoxPlayer.h"
#include "shell/cBootData.h"
#include "shell/cWindowData.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;

// Checks the fuzz corpora in two ways, on seeds written afresh for each test. The fixture resets
// the program's state and has the seed writer put its files under the working directory, in one
// folder per target. One test compares those files with the committed corpus; the other hands each
// to the loader registered under its target's name. If the writing fails, the fatal assertion in
// SetUp keeps the test body from running, but TearDown still resets the state.
class FuzzSeedsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        // Set after the reset and before the writing, so that the seeds are made with this version
        // in place.
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(fuzz_seeds::WriteSeeds());
    }
    void TearDown() override { testing_support::ResetProgramState(); }
    testing_support::TempFolder folder;
};

TEST_F(FuzzSeedsTest, TheCommittedSeedsAreTheWritersOutput) {
    std::map<std::string, std::set<std::string>> written;
    for (const fuzz_seeds::Seed& seed : fuzz_seeds::Seeds()) {
        SCOPED_TRACE(seed.target + "/" + seed.name);
        // Collected by target for the reverse check below, which needs the complete set of names.
        written[seed.target].insert(seed.name);
        const fs::path committed = fs::path(FUZZ_CORPUS_DIR) / seed.target / seed.name;
        // Fatal, since there are no bytes to compare without the file; a difference in bytes only
        // fails its own seed, and the loop goes on.
        ASSERT_TRUE(fs::exists(committed)) << "run fuzz_seed_writer fuzz/corpus";
        EXPECT_EQ(testing_support::ReadBytes(committed), testing_support::ReadBytes(fs::path(seed.target) / seed.name));
    }
    // No seed is left in those folders that the writer no longer makes.
    for (const auto& [target, names] : written) {
        std::set<std::string> committed;
        // Directory order is unspecified; the sets make the comparison independent of it.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / target))
            committed.insert(entry.path().filename().string());
        EXPECT_EQ(committed, names) << target;
    }
}

TEST_F(FuzzSeedsTest, EverySeedLoadsWhole) {
    // The keys must match the seeds' target names exactly. Where a loader returns a number, only 1
    // counts as loaded.
    const std::map<std::string, std::function<bool(const std::string&)>> loaders = {
        {"fuzz_option", [](const std::string& p) { return cOptionData().LoadFromFile(p) == 1; }},
        {"fuzz_window", [](const std::string& p) { return cWindowData().LoadFromFile(p) == 1; }},
        {"fuzz_boot", [](const std::string& p) { return cBootData().LoadFromFile(p) == 1; }},
        {"fuzz_freelist", [](const std::string& p) { return cFreeData().LoadFromFile(p) == 1; }},
        {"fuzz_replaylist", [](const std::string& p) { return cReplayData().LoadFromFile(p) == 1; }},
        {"fuzz_replayfile",
         [](const std::string& p) {
             cReplayInput input;
             cStageData stage;
             cStageData pristine;
             cPlayState state;
             // The seed number is checked too, so a replay that loads with another value in it
             // fails.
             return input.LoadReplayFile(p, stage, pristine, state) == 1 && input.m_nSeed == 12345;
         }},
        {"fuzz_keyconfig",
         [](const std::string& p) {
             KEYCONFIG config;
             return LoadKeyConfig(p, &config) == 1;
         }},
        {"fuzz_bitmap",
         [](const std::string& p) {
             platform::Bitmap bmp;
             return platform::LoadBmpFile(p, bmp);
         }},
        {"fuzz_ogg",
         [](const std::string& p) {
             platform::VoxPlayer* player = platform::OggVoxPlayer::Create();
             // The result is kept in a local because the player must be destroyed before
             // returning, whether or not the load succeeded.
             const bool loaded = player->Load(p.c_str());
             player->Destroy();
             return loaded;
         }},
    };
    for (const fuzz_seeds::Seed& seed : fuzz_seeds::Seeds()) {
        SCOPED_TRACE(seed.target + "/" + seed.name);
        // A target without a loader stops the test here, before at() would throw.
        ASSERT_EQ(loaders.count(seed.target), 1u);
        // The path is joined with a backslash, so a loader must also find the file when named that
        // way, as in fuzz_ogg\name.
        EXPECT_TRUE(loaders.at(seed.target)(seed.target + "\\" + seed.name));
    }
}

}  // namespace
