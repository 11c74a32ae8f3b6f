#pragma once
// The window thread's loop in tests: every waiting message of the main window dispatched in turn.
#include "platform/MainWindow.h"

namespace testing_support {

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
