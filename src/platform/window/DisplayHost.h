#pragma once
// What the graphics library asks of the main window and the desktop while it opens, presents and
// closes the display: the window's style for full screen, the mouse cursor, minimising and
// restoring, the client area, and the desktop's depth and refresh rate. The shell installs the
// window thread's implementation; until then (and in tests) a headless one answers and remembers.
#include <mutex>

#include "platform/graphics/GraphicsTypes.h"

namespace platform {

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int DISP_CHANGE_SUCCESSFUL = 0;
constexpr int DISP_CHANGE_FAILED = -1;

class DisplayHost {
public:
    virtual ~DisplayHost() = default;
    // WS_EX_TOPMOST and WS_POPUP: the window becomes the full-screen picture.
    virtual void SetFullScreenStyle(HWND hwnd) = 0;
    // ShowCursor: moves the display count by one and returns the new count.
    virtual int ShowCursor(bool show) = 0;
    virtual void ShowWindow(HWND hwnd, int command) = 0;
    // The client rectangle in screen coordinates.
    virtual RECT ClientRectOnScreen(HWND hwnd) = 0;
    virtual int DesktopBitsPerPixel() = 0;
    virtual int DesktopRefreshRate() = 0;
    // ChangeDisplaySettings with only the frequency: a test or the change itself; a DISP_CHANGE code.
    virtual int ChangeDesktopRefreshRate(int hz, bool testOnly) = 0;
};

// The headless desktop: a 640 x 480 client area at the origin of a 32-bit, 60 Hz desktop. Tests
// set what the desktop allows and read what was done to the window.
class HeadlessDisplayHost : public DisplayHost {
public:
    void SetFullScreenStyle(HWND hwnd) override;
    int ShowCursor(bool show) override;
    void ShowWindow(HWND hwnd, int command) override;
    RECT ClientRectOnScreen(HWND hwnd) override;
    int DesktopBitsPerPixel() override;
    int DesktopRefreshRate() override;
    int ChangeDesktopRefreshRate(int hz, bool testOnly) override;

    struct State {
        int clientWidth = 640;
        int clientHeight = 480;
        int desktopBpp = 32;
        int refreshRate = 60;
        // Rates the desktop can be switched to; 0 means any.
        int switchableRate = 0;
        int cursorCount = 0;
        int lastShowCommand = 0;
        int fullScreenStyleCount = 0;
    };
    State Get();
    void Set(const State& state);

private:
    std::mutex mutex_;
    State state_;
};

DisplayHost& CurrentDisplayHost();
// Installs a host (nullptr puts the headless one back).
void SetDisplayHost(DisplayHost* host);
HeadlessDisplayHost& HeadlessDisplay();

}  // namespace platform
