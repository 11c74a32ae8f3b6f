// The replay keys with the file dialogs: the game thread raises its request for the window thread's
// idle time and waits until the window thread has served it.
#include <gtest/gtest.h>

#include <thread>

#include "ProgramReset.h"
#include "TestSupport.h"
#include "data/player/cReplayInput.h"
#include "data/system/SystemData.h"
#include "platform/input/Keyboard.h"
#include "platform/window/WindowMessages.h"
#include "play/replay/ReplayFile.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "support/Log.h"

namespace {

TEST(ReplayKeysThreadTest, WithFileDialogsF2AsksTheIdleWindowThreadToSaveThePreviousPlay) {
    testing_support::ResetWholeProgram();
    int sounds = 0;
    hMainWnd.store(reinterpret_cast<HWND>(&sounds));
    platform::ServeWindowRequests([&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_PLAYSE && wParam == 1) ++sounds;
        return 0;
    });
    recSystem.m_bReplayRecord = 1;
    recSystem.m_bReplayKeySave = 1;
    recSystem.m_bFileDialog = 1;
    gameMain.m_nPlayMode = PLAY_MODE_FREE;
    const int16_t words[2] = {1, 0};
    recPrevReplayInput.Record(words);
    platform::SetKeyDown(platform::VK_F1 + 1, true);

    // The window thread's idle pass: it takes the flag and answers when the save is done.
    std::thread window([] {
        while (!bReqSaveReplay.exchange(0)) std::this_thread::yield();
        EXPECT_EQ(nReplaySaveWhich.load(), 1);
        bRequestDone = 1;
    });
    EXPECT_EQ(PollReplaySaveKeys(), 1);
    window.join();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(bRequestDone.load(), 1);

    platform::ReleaseAllKeys();
    platform::StopServingWindowRequests();
    recSystem = cSystemData();
    testing_support::ResetWholeProgram();
}

}  // namespace
