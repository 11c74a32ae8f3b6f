#pragma once
// The play test harness: the real program, headless, in a temporary folder holding the default
// project, with a stage built in memory through the record classes. The test thread is the window
// thread and steps the game thread's frame tick itself, one frame at a time, with scripted input, so
// that positions, variables, sounds and pictures can be read after any frame.
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "data/stage/cStageData.h"
#include "platform/Presenter.h"
#include "platform/ScriptedInput.h"

class cPlayScene;
class cHero;

namespace play_test {

// A stage w x h blocks with the project's defaults, a floor of solid blocks along its bottom row and
// the hero placed at block (heroX, heroY).
cStageData MakeStage(int w, int h, int heroX, int heroY);
// A solid block of the block sheet's graphic `graphic` at block (x, y).
void PlaceBlock(cStageData& stage, int x, int y, int graphic);
// A replay file of `frames` frames without input on a small stage (MakeStage(20, 15, 3, 10), no
// ready word), with its own random seed and the play starting with `lives` lives.
void WriteReplay(const std::string& path, int seed, int frames, int32_t lives);

// Play modes of the title.
enum { MODE_NEW_GAME = 0, MODE_CONTINUE = 1, MODE_CHALLENGE = 2, MODE_FREE = 3, MODE_REPLAY = 4 };

class PlayHarness {
public:
    PlayHarness();
    ~PlayHarness();
    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    // The settings file the program starts with (Direct3D in a window unless given otherwise).
    void WriteSettings(const std::string& text);

    // The stage is saved as a stage file of the project and the program starts on it as the
    // authoring tool starts a test play. false when start-up failed.
    bool StartTestPlay(cStageData& stage);
    // The program starts at the title; then the stage is started as the title's entry for the play
    // mode starts one (free play and challenge from their lists, story from the world map).
    bool StartPlay(cStageData& stage, int playMode);
    // The program starts as a player starts it: at the title.
    bool StartAtTitle();
    // Saves the stage as the project's stage file `path`, for a start through the menus.
    static bool SaveStage(cStageData& stage, const std::string& path);
    // The same with a stage file of the project (a path under data\stg4\).
    bool StartPlayFile(const std::string& stageFile, int playMode);
    // Replay playback of a replay file as the replay list starts it (the program is started at the
    // title first when it is not running): the replay loaded into the recording, the stage records and
    // the play state, the stage record naming the file, the play scene next.
    bool StartReplay(const std::string& replayFile);

    // Input held from now on, frame by frame from the next frame.
    void SetInput(const platform::ScriptedInput& script);
    // Runs n frame ticks, serving the window's messages after each.
    void Frames(int n);
    // Runs frame ticks until the play scene is in `step` (at most `limit` frames); true when it is.
    bool FramesUntilStep(int step, int limit);

    // Runs frame ticks until `done` holds (at most `limit` frames); true when it does.
    template <class Pred>
    bool FramesUntil(Pred done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
        return done();
    }

    cPlayScene* Scene() const;
    cHero& Hero() const;
    int Step() const;
    // The picture of the last frame presented, and a hash of its pixels.
    platform::Frame LastFrame() const;
    static uint64_t Hash(const platform::Frame& frame);
    // The sound-effect slots played since the last call, oldest first.
    std::vector<int> TakeSounds();
    // How many WM_CLOSE the game posted to the window since the start.
    size_t ClosesPosted() const;
    // Writes the last frame as a PNG beside the test's output (for looking at it).
    void SavePng(const std::string& name) const;

private:
    bool Start(const std::string& commandLine, int showState);
    void ServeWindow();
    // The game kind of a play mode with its ranking switch, as the title sets them.
    static void SetPlayMode(int playMode);

    testing_support::TempFolder folder_;
    // Frames are paced by a clock that moves on as the program waits: no test waits for real time,
    // and every run draws the same random seed.
    platform::FakeClock clock_;
    platform::ScriptedInput script_;
    bool started_ = false;
};

}  // namespace play_test
