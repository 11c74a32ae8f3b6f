/*
 * Blocks the calling thread inside its current frame while a second thread polls input and redraws
 * the stopped stage. The pause wait and the ranking display share one shape of pass: thread
 * messages and inactivity first, then pacing and the input poll, then the keys, and the picture
 * last. Because the keys are judged before drawing, the pass that ends a loop presents no picture.
 * What the wait is for sits in the scene's m_Wait, which has to be set before the thread starts.
 */
#include "play/PauseLoop.h"

#include <cmath>

#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "media/graphics/DDState.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "platform/system/Clock.h"
#include "platform/system/ThreadHost.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/App.h"
#include "shell/cGame.h"
#include "support/Log.h"

namespace {

enum { DURATION_KEY = 0, DURATION_TIME = 2 };
// The fourth button switches the ranking kind shown.
constexpr uint16_t BUTTON_RANKING_KIND = 8;
// Where the ranking display shows its table.
constexpr int RANKING_X = 184;
constexpr int RANKING_Y = 64;
constexpr int REPLAY_MSG_WAIT_MAX = 20;

// What a pass of a loop does: end, nothing more, or one frame.
enum { PASS_QUIT, PASS_IDLE, PASS_FRAME };

// The start of a pass: a thread message takes the pass (WM_QUIT ends the loop); while the application
// is inactive the pass only sleeps.
int BeginPass() {
    platform::ThreadMessage message;
    // One message is taken per pass, so queued messages are used up before the next frame is
    // polled or counted.
    if (platform::PeekThreadMessage(message)) return message.msg == WM_QUIT ? PASS_QUIT : PASS_IDLE;
    if (!bAppActive) {
        SleepOneMs();
        return PASS_IDLE;
    }
    return PASS_FRAME;
}

// The frame tick's pacing, surface recovery and input poll; 0 when the surfaces are lost for good.
int PollFrame() {
    WaitFrame();
    if (lpDDCon && !gameMain.RestoreSurfaces()) return 0;
    gameMain.PollInput(vecInput);
    return 1;
}

void PresentFrame(cPlayScene& scene) {
    // The second argument freezes the picture: DrawFrame then leaves characters whose death
    // display is over in their list, which matters when the interlude began inside a walk of that
    // list.
    scene.DrawFrame(0, 1, 0, 1);
    gameMain.Present();
}

}  // namespace

int StepPauseWait(cPauseWait& wait, PAUSEWAITRUN& run, uint16_t held, uint16_t pressed) {
    ++run.nPasses;
    const uint16_t before = run.wPrevButtons;
    run.wPrevButtons = held;
    // The key delay is judged before it is lowered, so a delay of 3 ignores the confirm key in
    // passes 1 to 3. Those passes still count in nPasses and still record the held buttons, so a
    // key pressed during the delay and kept down does not end the wait afterwards.
    const bool keyIgnored = wait.m_nKeyDelay > 0;
    if (keyIgnored) --wait.m_nKeyDelay;
    // With m_nFrames at 2 the passes leave 1, 0 and -1, and the third one ends the wait.
    if (!wait.m_bWaitKey) return --wait.m_nFrames < 0 ? WAIT_ENDED : WAIT_GOES_ON;
    if (keyIgnored) return WAIT_GOES_ON;
    // A key held since before the wait must be released and pressed again.
    if ((pressed & BUTTON_CONFIRM) && !(before & BUTTON_CONFIRM)) return WAIT_ENDED_BY_KEY;
    if (run.nAutoFrames >= 0 && run.nPasses > run.nAutoFrames) return WAIT_ENDED_BY_TIME;
    return WAIT_GOES_ON;
}

int ReplayMsgWaitFrames(int value, int fps) {
    // The options label value v as v x 0.5 seconds.
    if (value == 0) return fps / 10;
    if (value < 1 || value > REPLAY_MSG_WAIT_MAX) return -1;
    // Rounds halves up: value 1 at 25 frames per second is 12.5 and gives 13 passes.
    return static_cast<int>(std::lround(value * 0.5 * fps));
}

int PauseLoop(void* argument) {
    cPlayScene& scene = *static_cast<cPlayScene*>(argument);
    if (scene.m_bQuit) return 0;
    cInputDevice& in = vecInput.At(0);
    cInputDevice saved;
    // The copy is taken before the clearing below; it also supplies the buttons held before the
    // wait, which the cleared device no longer has.
    in.CopyTo(saved);
    in.ClearHistory();
    in.ResetRuns();
    in.ClearDir();
    in.ClearButtons();
    cPauseWait& wait = scene.m_Wait;
    PAUSEWAITRUN run;
    run.wPrevButtons = saved.m_wButton;
    if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY) {
        run.nAutoFrames = ReplayMsgWaitFrames(recOption.m_nReplayMsgWait, gameMain.m_nFps);
    }
    bool quitSeen = false;
    uint32_t quitSince = 0;
    for (;;) {
        const int pass = BeginPass();
        if (pass == PASS_QUIT) break;
        if (pass == PASS_IDLE) continue;
        if (scene.m_bQuit) {
            // The window is closing: the game thread that waits for this loop must get to its end.
            const uint32_t now = platform::CurrentClock().NowMs();
            if (!quitSeen) {
                quitSeen = true;
                quitSince = now;
            } else if (now - quitSince >= PAUSE_QUIT_WATCHDOG_MS) {
                // The loop posts to its own thread, and BeginPass turns the message into PASS_QUIT
                // on a later pass.
                platform::PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
            }
            SleepOneMs();
            continue;
        }
        if (!PollFrame()) break;
        in.UpdateHistory();
        // Read before LatchButtons, which replaces m_wButton with the one-shot buttons;
        // StepPauseWait needs both.
        const uint16_t held = in.m_wButton;
        in.LatchButtons(0);
        // A pass taken by the replay save keys neither counts towards the wait nor draws.
        if (PollReplaySaveKeys()) continue;
        const int result = StepPauseWait(wait, run, held, in.m_wButton);
        if (result == WAIT_ENDED) break;
        if (result != WAIT_GOES_ON) {
            // The latch is set for a real key press only, not when replay playback goes on by
            // itself.
            if (result == WAIT_ENDED_BY_KEY) scene.m_bKeyLatch = 1;
            RequestSe(wait.m_nMode == WAIT_MESSAGE ? SE_MESSAGE_OK : SE_DECIDE);
            in.CopyFrom(saved);
            break;
        }
        PresentFrame(scene);
    }
    return 1;
}

void RunInterlude(cPlayScene& scene, int postWake) {
    // If the thread cannot be started, the wait is skipped and the game goes straight on.
    if (!thPause.Start(PauseLoop, &scene)) return;
    if (postWake) {
        while (!platform::PostThreadMessage(thPause.m_dwThreadId, WM_APP, 0, 0)) platform::CurrentClock().SleepMs(0);
    }
    thPause.Wait();
}

void RunMessageWait(cPlayScene& scene, int duration, int frames, int chained) {
    if (duration == DURATION_TIME) {
        scene.m_Wait.Set(WAIT_MESSAGE, 0, frames, chained);
    } else {
        scene.m_Wait.Set(WAIT_MESSAGE, 1, 0, chained);
        if (!chained) RequestSe(SE_MESSAGE);
    }
    RunInterlude(scene, 1);
}

void cPlayScene::Interlude(int postWake) { RunInterlude(*this, postWake); }

void cPlayScene::MessageWait(int duration, int frames, int chained) { RunMessageWait(*this, duration, frames, chained); }

int RankingLoop(void* argument) {
    cPlayScene& scene = *static_cast<cPlayScene*>(argument);
    cPlayState& state = recPlayState;
    const int kind = gameMain.m_nGameKind;
    // A step of 0 comes before the first picture; the ranking button later steps by 1.
    state.StepRankingKind(kind, 0);
    cInputDevice& in = vecInput.At(0);
    for (;;) {
        const int pass = BeginPass();
        if (pass == PASS_QUIT) return 1;
        if (pass == PASS_IDLE) continue;
        if (!PollFrame()) return 1;
        in.LatchButtons(0);
        in.ApplyRepeat();
        if (in.m_wButton & BUTTON_CONFIRM) break;
        if ((in.m_wButton & BUTTON_RANKING_KIND) && recSystem.CountRankingKinds(kind) > 1) {
            RequestSe(SE_RANKING_KIND);
            state.StepRankingKind(kind, 1);
        }
        // PresentFrame is not used here because the table has to be drawn over the stage before
        // the picture is presented.
        scene.DrawFrame(0, 1, 0, 1);
        recRanking.Draw(&BackBuffer, RANKING_X, RANKING_Y, state.m_nRankingKind,
                        scene.m_vRankPos.At(state.m_nRankingKind));
        gameMain.Present();
    }
    RequestSe(SE_DECIDE);
    return 1;
}

void RunRankingLoop(cPlayScene& scene) {
    if (thRanking.Start(RankingLoop, &scene)) thRanking.Wait();
}
