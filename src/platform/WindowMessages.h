#pragma once
// Messages posted to the program's windows from any thread (what PostMessage does on Windows). The
// window thread takes them in order; posting never blocks.
#include <cstddef>

#include "platform/Types.h"

namespace platform {

struct WindowMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Takes the oldest posted message; false when none is waiting.
bool TakeWindowMessage(WindowMessage& out);
// How many messages of this kind were posted since the start or the last reset (tests watch WM_CLOSE).
size_t CountPostedWindowMessages(UINT msg);
void ResetWindowMessages();

}  // namespace platform
