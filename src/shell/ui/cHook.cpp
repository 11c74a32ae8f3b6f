/*
 * Filters the window thread's keys for whichever dialog is active. One filter serves all dialogs:
 * each window carries its own cHook as a property, and the procedure looks it up on the active
 * window for every key. Keys are posted as copies, so the dialog handles them after the filter has
 * returned.
 */
#include "shell/ui/cHook.h"

#include "platform/input/Keyboard.h"
#include "platform/window/MainWindow.h"

ui::KeyFilter hKeyboardHook = nullptr;
int bCtrlDown = 0;

namespace {

using namespace platform;

constexpr int HC_NOREMOVE = 3;
constexpr LPARAM KEY_UP = static_cast<LPARAM>(0x80000000u);
constexpr const char* HOOK_PROP = "cHook";

// The input method's context is the window thread's text input: it always exists here.
bool Composing() { return !GetCompositionString().empty(); }

bool IsHookKey(int vk) {
    // The arrow codes are consecutive, from left through up and right to down.
    return vk == VK_SPACE || (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_DELETE || (vk >= VK_F1 && vk <= VK_F1 + 7);
}

// The key passes on to its target.
constexpr LRESULT PASS_ON = 0;

}  // namespace

int cHook::Install(HWND hWnd) {
    m_hWnd = hWnd;
    // Done even when the filter is installed already, since a second dialog needs its own property
    // to be found.
    ui::SetProp(hWnd, HOOK_PROP, this);
    if (hKeyboardHook) return 1;
    ui::SetKeyFilter(KeyboardHookProc);
    hKeyboardHook = KeyboardHookProc;
    return 1;
}

void UnhookKeyboard() {
    if (!hKeyboardHook) return;
    ui::SetKeyFilter(nullptr);
    hKeyboardHook = nullptr;
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // A key only peeked at comes round again when it is removed from the queue; handling it here
    // too would post it twice.
    if (code < 0 || code == HC_NOREMOVE) return PASS_ON;
    const int vk = static_cast<int>(wParam);
    const HWND active = ui::GetActiveWindow();
    auto* hook = static_cast<cHook*>(ui::GetProp(active, HOOK_PROP));
    if (!hook) {
        // Another window of the thread: Escape would cancel it from under the dialog that opened it.
        if (!Composing() && vk == VK_ESCAPE) return 1;
        return PASS_ON;
    }
    if (hook->m_hWnd != active) return PASS_ON;
    // The top bit of lParam is set on a release.
    if (lParam & KEY_UP) {
        if (vk == VK_CONTROL) bCtrlDown = 0;
        ui::PostMessage(hook->m_hWnd, WM_KEYUP, wParam, lParam);
        return PASS_ON;
    }
    if (vk == VK_RETURN) {
        // This Return confirms the composed text and must not reach the dialog as a key.
        if (Composing()) return PASS_ON;
    } else if (vk == VK_TAB) {
        return PASS_ON;
    } else if (!Composing() && IsHookKey(vk)) {
        ui::PostMessage(hook->m_hWnd, WM_HOOKKEY, wParam, lParam);
        return PASS_ON;
    } else if (vk == VK_CONTROL) {
        bCtrlDown = 1;
    }
    ui::PostMessage(hook->m_hWnd, WM_KEYDOWN, wParam, lParam);
    return PASS_ON;
}
