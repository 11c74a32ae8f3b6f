/*
 * Starts the program in the test's own thread and moves it on by calling gameMain.Frame directly,
 * with the waiting window messages served after each tick. Every start goes through Start, which
 * hands over the input script; starting a stage or replay then fills the game records and names
 * the play scene in gameMain, which later ticks act on. The platform holds pointers to the clock
 * and script kept in the runner, and the program's records are global, so the runner resets the
 * program both before and after its use.
 */
#include "PlayRunner.h"

#include "ProgramReset.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "media/sound/DSound.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/window/MainWindow.h"
#include "platform/window/WindowMessages.h"
#include "play/cPlayScene.h"
#include "scenes/Scenes.h"
#include "shell/App.h"
#include "shell/cGame.h"

namespace play_test {

PlayRunner::PlayRunner() {
    testing_support::ResetWholeProgram();
    platform::SetClock(&clock_);
    RegisterScenes();
}

PlayRunner::~PlayRunner() {
    if (started_) AppStop();
    testing_support::ResetWholeProgram();
    // Comes last because clock_ dies with this object: the program is stopped and reset under the
    // fake clock, and only then does the platform let go of it.
    platform::SetClock(nullptr);
}

bool PlayRunner::Start(const std::string& commandLine, int showState) {
    if (!AppStart(commandLine, showState)) return false;
    started_ = true;
    bStarted = 1;
    platform::SetInputScript(&script_);
    return true;
}

void PlayRunner::SetPlayMode(int playMode) {
    // Indexed by play mode, which must be 0 to 4; modes 0 and 1 are both story. The ranking switch
    // below is looked up by the game kind, so the kind has to be set first.
    static constexpr int kGameKind[] = {GK_STORY, GK_STORY, GK_CHALLENGE, GK_FREE, GK_REPLAY};
    gameMain.m_nPlayMode = playMode;
    gameMain.m_nGameKind = kGameKind[playMode];
    gameMain.m_bRanking = recSystem.m_vModeSetting.At(gameMain.m_nGameKind).m_bRanking;
}

bool PlayRunner::StartPlayFile(const std::string& stageFile, int playMode) {
    if (!Start("", 1)) return false;
    SetPlayMode(playMode);
    if (!StartStageFile(stageFile, 0)) return false;
    // Set only once the stage has loaded, so a failed load does not lead into the play scene.
    gameMain.m_nScene = SCENE_PLAY;
    return true;
}

bool PlayRunner::StartReplay(const std::string& replayFile) {
    if (!started_ && !Start("", 1)) return false;
    // The replay list comes between a play and its playback: no play scene is left.
    gameMain.DeleteScenes();
    SetPlayMode(PLAY_MODE_REPLAY);
    if (!recReplayInput.LoadReplayFile(replayFile, recStage, recStageOrg, recPlayState)) return false;
    // Has to follow the load, which fills recStage.
    recStage.m_strFileName = replayFile;
    gameMain.m_nPrevScene = SCENE_REPLAY;
    gameMain.m_nScene = SCENE_PLAY;
    return true;
}

bool PlayRunner::StartAtTitle() { return Start("", 1); }

void PlayRunner::SetInput(const platform::ScriptedInput& script) {
    // Copied into the member, since the platform keeps the address: the caller's script may go
    // after the call.
    script_ = script;
    platform::SetInputScript(&script_);
}

void PlayRunner::ServeWindow() {
    platform::WindowMessage message;
    while (platform::PeekMainMessage(message)) {
        // The caller watches the program ask to close; the window stays so that it can look on.
        if (message.msg == WM_CLOSE || message.msg == WM_QUIT) continue;
        platform::DispatchMainMessage(message);
    }
}

void PlayRunner::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        gameMain.Frame();
        ServeWindow();
    }
}

bool PlayRunner::FramesUntilStep(int step, int limit) {
    for (int i = 0; i < limit; ++i) {
        // Looks before it runs a frame, so a step already reached costs none. With a limit of 3,
        // up to three frames run and the return below looks once more after the third; a limit of
        // 0 only looks.
        if (Step() == step) return true;
        Frames(1);
    }
    return Step() == step;
}

cPlayScene* PlayRunner::Scene() const { return lpPlayScene; }

cHero& PlayRunner::Hero() const { return vecHero.At(0); }

// Without a play scene the answer is -2, so waiting for a step can begin before the scene exists.
int PlayRunner::Step() const { return lpPlayScene ? lpPlayScene->m_nStep : -2; }

platform::Frame PlayRunner::LastFrame() const { return platform::GetPresenter().LastFrame(); }

// FNV-1a taken over whole 32-bit pixels instead of bytes, so it differs from a bytewise FNV-1a of
// the same data. Width and height do not enter the hash.
uint64_t PlayRunner::Hash(const platform::Frame& frame) {
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t pixel : frame.pixels) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<int> PlayRunner::TakeSounds() {
    std::vector<int> slots;
    // Taking the list empties it for the next call. A slot has several buffers, and a match with
    // one of them names the slot; a slot played twice is listed twice, and a sound from a buffer
    // outside vecSound is left out.
    for (const platform::Mixer::PlayedSound& played : platform::AudioMixer().TakePlayed()) {
        for (int slot = 0; slot < static_cast<int>(vecSound.size()); ++slot) {
            for (platform::SoundBuffer* buffer : vecSound[slot].lpBuffer) {
                if (platform::AudioMixer().BufferId(buffer) == played.buffer) slots.push_back(slot);
            }
        }
    }
    return slots;
}

size_t PlayRunner::ClosesPosted() const { return platform::CountPostedWindowMessages(WM_CLOSE); }

}  // namespace play_test
