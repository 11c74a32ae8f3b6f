#pragma once
// The dialogs on the headless desktop: a fresh working folder, the main window open on the calling
// thread (the window thread), the game in full screen without a display, Japanese texts, and the
// settings the dialogs read at their defaults. A test queues the scripted answers and runs a dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PumpMainWindow.h"
#include "TestSupport.h"
#include "data/player/cOptionData.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "platform/input/Keyboard.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/MainWindow.h"
#include "platform/window/Presenter.h"
#include "shell/AppInit.h"
#include "shell/ReplayFileCalls.h"
#include "shell/SystemIni.h"
#include "shell/cBootData.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/cHook.h"

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        platform::SetHeadlessDesktop(platform::HeadlessDesktop{});
        platform::GetPresenter().Reset();
        iniSystem = SYSTEMINIDATA();
        bWindowed = 0;
        gameMain.m_nPlayMode = PLAY_MODE_NEW;
        recOption.m_strPlayerName = "aaa";
        recStage.m_strFileName.clear();
        nReplaySaveWhich = 0;
        callsReplayFile = REPLAYFILECALLS();
        recBoot.m_nDrawMode = 1;
        recBoot.m_bNoAsk = 0;
        ASSERT_NE(testing_support::OpenMainWindow(), nullptr);
    }
    void TearDown() override {
        if (wndMain.m_hWnd) platform::DestroyMainWindow(wndMain.m_hWnd);
        testing_support::PumpMainWindow();
        platform::StopServingWindowRequests();
        platform::ReleaseAllKeys();
        callsReplayFile = REPLAYFILECALLS();
        testing_support::ResetProgramState();
    }

    // Queues one dialog's script from pieces: single inputs and typed texts.
    static void Script(std::initializer_list<std::vector<ui::DialogInput>> parts) {
        std::vector<ui::DialogInput> script;
        for (const auto& part : parts) script.insert(script.end(), part.begin(), part.end());
        ui::QueueDialogScript(std::move(script));
    }
    static std::vector<ui::DialogInput> One(ui::DialogInput input) { return {std::move(input)}; }

    static std::string ItemText(HWND dialog, int id) { return ui::GetWindowText(ui::GetDlgItem(dialog, id)); }

    testing_support::TempFolder folder;
};
