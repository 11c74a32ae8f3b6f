#include "play/PauseLoop.h"

#include <cmath>

#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "media/input/InputDevice.h"
#include "platform/Clock.h"
#include "platform/ThreadHost.h"
#include "play/SoundRequest.h"
#include "play/WindowWait.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/App.h"
#include "shell/cGame.h"
#include "support/Log.h"

namespace {

constexpr int PLAY_MODE_REPLAY = 4;
constexpr uint16_t BUTTON_DECIDE = 1;
// The fourth button switches the ranking kind shown.
constexpr uint16_t BUTTON_RANKING_KIND = 8;
constexpr int MESSAGE_WAIT_MODE = 1;
constexpr int REPLAY_MSG_WAIT_MAX = 20;

// What a pass of a loop does: end, nothing more, or one frame.
enum { PASS_QUIT, PASS_IDLE, PASS_FRAME };

// The start of a pass: a thread message takes the pass (WM_QUIT ends the loop); while the application
// is inactive the pass only sleeps.
int BeginPass() {
    platform::ThreadMessage message;
    if (platform::PeekThreadMessage(message)) return message.msg == WM_QUIT ? PASS_QUIT : PASS_IDLE;
    if (!bAppActive) {
        SleepGameThread();
        return PASS_IDLE;
    }
    return PASS_FRAME;
}

// The frame tick's pacing, surface recovery and input poll; 0 when the surfaces are lost for good.
int PollFrame() {
    WaitFrame();
    if (!gameMain.RestoreSurfaces()) {
        FatalStop(hMainWnd);
        return 0;
    }
    gameMain.PollInput(vecInput);
    return 1;
}

void PresentFrame(cPlayScene& scene) {
    scene.DrawFrame(0, 1, 0, 1);
    gameMain.Present();
}

}  // namespace

void cPauseWait::Set(int mode, int waitKey, int frames, int noDelay) {
    m_nMode = mode;
    m_bWaitKey = waitKey;
    m_nFrames = frames;
    m_nSpare = 0;
    m_nKeyDelay = waitKey && mode == MESSAGE_WAIT_MODE && !noDelay ? PAUSE_KEY_DELAY : 0;
}

int StepPauseWait(cPauseWait& wait, PAUSEWAITRUN& run, uint16_t held, uint16_t pressed) {
    ++run.nPasses;
    const uint16_t before = run.wPrevButtons;
    run.wPrevButtons = held;
    const bool keyIgnored = wait.m_nKeyDelay > 0;
    if (keyIgnored) --wait.m_nKeyDelay;
    if (!wait.m_bWaitKey) return --wait.m_nFrames < 0 ? WAIT_ENDED : WAIT_GOES_ON;
    if (keyIgnored) return WAIT_GOES_ON;
    // A key held since before the wait must be released and pressed again.
    if ((pressed & BUTTON_DECIDE) && !(before & BUTTON_DECIDE)) return WAIT_ENDED_BY_KEY;
    if (run.nAutoFrames >= 0 && run.nPasses > run.nAutoFrames) return WAIT_ENDED_BY_TIME;
    return WAIT_GOES_ON;
}

int ReplayMsgWaitFrames(int value, int fps) {
    // The options label value v as v x 0.5 seconds.
    if (value == 0) return static_cast<int>(std::lround(0.1 * fps));
    if (value < 1 || value > REPLAY_MSG_WAIT_MAX) return -1;
    return static_cast<int>(std::lround(value * 0.5 * fps));
}

int PauseLoop(void* argument) {
    cPlayScene& scene = *static_cast<cPlayScene*>(argument);
    if (scene.m_bQuit) return 0;
    cInputDevice& device = vecInput.At(0);
    cInputDevice saved;
    device.CopyTo(saved);
    device.ResetAll();
    PAUSEWAITRUN run;
    run.wPrevButtons = saved.m_wButton;
    if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY) run.nAutoFrames = ReplayMsgWaitFrames(recOption.m_nReplayMsgWait, gameMain.m_nFps);
    platform::Clock& clock = platform::CurrentClock();
    bool quitSeen = false;
    uint32_t quitSince = 0;
    for (;;) {
        const int pass = BeginPass();
        if (pass == PASS_QUIT) break;
        if (pass == PASS_IDLE) continue;
        if (scene.m_bQuit) {
            // The window is closing: the game thread that waits for this loop must get to its end.
            const uint32_t now = clock.NowMs();
            if (!quitSeen) {
                quitSeen = true;
                quitSince = now;
            } else if (now - quitSince >= PAUSE_QUIT_WATCHDOG_MS) {
                platform::PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
            }
            SleepGameThread();
            continue;
        }
        if (!PollFrame()) break;
        device.UpdateHistory();
        const uint16_t held = device.m_wButton;
        device.LatchButtons(0);
        if (PollReplaySaveKeys()) continue;
        const int result = StepPauseWait(scene.m_Wait, run, held, device.m_wButton);
        if (result == WAIT_ENDED) break;
        if (result != WAIT_GOES_ON) {
            if (result == WAIT_ENDED_BY_KEY) scene.m_bKeyLatch = 1;
            RequestSe(scene.m_Wait.m_nMode == MESSAGE_WAIT_MODE ? SE_MESSAGE_OK : SE_DECIDE);
            device.CopyFrom(saved);
            break;
        }
        PresentFrame(scene);
    }
    return 1;
}

int RankingLoop(void* argument) {
    cPlayScene& scene = *static_cast<cPlayScene*>(argument);
    cPlayState& state = recPlayState;
    const int kind = gameMain.m_nGameKind;
    state.StepRankingKind(kind, 0);
    cInputDevice& device = vecInput.At(0);
    for (;;) {
        const int pass = BeginPass();
        if (pass == PASS_QUIT) return 1;
        if (pass == PASS_IDLE) continue;
        if (!PollFrame()) return 1;
        device.LatchButtons(0);
        device.ApplyRepeat();
        if (device.m_wButton & BUTTON_DECIDE) break;
        if ((device.m_wButton & BUTTON_RANKING_KIND) && recSystem.CountRankingKinds(kind) > 1) {
            RequestSe(SE_RANKING_KIND);
            state.StepRankingKind(kind, 1);
        }
        PresentFrame(scene);
    }
    RequestSe(SE_DECIDE);
    return 1;
}

void RunPauseLoop(cPlayScene& scene) {
    if (thPause.Start(PauseLoop, &scene)) thPause.Wait();
}

void RunRankingLoop(cPlayScene& scene) {
    if (thRanking.Start(RankingLoop, &scene)) thRanking.Wait();
}
