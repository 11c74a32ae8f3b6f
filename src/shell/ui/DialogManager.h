#pragma once
// The program's own dialog manager. A dialog is made from one of the program's templates, runs
// modally in a nested message loop on the window thread and is drawn, with the dialogs' own face,
// into the game's picture over the last frame, so that it shows in a window and in full screen alike.
// It keeps the keyboard focus, moves it with Tab, sends the default button's command for Enter and
// the cancel command for Escape, and treats its close box (and the main window's, while it runs) as
// WM_CLOSE; a main window that the window system took away (or a close after a fatal error) ends
// every running dialog, and the main window's close follows. Its controls are statics, push buttons, check boxes, radio buttons, group boxes, list
// boxes and one-line edit fields, which take Shift-JIS text typed or composed through the input
// method. Headless, every dialog takes its input from a scripted answer.
//
// Dialogs and their controls have window handles of their own, which the platform's window code
// does not know: the window functions below serve both kinds. Dialog positions are screen positions:
// the desktop's while the game shows in a window, the picture's while it fills the screen.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ui {

using INT_PTR = intptr_t;
using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
using DLGPROC = INT_PTR (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Messages of dialogs and controls (Windows values).
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr int LB_ERR = -1;
// Notification codes, in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

constexpr WPARAM MAKEWPARAM(int low, int high) {
    return static_cast<WPARAM>(static_cast<WORD>(low) | static_cast<DWORD>(static_cast<WORD>(high)) << 16);
}
constexpr int LOWORD(WPARAM w) { return static_cast<int>(w & 0xFFFF); }
constexpr int HIWORD(WPARAM w) { return static_cast<int>((w >> 16) & 0xFFFF); }

// Runs the dialog of the template modally and returns the value given to EndDialog; -1 when the
// template does not exist. The procedure gets WM_INITDIALOG with `param` first; when it answers
// non-zero, the first control that takes Tab gets the focus.
INT_PTR DialogBoxParam(int resId, HWND owner, DLGPROC proc, LPARAM param);
// Ends the dialog's modal loop with the result; false for a window that is not a running dialog.
bool EndDialog(HWND dialog, INT_PTR result);

// True for a dialog or control window that exists.
bool IsDialogWindow(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
HWND GetParent(HWND control);
void SetWindowText(HWND hwnd, std::string_view text);
std::string GetWindowText(HWND hwnd);
// The text cut to size - 1 bytes and a terminator (never inside a double-byte character); the
// number of bytes copied.
int GetWindowText(HWND hwnd, char* buffer, int size);
bool SetDlgItemText(HWND dialog, int id, std::string_view text);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
// The focus moves inside the running dialog that holds the control; the previous focus is returned.
HWND SetFocus(HWND control);
HWND GetFocus();
// The innermost running dialog; null when none runs.
HWND GetActiveWindow();

// Window properties.
void SetProp(HWND hwnd, std::string_view name, void* value);
void* GetProp(HWND hwnd, std::string_view name);

// A dialog window's procedure (what subclassing replaces); the previous one is returned.
WNDPROC SetWindowProc(HWND dialog, WNDPROC proc);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A message to a dialog goes to its procedure; a control answers its own messages (BM_*, EM_*,
// LB_*, WM_SETTEXT); any other window gets it through the platform's request queue.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
std::string GetListText(HWND listBox, int index);

// The window functions of the window framework, for the main window and for dialogs.
bool GetWindowRect(HWND hwnd, RECT& out);
bool GetClientRect(HWND hwnd, RECT& out);
// A dialog keeps its template's size: only its position changes.
bool MoveWindow(HWND hwnd, int x, int y, int outerWidth, int outerHeight);
DWORD GetWindowStyle(HWND hwnd);
void SetWindowStyle(HWND hwnd, DWORD style);
POINT ScreenToClient(HWND hwnd, POINT point);
// The work area dialogs are placed in, and the cursor in the same coordinates.
RECT GetWorkArea();
void SetCursorPos(int x, int y);
// The frame metrics dialogs are drawn with, whatever draws the main window's frame: caption 19,
// dialog frame 3, sizing frame 4, scroll bars 17 pixels.
int GetDialogMetric(int metric);

// The key filter that sees every key press and release the dialogs get, before the dialog does:
// code 0, the virtual key and the key flags (bit 31 set for a release); a non-zero answer discards
// the key. One filter at a time; null removes it.
using KeyFilter = LRESULT (*)(int code, WPARAM vk, LPARAM flags);
void SetKeyFilter(KeyFilter filter);
KeyFilter GetKeyFilter();

// Scripted answers. Each dialog whose loop starts takes the next script queued; when its script is
// used up, or none was queued, a headless dialog gets Enter and then its close box. A script queued
// for a dialog on the screen is played as well (a tool that shows the dialogs uses that).
struct DialogInput {
    enum class Kind { Key, Char, Click, Close, Pause, Call };
    Kind kind = Kind::Key;
    int value = 0;  // key code, character code, control id or milliseconds
    std::function<void(HWND dialog)> call;  // Call: runs with the dialog shown, as it is now
};
DialogInput PressKey(int vk);
// The characters of a Shift-JIS text, one input each.
std::vector<DialogInput> TypeText(std::string_view sjis);
DialogInput ClickItem(int id);
DialogInput CloseBox();
DialogInput PauseFor(int milliseconds);
DialogInput CallWith(std::function<void(HWND dialog)> call);
void QueueDialogScript(std::vector<DialogInput> script);
void ClearDialogScripts();

}  // namespace ui
