#pragma once
// The program's one top-level window and its events, standing in for the Windows window, its message
// queue and the few system metrics the window code asks for. The window thread (the main thread)
// creates it, pumps its events and shows the presented frames in it. Window events arrive as the
// window messages below, ahead of the messages other threads posted; keys and joysticks also go to the
// key-state table and the joystick table on the way.
//
// Positions are those of the window's outer top-left corner on the desktop, as on Windows. Under SDL
// the window manager draws the frame: the real window reports the frame's sides as its frame metrics
// (all 0 without a window manager) and its outer rectangle is the frame's; the headless window reports
// the classic Windows metrics, so that the window code's frame arithmetic is exercised in tests.
#include <string>
#include <string_view>

#include "platform/Types.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowMessages.h"
#include "platform/x11/DisplayLoss.h"

union SDL_Event;
struct SDL_Window;

namespace platform {

// The window messages the events become (Windows values).
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// One typed character, or one character the input method committed: wParam is the byte of a
// single-byte Shift-JIS character, or lead byte << 8 | trail byte of a double-byte one (as Windows'
// WM_IME_CHAR carries it).
constexpr UINT WM_CHAR = 0x0102;
// The input method's composition string changed (GetCompositionString reads it).
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// The high word of wParam is the wheel's turn, 120 a notch (positive away from the user); lParam is
// the cursor in client coordinates.
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// The mouse messages' wParam: the buttons and modifier keys held.
constexpr WPARAM MK_LBUTTON = 0x01;
constexpr WPARAM MK_RBUTTON = 0x02;
constexpr WPARAM MK_SHIFT = 0x04;
constexpr WPARAM MK_CONTROL = 0x08;
constexpr WPARAM MK_MBUTTON = 0x10;

// Two signed 16-bit coordinates in one LPARAM, as WM_MOVE, WM_SIZE and the mouse messages carry them.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) | static_cast<DWORD>(static_cast<WORD>(high)) << 16);
}
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(static_cast<WORD>(lp & 0xFFFF)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(static_cast<WORD>((lp >> 16) & 0xFFFF)); }

// ShowWindow commands (SW_SHOWNORMAL and SW_SHOWMINNOACTIVE are in DisplayHost.h).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Window styles the layout code reads (Windows values).
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_DLGFRAME = 0x00400000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_THICKFRAME = 0x00040000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// System metrics the frame arithmetic uses. The headless window answers with its frame (HeadlessFrame
// below: classic Windows at 96 dpi unless a test says otherwise); SM_CXFULLSCREEN and
// SM_CYFULLSCREEN are the work area less the caption. Under SDL they are the sides of the frame the
// window manager draws around the main window: either frame is its left side and the smaller of its
// top and bottom sides, the caption the rest of its top side, and scroll bars 0; before the main window
// exists, and without a window manager, every frame part is 0. They change whenever SDL hears of
// another frame, which may be in any pump of SDL's events (a message box's too) and comes with no
// message: code that sizes the window by its frame reads them at that moment.
enum SystemMetric {
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
};
int GetSystemMetrics(SystemMetric metric);

// Creates the window, hidden, with its outer rectangle; `style` decides whether the user may resize
// it (WS_THICKFRAME). The window procedure gets WM_CREATE before this returns, and then WM_SIZE when
// the window manager's frame was learnt meanwhile (the outer rectangle grows by it). Headless (or when SDL
// cannot open a window, which then fails) no real window exists and the handle still works for every
// call below. One main window at a time; null on failure.
HWND CreateMainWindow(int x, int y, int outerWidth, int outerHeight, DWORD style, WindowProcedure procedure);
// Sends WM_DESTROY to the procedure and closes the window.
void DestroyMainWindow(HWND hwnd);
bool IsMainWindow(HWND hwnd);
// Shows, hides, minimises, maximises or restores the window (the SW_* commands). Showing it makes the
// program the active one, as on Windows: WM_ACTIVATEAPP 1 goes to the procedure when it was not.
void ShowMainWindow(HWND hwnd, int command);

// The window title, given and read in Shift-JIS.
void SetWindowTitle(HWND hwnd, std::string_view title);
std::string GetWindowTitle(HWND hwnd);
// Outer rectangle on the desktop; false for a window that does not exist.
bool GetWindowRect(HWND hwnd, RECT& out);
// 0, 0, client width, client height; all 0 while the window is minimised, as on Windows.
bool GetClientRect(HWND hwnd, RECT& out);
// Moves and sizes the outer window. As on Windows, the procedure gets WM_MOVE (the client area's new
// top-left on the desktop) and then WM_SIZE (its new size) before this returns, each only when that
// changed. Changes that the user or the window manager makes arrive later as messages.
bool MoveWindow(HWND hwnd, int x, int y, int outerWidth, int outerHeight);
DWORD GetWindowStyle(HWND hwnd);
void SetWindowStyle(HWND hwnd, DWORD style);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
// The program showed the window and has not hidden it since (a minimised window counts as shown).
bool IsWindowVisible(HWND hwnd);
// The desktop's usable area (without panels) and its whole rectangle.
RECT GetWorkArea();
RECT GetDesktopRect();
// The cursor in desktop coordinates; false when it cannot be read.
bool GetCursorPos(POINT& out);
// Desktop coordinates to the window's client coordinates.
POINT ScreenToClient(HWND hwnd, POINT point);
// The window's client coordinates to those of the 640 x 480 picture shown in it (which is scaled and
// centred); the headless window shows the picture unscaled at its client origin.
POINT ClientToFrame(HWND hwnd, POINT point);
POINT FrameToClient(HWND hwnd, POINT point);
// Moves the mouse cursor to a desktop position (the headless desktop keeps it).
void SetCursorPos(POINT point);

// Text input. While it is on, the keys of the input method compose text: the composition in progress
// is this Shift-JIS string, empty when nothing is being composed, with the composition's cursor as a
// byte offset into it. Window thread only.
void StartTextInput();
void StopTextInput();
std::string GetCompositionString();
int GetCompositionCursor();

// Takes one message for the window thread: first every pending window event is turned into messages,
// then the oldest message is removed. False when none is waiting. Frames presented since the last call
// are shown in the window on the way.
bool PeekMainMessage(WindowMessage& out);
// Blocks until an event or a posted message arrives (WaitMessage).
void WaitMainMessage();
// Calls the window procedure of the main window with one message (DispatchMessage).
LRESULT DispatchMainMessage(const WindowMessage& message);
// Posts WM_QUIT with an exit code to the window thread (PostQuitMessage).
void PostQuitMessage(int exitCode);

// The window system took the window away (see DisplayLoss.h). IsMainWindowLost says so from the
// moment the loss is noted, and first asks the window system (a window destroyed while nothing was
// drawn into it is noted only then), so that the close asks nothing of a player who has no window
// left. Either loss leaves the window's SDL objects undestroyed (SDL would wait for ever to hear that
// a window that is gone was unmapped, and nothing can be told to a display that is gone), and a lost
// window is not shown or hidden any more. A new window starts with no loss noted.
bool IsMainWindowLost(HWND hwnd);

// For a window of the program's own beside the main window (a message box), on the window thread:
// starts SDL's video as the main window starts it (false headless or without a display), and gives the
// main window's SDL window (null when there is none, headless, or the window system took it away).
bool StartSdlVideo();
SDL_Window* MainSdlWindow();
// While a message box's own loop runs on the window thread: keeps an SDL event that is not the box's
// for the window thread, which takes it after the box, in its order, ahead of what SDL queued since.
// Meanwhile the main window shows its last frame again whenever the window system asks for its
// picture (the box moved off it, it was uncovered), and shows each frame presented meanwhile.
void HoldBackEvent(const SDL_Event& event);
// The same loop's input that is not the box's (keys, typed text, the mouse, the joysticks): the owner
// of a box takes none, as a Windows window under its modal box, and none reaches the game after the
// box. Only what ends an input begun before the box reaches the state tables, without a message: a key
// or mouse button let go, and a joystick as it is now, so that nothing stays held for ever. False for
// any other event, which the box holds back.
bool DropInputDuringBox(const SDL_Event& event);

// The window system's side as a fresh process has it: no loss noted, no event held back, the headless
// frame the classic one. Tests start each case with it.
void ResetWindowSystemState();

// Test knobs of the headless window: the desktop and work area, and events injected as if the user
// had caused them (close button, focus change, right click, key press). The events are taken, in the
// order injected, by the next PeekMainMessage, and turned into the messages the real window's events
// give: Close WM_CLOSE; FocusGained and FocusLost WM_ACTIVATEAPP 1 or 0 (only when that changes;
// losing the focus releases every key); RightClick WM_RBUTTONDOWN and WM_RBUTTONUP at the cursor;
// Minimize, Maximize and Restore the new state and WM_SIZE (a maximised window fills the work area).
// An injected key press gives WM_KEYDOWN only: tests set the key table with SetKeyDown themselves.
struct HeadlessDesktop {
    RECT desktop{0, 0, 1920, 1080};
    RECT workArea{0, 0, 1920, 1040};
    POINT cursor{0, 0};
};
void SetHeadlessDesktop(const HeadlessDesktop& desktop);
enum class InjectedEvent { Close, FocusGained, FocusLost, RightClick, Minimize, Maximize, Restore };
void InjectWindowEvent(InjectedEvent event);
void InjectKeyDown(int virtualKey);
// A keyboard or text event as SDL would report it (key press and release, typed text, the input
// method's composition), turned into messages as the real window turns it.
void InjectSdlEvent(const SDL_Event& event);
// The headless window's frame metrics, classic Windows at 96 dpi until a test sets others (and again
// after ResetWindowSystemState). A frame set while the main window exists lies around its client
// area, which stays where it is, and no message tells of it: as SDL takes in a window manager's word
// on its frame that comes late, after the wait for it at the window's creation.
struct HeadlessFrame {
    int caption = 19;
    int frame = 4;
    int dialogFrame = 3;
    int scrollBar = 17;
};
void SetHeadlessFrame(const HeadlessFrame& frame);

}  // namespace platform
