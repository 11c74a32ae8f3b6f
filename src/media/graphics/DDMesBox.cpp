#include "media/graphics/DDMesBox.h"

#include "media/graphics/DDDisplay.h"
#include "platform/DisplayHost.h"
#include "platform/MessageBox.h"
#include "support/Log.h"

int DDSetDialogBoxMode(int on) {
    if (nWindowMode != 0) return 1;
    if (lpDTCon) {
        if (!lpDevice) return 0;
        if (on) {
            DDEndScene();
            if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
                WriteDebugLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
                return 0;
            }
            platform::CurrentDisplayHost().ShowCursor(true);
        } else {
            DDHideCursor();
            if (FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
        }
        return 1;
    }
    if (on) {
        if (!lpDD || FAILED(lpDD->FlipToGDISurface())) return 0;
        platform::CurrentDisplayHost().ShowCursor(true);
    } else {
        DDHideCursor();
    }
    return 1;
}

int DDMesBox(const std::string& text, const std::string& caption, UINT type) {
    if (!DDSetDialogBoxMode(1)) {
        WriteDebugLogF("DDMesBox 失敗! %s, %s", text.c_str(), caption.c_str());
        return 0;
    }
    platform::ShowMessageBox(hDDWnd, text, caption, type);
    DDSetDialogBoxMode(0);
    return 1;
}
