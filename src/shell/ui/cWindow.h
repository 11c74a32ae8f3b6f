#pragma once
// The root of the program's own window framework: one window handle bound to one object, window
// messages turned into virtual calls, and the window's geometry (position, client size, frame
// thickness, smallest and largest client size) kept so that a client size can be set exactly and a
// window placed inside the desktop's work area. Used on the window thread only.
#include <cstdint>

#include "platform/Types.h"
#include "platform/graphics/GraphicsTypes.h"

struct cRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The mouse over a window: view-relative position, held buttons and the press and release edges.
struct cMouseState {
    enum : int { UPDATE_HELD = 1, UPDATE_PRESSED = 2, UPDATE_RELEASED = 4 };

    int x = 0;
    int y = 0;
    int bLeft = 0;
    int bRight = 0;
    int bLeftPressed = 0;
    int bRightPressed = 0;
    int bLeftReleased = 0;
    int bRightReleased = 0;

    // Reads the buttons now; `flags` chooses what is refreshed (UPDATE_*). The press latches and the
    // previous held states are shared by every window.
    int Update(int flags);
};

// The outer top-left corner a window of outerW x outerH takes when it is asked to go to `corner`, so
// that the whole of it lies on the work area: moved back from a far edge it would reach or pass, then
// onto a near edge it lies beyond (a panel at the top, a dock at the left). A window larger than the
// work area lies against its top or left edge, so that its caption stays on the desktop.
POINT KeepOnWorkArea(POINT corner, int outerW, int outerH, const RECT& work);

// No position is requested for ApplyPlacement.
constexpr int NO_PLACEMENT = -1000;

class cWindow {
public:
    cWindow() { Reset(); }
    virtual ~cWindow() = default;
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;

    virtual void OnCommand(WPARAM wParam, LPARAM lParam) {}
    virtual void OnMouseMove(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonDown(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonDown(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonDblClk(WPARAM wParam, LPARAM lParam) {}
    virtual void OnLButtonUp(WPARAM wParam, LPARAM lParam) {}
    virtual void OnRButtonUp(WPARAM wParam, LPARAM lParam) {}
    virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return 0; }
    // The common handling of a message; 1 when it was handled.
    virtual int OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void OnPaint() {}

    void Reset();
    void SetLayout(int clientW, int clientH, int minW, int minH, int maxW, int maxH, DWORD style);
    void RecalcFrame();
    void UpdateStyle();
    void AddStyle(DWORD bits);
    void RemoveStyle(DWORD bits);
    void GetWindowPos(int& x, int& y) const;
    void GetClientRect(cRect& out) const;
    void MoveTo(int x, int y);
    void ApplyPlacement();
    void CentreOnDesktop();
    void SetClientSize(int w, int h);
    void SetClientSizeAt(int x, int y, int w, int h);
    // The smallest and largest outer size the user may drag the window to.
    void GetTrackSizes(int& minW, int& minH, int& maxW, int& maxH) const;
    // 0 when the cursor lies outside the view and `anywhere` is 0; nothing then changes.
    int UpdateMouse(int anywhere, int flags);

    int m_bDialog = 0;
    HWND m_hWnd = nullptr;
    int m_nResId = 0;
    HWND m_hWndOwner = nullptr;
    // The static procedure of a dialog class (the dialog manager calls it).
    intptr_t (*m_pfnDlgProc)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    int m_nX = 0;
    int m_nY = 0;
    cRect m_rcView;  // x, y, width, height of the drawable view
    cMouseState m_Mouse;
    cRect m_rcClient;
    cRect m_rcMinTrack;
    cRect m_rcMaxTrack;
    cRect m_rcWindow;
    DWORD m_dwStyle = 0;
    int m_nFrameLeft = 0;
    int m_nFrameRight = 0;
    int m_nFrameTop = 0;
    int m_nFrameBottom = 0;
    int m_nFrameW = 0;
    int m_nFrameH = 0;
    int m_bInCommand = 0;
    int m_nReqX = NO_PLACEMENT;
    int m_nReqY = NO_PLACEMENT;
};
