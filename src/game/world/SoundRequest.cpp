/*
 * Passes sound and music requests to the main window as messages.
 */
#include "game/world/SoundRequest.h"

#include <cstdint>

#include "data/player/cPlayState.h"
#include "platform/window/WindowMessages.h"
#include "shell/PrivateMessages.h"
#include "support/Log.h"

int RequestSe(int slot) {
    return static_cast<int>(platform::SendWindowMessage(hMainWnd, WM_PLAYSE, static_cast<WPARAM>(slot), 0));
}

int RequestDataSe(int n) {
    const int16_t number = static_cast<int16_t>(n);
    if (!number) return 0;
    return RequestSe(number + DATA_SE_BASE);
}

void RequestStageBgm(int entry, int loop) {
    // Stored before the message is sent, because the window thread reads the loop switch from the
    // play state.
    recPlayState.m_nStageBgm = entry;
    recPlayState.m_nStageBgmParam = loop;
    platform::SendWindowMessage(hMainWnd, WM_PLAYBGM, BGM_STAGE_SLOT, entry);
}
