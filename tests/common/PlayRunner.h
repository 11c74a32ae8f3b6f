#pragma once
// The real program, headless, in the working folder: started as main starts it (at the title, on a
// stage file of the project or on a replay), its game thread's frame tick stepped by the caller one
// frame at a time with scripted input, under a clock that moves on only as the program waits. The
// play test harness runs it on the default project in a temporary folder; the play driver runs it on
// a project folder of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"
#include "platform/system/Clock.h"
#include "platform/window/Presenter.h"
#include "shell/cGame.h"

class cPlayScene;
class cHero;

namespace play_test {

class PlayRunner {
public:
    PlayRunner();
    ~PlayRunner();
    PlayRunner(const PlayRunner&) = delete;
    PlayRunner& operator=(const PlayRunner&) = delete;

    // The program starts as a player starts it: at the title.
    bool StartAtTitle();
    // The program starts at the title; then the stage file of the project (a path under data\stg4\)
    // is started as the title's entry for the play mode starts one (free play and challenge from
    // their lists, story from the world map).
    bool StartPlayFile(const std::string& stageFile, int playMode);
    // Replay playback of a replay file as the replay list starts it (the program is started at the
    // title first when it is not running): the replay loaded into the recording, the stage records and
    // the play state, the stage record naming the file, the play scene next.
    bool StartReplay(const std::string& replayFile);

    // Input held from now on, frame by frame from the next frame.
    void SetInput(const platform::ScriptedInput& script);
    // Runs n frame ticks, serving the window's messages after each.
    void Frames(int n);
    // Serves the window's messages that wait, as the window thread does between frames.
    void ServeWindow();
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

protected:
    // AppStart with the command line and show state main would pass; false when start-up failed.
    bool Start(const std::string& commandLine, int showState);

private:
    // The game kind of a play mode with its ranking switch, as the title sets them.
    static void SetPlayMode(int playMode);

    // Frames are paced by a clock that moves on as the program waits: no run waits for real time,
    // and every run draws the same random seed.
    platform::FakeClock clock_;
    platform::ScriptedInput script_;
    bool started_ = false;
};

}  // namespace play_test
