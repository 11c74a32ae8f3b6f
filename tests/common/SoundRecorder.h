#pragma once
// The test thread as the window thread of a program whose sound requests it only writes down: the
// sound-effect slots that the game code asks for (RequestSe), oldest first.
#include <vector>

#include "platform/window/WindowMessages.h"
#include "shell/PrivateMessages.h"
#include "support/Log.h"

namespace testing_support {

class SoundRecorder {
public:
    SoundRecorder() {
        hMainWnd.store(reinterpret_cast<HWND>(this));
        platform::ServeWindowRequests([this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            if (msg == WM_PLAYSE) slots.push_back(static_cast<int>(wParam));
            return 0;
        });
    }
    ~SoundRecorder() {
        platform::StopServingWindowRequests();
        platform::ResetWindowMessages();
        hMainWnd.store(nullptr);
    }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    std::vector<int> slots;
};

}  // namespace testing_support
