#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "media/input/InputDevice.h"
#include "platform/WindowMessages.h"
#include "play/PlayObjects.h"
#include "play/SoundRequest.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "support/Log.h"

namespace {

constexpr int PLAY_MODE_REPLAY = 4;

}  // namespace

int cPlayScene::StepMain() {
    if (m_bQuit) {
        platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    if (OpenPauseMenu()) return 0;
    ++m_nFrame;
    cInputDevice& in = vecInput.At(0);
    if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY) {
        in.ClearDir();
        in.ClearButtons();
        int16_t words[2] = {};
        if (recReplayInput.Play(words)) {
            SetupStage(1, 1);
            m_nStep = PLAY_READY;
            return 0;
        }
        in.m_wDir = static_cast<uint16_t>(words[0]);
        in.m_wButton = static_cast<uint16_t>(words[1]);
        in.m_nDirNum = in.GetDirNum();
        in.UpdateHistory();
        in.UpdateRuns();
    } else {
        const cHero& hero = vecHero.At(0);
        if (hero.m_bInputDirOff) in.ClearDir();
        if (hero.m_bInputButtonOff) in.ClearButtons();
        // A menu that closed with the decide key held must not hand that key to the stage.
        if (!in.m_wButton) {
            m_bKeyLatch = 0;
        } else if (m_bKeyLatch) {
            in.ClearButtons();
        }
        in.UpdateHistory();
        in.UpdateRuns();
        if (recSystem.m_bReplayRecord) {
            const int16_t words[2] = {static_cast<int16_t>(in.m_wDir), static_cast<int16_t>(in.m_wButton)};
            recReplayInput.Record(words);
        }
    }
    TickPlayTime();
    if (TickTimeLimit(-1) && !vecHero.At(0).m_bDefeated) return HeroDies();
    DrawFrame(1, 0, 1, 1);
    return 0;
}

int cPlayScene::HeroDies() {
    RequestSe(SE_HERO_DEFEATED);
    // A defeat whose consequences cleared the stage ends it instead.
    if (vecHero.At(0).OnDefeated()) StageEnds();
    return 0;
}

void cPlayScene::StageEnds() {
    m_nSubStep = 0;
    m_nStep = PLAY_STAGEEND;
}
