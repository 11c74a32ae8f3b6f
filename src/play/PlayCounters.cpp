#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "game/world/SoundRequest.h"
#include "platform/input/Keyboard.h"
#include "platform/window/WindowMessages.h"
#include "play/cPlayScene.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "support/Log.h"

int cPlayScene::CheckPauseKey() {
    if (gameMain.m_nPlayMode != PLAY_MODE_REPLAY && !recSystem.m_bSpacePause) return 0;
    // The key as it is held now, not as the frame's input saw it: a replay pauses on the live key.
    if (!(platform::GetAsyncKeyState(platform::VK_SPACE) & 0x8000)) return 0;
    RequestSe(SE_PAUSE);
    m_nResumeStep = m_nStep;
    m_nResumeSubStep = m_nSubStep;
    return 1;
}
