#pragma once
// The play test harness: the real program, headless, in a temporary folder holding the default
// project, with a stage built in memory through the record classes. The test thread is the window
// thread and steps the game thread's frame tick itself, one frame at a time, with scripted input, so
// that positions, variables, sounds and pictures can be read after any frame.
#include <string>

#include "PlayRunner.h"
#include "TestSupport.h"
#include "data/stage/cStageData.h"

namespace play_test {

// A stage w x h blocks with the project's defaults, a floor of solid blocks along its bottom row and
// the hero placed at block (heroX, heroY).
cStageData MakeStage(int w, int h, int heroX, int heroY);
// A computer character of `side` at block (x, y), drawn with graphic 1, carrying no item.
cCharaPalette ComputerChara(int side, int x, int y);
// A solid block of the block sheet's graphic `graphic` at block (x, y).
void PlaceBlock(cStageData& stage, int x, int y, int graphic);
// A replay file of `frames` frames without input on a small stage (MakeStage(20, 15, 3, 10), no
// ready word), with its own random seed and the play starting with `lives` lives.
void WriteReplay(const std::string& path, int seed, int frames, int32_t lives);
// The same on the stage given.
void WriteReplay(const std::string& path, cStageData stage, int seed, int frames, int32_t lives);

// The temporary folder comes first among the harness's parts, so that the program has stopped
// before the folder goes.
struct HarnessFolder {
    testing_support::TempFolder folder_;
};

class PlayHarness : private HarnessFolder, public PlayRunner {
public:
    PlayHarness();

    // The settings file the program starts with (Direct3D in a window unless given otherwise).
    void WriteSettings(const std::string& text);

    // The stage is saved as a stage file of the project and the program starts on it as the
    // authoring tool starts a test play. false when start-up failed.
    bool StartTestPlay(cStageData& stage);
    // The program starts at the title; then the stage is started as the title's entry for the play
    // mode starts one (free play and challenge from their lists, story from the world map).
    bool StartPlay(cStageData& stage, int playMode);
    // Saves the stage as the project's stage file `path`, for a start through the menus.
    static bool SaveStage(cStageData& stage, const std::string& path);

    // Writes the last frame as a PNG beside the test's output (for looking at it).
    void SavePng(const std::string& name) const;
};

}  // namespace play_test
