#pragma once
// The keyboard hook of the dialogs. While a dialog of the framework is open it sees every key the
// dialogs get: it hands the dialog window a copy of the keys that go to its controls, keeps the Ctrl
// key's state, leaves the input method alone while it composes, and swallows Escape in the thread's
// other windows (the file chooser) when nothing is being composed. The first dialog that opens
// installs it; it goes when the outermost dialog's modal run ends, and once more at shutdown.
#include "platform/Types.h"
#include "shell/ui/DialogManager.h"

// Posted to a dialog window for Space, the arrow keys, Delete and F1-F8.
constexpr UINT WM_HOOKKEY = 2024;

class cHook {
public:
    virtual ~cHook() = default;
    // Binds the hook to the dialog window and installs it when it is not installed yet; 1 on success.
    int Install(HWND hWnd);

    HWND m_hWnd = nullptr;
};

// The installed hook; null when none is installed.
extern ui::KeyFilter hKeyboardHook;
// 1 while the Ctrl key is held, as the hook saw it.
extern int bCtrlDown;

void UnhookKeyboard();
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
