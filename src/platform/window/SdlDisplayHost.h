#pragma once
// The graphics library's view of the real main window and its desktop. The library calls it from
// whichever thread draws, while SDL wants its window touched only by the window thread: changes asked
// for on another thread travel to the window thread as an SDL event and happen when it pumps its
// events; what the library reads (client rectangle, desktop depth and rate) is kept here by the
// window thread.
#include <SDL.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/window/DisplayHost.h"

namespace platform {

class SdlDisplayHost : public DisplayHost {
public:
    // Binds the host to the window; `commandEvent` is the SDL event type that carries the changes
    // asked for on other threads. Called on the window thread.
    void Attach(HWND hwnd, SDL_Window* window, Uint32 commandEvent);
    // Later calls from the library do nothing to a window that is gone.
    void Detach();

    void SetFullScreenStyle(HWND hwnd) override;
    int ShowCursor(bool show) override;
    void ShowWindow(HWND hwnd, int command) override;
    RECT ClientRectOnScreen(HWND hwnd) override;
    int DesktopBitsPerPixel() override;
    int DesktopRefreshRate() override;
    // The desktop's mode is never switched: a desktop that already runs at the rate asked for
    // succeeds, any other fails.
    int ChangeDesktopRefreshRate(int hz, bool testOnly) override;

    // The window thread's side: the client rectangle after each move or resize, and the changes
    // other threads asked for.
    void SetClientRectOnScreen(const RECT& rect);
    void RunQueuedCommand(const SDL_UserEvent& event);

private:
    enum Command { FullScreen = 1, Cursor, Show };
    void Request(Command command, int argument);
    void Run(Command command, int argument);

    std::mutex mutex_;
    HWND hwnd_ = nullptr;
    SDL_Window* window_ = nullptr;
    Uint32 commandEvent_ = 0;
    std::thread::id windowThread_;
    RECT client_{};
    int desktopBpp_ = 32;
    int refreshRate_ = 60;
    std::atomic<int> cursorCount_{0};
};

}  // namespace platform
