#include "play/PauseLoop.h"

#include "data/player/cOptionData.h"
#include "media/graphics/DDState.h"
#include "media/input/InputDevice.h"
#include "platform/Clock.h"
#include "platform/ScriptedInput.h"
#include "platform/ThreadHost.h"
#include "play/SoundRequest.h"
#include "play/cPlayScene.h"
#include "shell/App.h"
#include "shell/cGame.h"
#include "support/Log.h"

namespace {

enum { WAIT_PLAIN = 0, WAIT_MESSAGE = 1 };
enum { DURATION_KEY = 0, DURATION_TIME = 2 };
constexpr int MESSAGE_KEY_DELAY = 10;
constexpr uint16_t BUTTON_CONFIRM = 1;
constexpr int PLAY_MODE_REPLAY = 4;
// Once the window has asked to close, the loop gives the window thread this long to end it.
constexpr uint32_t QUIT_GRACE_MS = 2000;

// The frames after which a key wait of a replay's playback goes on by itself: the option's value
// halved, in whole seconds, or a tenth of a second for 0; -1 never.
int ReplayAutoFrames() {
    if (gameMain.m_nPlayMode != PLAY_MODE_REPLAY) return -1;
    const int option = recOption.m_nReplayMsgWait;
    if (option == REPLAY_MSG_WAIT_OFF) return -1;
    if (option == 0) return gameMain.m_nFps / 10;
    return option / 2 * gameMain.m_nFps;
}

// Confirm is down now and was not one frame earlier.
bool ConfirmPressed(const cInputDevice& in) {
    return (in.m_wButton & BUTTON_CONFIRM) && !(in.GetHistory(1, 1) & BUTTON_CONFIRM);
}

}  // namespace

void cPauseWait::Set(int mode, int waitKey, int frames, int noDelay) {
    m_nMode = mode;
    m_bWaitKey = waitKey;
    m_nFrames = frames;
    m_nSpare = 0;
    m_nKeyDelay = mode == WAIT_MESSAGE && waitKey && !noDelay ? MESSAGE_KEY_DELAY : 0;
}

int PauseLoop(void* argument) {
    cPlayScene& scene = *static_cast<cPlayScene*>(argument);
    if (scene.m_bQuit) return 0;
    cInputDevice& in = vecInput.At(0);
    cInputDevice saved;
    in.CopyTo(saved);
    in.ClearHistory();
    in.ResetRuns();
    in.ClearDir();
    in.ClearButtons();
    cPauseWait& wait = scene.m_Wait;
    const int autoFrames = ReplayAutoFrames();
    int keyFrames = 0;
    bool quitSeen = false;
    uint32_t quitSince = 0;
    for (;;) {
        platform::ThreadMessage message;
        if (platform::PeekThreadMessage(message)) {
            if (message.msg == WM_QUIT) break;
            continue;
        }
        if (!bAppActive) {
            SleepOneMs();
            continue;
        }
        if (scene.m_bQuit) {
            const uint32_t now = platform::CurrentClock().NowMs();
            if (!quitSeen) {
                quitSeen = true;
                quitSince = now;
            } else if (now - quitSince >= QUIT_GRACE_MS) {
                platform::PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
            }
            SleepOneMs();
            continue;
        }
        WaitFrame();
        if (lpDDCon && !gameMain.RestoreSurfaces()) {
            FatalStop(hMainWnd);
            break;
        }
        platform::AdvanceInputFrame();
        gameMain.PollInput(vecInput);
        in.UpdateHistory();
        in.LatchButtons(0);
        if (wait.m_nKeyDelay > 0) {
            --wait.m_nKeyDelay;
        } else if (wait.m_bWaitKey) {
            const bool pressed = ConfirmPressed(in);
            const bool timeUp = autoFrames >= 0 && keyFrames++ >= autoFrames;
            if (pressed || timeUp) {
                if (pressed) scene.m_bKeyLatch = 1;
                RequestSe(wait.m_nMode == WAIT_MESSAGE ? SE_MESSAGE_OK : SE_DECIDE);
                in.CopyFrom(saved);
                break;
            }
        }
        if (!wait.m_bWaitKey && --wait.m_nFrames < 0) break;
        scene.DrawFrame(0, 1, 0, 1);
        gameMain.Present();
    }
    return 1;
}

void RunInterlude(cPlayScene& scene, int postWake) {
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
