#pragma once
// The main window in tests: opened on the calling thread as the program opens it, and the window
// thread's loop, every waiting message dispatched in turn.
#include "platform/window/MainWindow.h"
#include "shell/cMainWindow.h"
#include "support/Log.h"

namespace testing_support {

// The main window's style, as the entry point lays it out.
constexpr DWORD kMainWindowStyle =
    platform::WS_POPUPWINDOW | platform::WS_DLGFRAME | platform::WS_MINIMIZEBOX | platform::WS_MAXIMIZEBOX;

// Lays out and creates the main window with the calling thread as the window thread; null on failure.
inline HWND OpenMainWindow() {
    wndMain.SetLayout(640, 480, 100, 100, 640, 480, kMainWindowStyle);
    platform::ServeWindowRequests(MainWndProc);
    HWND hwnd = platform::CreateMainWindow(100, 100, wndMain.m_rcWindow.right, wndMain.m_rcWindow.bottom,
                                           kMainWindowStyle, MainWndProc);
    hMainWnd = hwnd;
    return hwnd;
}

// True when WM_QUIT came.
inline bool PumpMainWindow() {
    platform::WindowMessage message;
    bool quit = false;
    while (platform::PeekMainMessage(message)) {
        if (message.msg == WM_QUIT) {
            quit = true;
            continue;
        }
        platform::DispatchMainMessage(message);
    }
    return quit;
}

}  // namespace testing_support
