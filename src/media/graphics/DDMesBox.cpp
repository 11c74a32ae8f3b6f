#include "media/graphics/DDMesBox.h"

#include <mutex>

#include "media/graphics/DDDisplay.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/window/DisplayHost.h"
#include "support/Log.h"

namespace {

// Entering and leaving the mode, each one step for every thread.
std::mutex dialogBoxModeMutex;

// The full-screen display lets the system's windows show on it.
int EnterDialogBoxMode() {
    if (lpDTCon) {
        if (!lpDevice) return 0;
        DDEndScene();
        if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
            WriteDebugLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
            return 0;
        }
    } else if (!lpDD || FAILED(lpDD->FlipToGDISurface())) {
        return 0;
    }
    platform::CurrentDisplayHost().ShowCursor(true);
    return 1;
}

int LeaveDialogBoxMode() {
    if (lpDTCon && !lpDevice) return 0;
    DDHideCursor();
    if (lpDTCon && FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
    return 1;
}

}  // namespace

int DDSetDialogBoxMode(int on) {
    if (nWindowMode != 0) return 1;
    // Boxes come from any thread: one that finds the mode on must find it entered, not being entered
    // by another, and only a mode that was entered is left.
    std::lock_guard lock(dialogBoxModeMutex);
    if (on) {
        // A box of a dialog finds the mode on and shows over the dialog as it is.
        if (nDialogBoxDepth > 0) {
            ++nDialogBoxDepth;
            return 1;
        }
        if (!EnterDialogBoxMode()) return 0;
        nDialogBoxDepth = 1;
        return 1;
    }
    // The mode was not entered (the display refused it): there is nothing to switch back.
    if (nDialogBoxDepth == 0) return 1;
    // The dialog that opened the box still needs the mode.
    if (--nDialogBoxDepth > 0) return 1;
    return LeaveDialogBoxMode();
}

int DDMesBox(const std::string& text, const std::string& caption, UINT type) {
    if (!DDSetDialogBoxMode(1)) {
        WriteDebugLogF("DDMesBox 失敗! %s, %s", text.c_str(), caption.c_str());
        return 0;
    }
    const int answer = platform::ShowMessageBox(hDDWnd, text, caption, type);
    DDSetDialogBoxMode(0);
    return answer;
}
