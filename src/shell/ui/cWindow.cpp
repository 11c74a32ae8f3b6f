/*
 * The common base of the windows: it turns messages into handler calls, tracks the mouse in client
 * coordinates and keeps the client size, the frame and the outer size in step. Sizes are given for
 * the client area, and RecalcFrame derives the outer rectangle from them and the style. Whatever
 * moves or resizes a window must therefore run it first. Most queries work without a window too,
 * by leaving their outputs or the stored values as they were.
 */
#include "shell/ui/cWindow.h"

#include <algorithm>

#include "platform/input/Keyboard.h"
#include "platform/window/MainWindow.h"
#include "shell/ui/DialogManager.h"
#include "support/Log.h"

namespace {

// Shared by every window: a press is reported once, however many windows see the button held.
int bPrevLeft = 0;
int bPrevRight = 0;
// Set from the press that was reported until the button is seen up.
int bLeftLatch = 0;
int bRightLatch = 0;

// Held over three calls, the button gives pressed 1, 0, 0; a call that sees it up clears the
// latch, so the next press counts again.
void PressEdge(bool down, int& latch, int& pressed) {
    if (!down) {
        latch = 0;
        pressed = 0;
    } else if (latch) {
        pressed = 0;
    } else {
        latch = 1;
        pressed = 1;
    }
}

int Width(const cRect& r) { return r.right - r.left; }
int Height(const cRect& r) { return r.bottom - r.top; }

}  // namespace

int cMouseState::Update(int flags) {
    // Taken from this object's own last state, not from the last window that asked.
    bPrevLeft = bLeft;
    bPrevRight = bRight;
    const bool left = platform::IsKeyHeld(platform::VK_LBUTTON);
    const bool right = platform::IsKeyHeld(platform::VK_RBUTTON);
    if (flags & UPDATE_HELD) {
        bLeft = left;
        bRight = right;
    }
    if (flags & UPDATE_PRESSED) {
        PressEdge(left, bLeftLatch, bLeftPressed);
        PressEdge(right, bRightLatch, bRightPressed);
    }
    if (flags & UPDATE_RELEASED) {
        // Compares with the state set above, so a release shows only when UPDATE_HELD is given in
        // the same call; without it old and new are equal and this gives 0.
        bLeftReleased = bPrevLeft && !bLeft;
        bRightReleased = bPrevRight && !bRight;
    }
    return 1;
}

POINT KeepOnWorkArea(POINT corner, int outerW, int outerH, const RECT& work) {
    auto keep = [](LONG pos, int size, LONG nearEdge, LONG farEdge) {
        // The near edge is applied last and wins. In an area from 0 to 1920 a window 400 wide
        // asked for at 1700 goes to 1520; one 2000 wide goes to 0, so its left or top edge stays
        // visible.
        return std::max(std::min(pos, farEdge - size), nearEdge);
    };
    return POINT{keep(corner.x, outerW, work.left, work.right), keep(corner.y, outerH, work.top, work.bottom)};
}

// Forgets the handle and the request but destroys no window; the style, the client size and the
// track limits keep their values.
void cWindow::Reset() {
    m_hWnd = nullptr;
    m_hWndOwner = nullptr;
    m_pfnDlgProc = nullptr;
    m_nResId = 0;
    m_rcView = {};
    m_bInCommand = 0;
    m_nReqX = NO_PLACEMENT;
    m_nReqY = NO_PLACEMENT;
}

// Returns 1 for a message handled here and 0 for one left to the caller. The handle is taken from
// the message itself, so it is known from the first message on.
int cWindow::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    m_hWnd = hwnd;
    if (msg == ui::WM_COMMAND) {
        // A command raised while another is dispatched (a control changing its own text) is dropped.
        if (m_bInCommand) return 0;
        m_bInCommand = 1;
    }
    // Runs before the dispatch, so the handlers below find the mouse state already brought up to
    // date if the pointer is inside the view.
    UpdateMouse(0, cMouseState::UPDATE_HELD | cMouseState::UPDATE_PRESSED | cMouseState::UPDATE_RELEASED);
    switch (msg) {
    case platform::WM_DESTROY:
        m_hWnd = nullptr;
        return 1;
    case platform::WM_MOVE:
        GetWindowPos(m_nX, m_nY);
        return 1;
    case platform::WM_SIZE:
        UpdateStyle();
        return 1;
    case platform::WM_ACTIVATEAPP:
        return 1;
    case platform::WM_PAINT:
        OnPaint();
        return 1;
    case ui::WM_COMMAND:
        OnCommand(wParam, lParam);
        // Cleared only after the handler returns, so the guard also covers a whole modal run
        // started from it.
        m_bInCommand = 0;
        return 1;
    case platform::WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case platform::WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case platform::WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case platform::WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
    case platform::WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
    case platform::WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case platform::WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    default:
        return 0;
    }
}

void cWindow::SetLayout(int clientW, int clientH, int minW, int minH, int maxW, int maxH, DWORD style) {
    m_dwStyle = style;
    m_rcClient = {0, 0, clientW, clientH};
    m_rcMinTrack = {0, 0, minW, minH};
    m_rcMaxTrack = {0, 0, maxW, maxH};
    // A dialog's frame is reckoned later, when it is moved or resized.
    if (!m_bDialog) RecalcFrame();
}

void cWindow::RecalcFrame() {
    using namespace platform;
    // Dialogs are drawn by the dialog manager with frames of their own.
    auto GetSystemMetrics = [this](SystemMetric m) {
        return m_bDialog ? ui::GetDialogMetric(m) : platform::GetSystemMetrics(m);
    };
    m_nFrameLeft = m_nFrameRight = m_nFrameTop = m_nFrameBottom = 0;
    if (m_dwStyle & WS_CAPTION) m_nFrameTop += GetSystemMetrics(SM_CYCAPTION);
    // The thick frame takes the place of the dialog frame, so a style with both bits has its edges
    // counted once.
    if (m_dwStyle & WS_THICKFRAME) {
        m_nFrameLeft += GetSystemMetrics(SM_CXFRAME);
        m_nFrameRight += GetSystemMetrics(SM_CXFRAME);
        m_nFrameTop += GetSystemMetrics(SM_CYFRAME);
        m_nFrameBottom += GetSystemMetrics(SM_CYFRAME);
    } else if (m_dwStyle & WS_DLGFRAME) {
        m_nFrameLeft += GetSystemMetrics(SM_CXDLGFRAME);
        m_nFrameRight += GetSystemMetrics(SM_CXDLGFRAME);
        m_nFrameTop += GetSystemMetrics(SM_CYDLGFRAME);
        m_nFrameBottom += GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (m_dwStyle & WS_HSCROLL) m_nFrameBottom += GetSystemMetrics(SM_CYHSCROLL);
    if (m_dwStyle & WS_VSCROLL) m_nFrameRight += GetSystemMetrics(SM_CXVSCROLL);
    m_nFrameW = m_nFrameLeft + m_nFrameRight;
    m_nFrameH = m_nFrameTop + m_nFrameBottom;
    const int w = Width(m_rcClient);
    const int h = Height(m_rcClient);
    // With a caption of 20 and thick edges of 4, a client area of 640 x 480 gives a window of 648
    // x 508.
    m_rcWindow = {0, 0, w + m_nFrameW, h + m_nFrameH};
    m_rcView = {0, 0, w, h};
}

void cWindow::UpdateStyle() {
    if (!m_hWnd) return;
    // The window's real style replaces the stored one, bits set or dropped elsewhere included.
    m_dwStyle = ui::GetWindowStyle(m_hWnd);
    RECT rc;
    if (ui::GetClientRect(m_hWnd, rc)) m_rcClient = {0, 0, static_cast<int>(rc.right), static_cast<int>(rc.bottom)};
    RecalcFrame();
}

void cWindow::AddStyle(DWORD bits) {
    // Before the window exists the bits are only stored, and UpdateStyle returns without touching
    // the frame.
    m_dwStyle |= bits;
    if (m_hWnd) ui::SetWindowStyle(m_hWnd, ui::GetWindowStyle(m_hWnd) | bits);
    UpdateStyle();
}

void cWindow::RemoveStyle(DWORD bits) {
    m_dwStyle &= ~bits;
    if (m_hWnd) ui::SetWindowStyle(m_hWnd, ui::GetWindowStyle(m_hWnd) & ~bits);
    UpdateStyle();
}

void cWindow::GetWindowPos(int& x, int& y) const {
    RECT rc;
    // On failure x and y stay untouched, so callers can preset them with a fallback.
    if (!m_hWnd || !ui::GetWindowRect(m_hWnd, rc)) return;
    x = rc.left;
    y = rc.top;
}

void cWindow::GetClientRect(cRect& out) const {
    RECT rc;
    if (!m_hWnd || !ui::GetClientRect(m_hWnd, rc)) return;
    out = {static_cast<int>(rc.left), static_cast<int>(rc.top), static_cast<int>(rc.right), static_cast<int>(rc.bottom)};
}

// The window manager's frame may have changed since it was last read, and no message need have told
// of it: the outer size given is reckoned from the frame as it is now, the frame the window system
// takes off it again, so that the client area keeps the size asked for.
void cWindow::MoveTo(int x, int y) {
    RecalcFrame();
    if (m_hWnd) ui::MoveWindow(m_hWnd, x, y, m_rcWindow.right, m_rcWindow.bottom);
    // Kept even without a window, as the last position asked for.
    m_nX = x;
    m_nY = y;
    RecalcFrame();
}

void cWindow::ApplyPlacement() {
    // Both coordinates are needed; one alone moves nothing.
    if (m_nReqX == NO_PLACEMENT || m_nReqY == NO_PLACEMENT) return;
    // Uses the outer size last reckoned, so the frame must have been worked out before this call.
    const POINT kept = KeepOnWorkArea(POINT{m_nReqX, m_nReqY}, Width(m_rcWindow), Height(m_rcWindow), ui::GetWorkArea());
    m_nReqX = kept.x;
    m_nReqY = kept.y;
    MoveTo(m_nReqX, m_nReqY);
}

void cWindow::CentreOnDesktop() {
    RECT own{};
    if (m_hWnd) ui::GetWindowRect(m_hWnd, own);
    const RECT desktop = platform::GetDesktopRect();
    // Half of the desktop's width less the window's: a window from 100 to 740 on a desktop of 1920
    // gives (100 + 1920 - 740) / 2 = 640.
    MoveTo((own.left + desktop.right - own.right) / 2, (own.top + desktop.bottom - own.bottom) / 2);
}

void cWindow::SetClientSize(int w, int h) {
    // Without a window the corner is 0, 0 and only the sizes change.
    RECT rc{};
    if (m_hWnd) ui::GetWindowRect(m_hWnd, rc);
    SetClientSizeAt(rc.left, rc.top, w, h);
}

void cWindow::SetClientSizeAt(int x, int y, int w, int h) {
    // Set first, because RecalcFrame derives the outer size from it.
    m_rcClient = {0, 0, w, h};
    // The frame as it is now, as MoveTo reckons it.
    RecalcFrame();
    if (m_hWnd) ui::MoveWindow(m_hWnd, x, y, m_rcWindow.right, m_rcWindow.bottom);
    RecalcFrame();
}

void cWindow::GetTrackSizes(int& minW, int& minH, int& maxW, int& maxH) const {
    // The limits are kept for the client area; with edges of 4 on both sides a minimum of 100
    // becomes 108.
    minW = m_rcMinTrack.right + m_nFrameW;
    minH = m_rcMinTrack.bottom + m_nFrameH;
    maxW = m_rcMaxTrack.right + m_nFrameW;
    maxH = m_rcMaxTrack.bottom + m_nFrameH;
}

int cWindow::UpdateMouse(int anywhere, int flags) {
    POINT point{};
    // One value for all windows, in screen coordinates, so a failed read repeats the last good
    // position whichever window got it.
    static POINT last{};
    if (platform::GetCursorPos(point)) {
        last = point;
    } else {
        WriteDebugLog("GetCursorPos失敗！");
        point = last;
    }
    if (m_hWnd) point = ui::ScreenToClient(m_hWnd, point);
    point.x -= m_rcView.left;
    point.y -= m_rcView.top;
    // Outside the view nothing is updated, the buttons included, unless the caller passes
    // anywhere. The far edges are exclusive: a view 640 wide takes 0 to 639.
    if (!anywhere && (point.x < 0 || point.x >= m_rcView.right || point.y < 0 || point.y >= m_rcView.bottom)) return 0;
    m_Mouse.x = point.x;
    m_Mouse.y = point.y;
    m_Mouse.Update(flags);
    return 1;
}
