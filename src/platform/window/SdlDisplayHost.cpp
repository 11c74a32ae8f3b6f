#include "platform/window/SdlDisplayHost.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstdint>

#include "platform/window/MainWindow.h"
#include "platform/x11/X11Frame.h"

namespace platform {

void SdlDisplayHost::Attach(HWND hwnd, SDL_Window* window, Uint32 commandEvent) {
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(window);
    bool known = SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0;
    std::lock_guard lock(mutex_);
    hwnd_ = hwnd;
    window_ = window;
    commandEvent_ = commandEvent;
    windowThread_ = std::this_thread::get_id();
    // SDL counts the colour bits of a 32-bit desktop, 24; the padding byte is there all the same,
    // and the graphics library wants a 16- or 32-bit desktop for a window.
    desktopBpp_ = known ? static_cast<int>(SDL_BITSPERPIXEL(mode.format)) : 32;
    if (desktopBpp_ == 24 || desktopBpp_ == 0) desktopBpp_ = 32;
    // A desktop that does not say its rate is taken for 60 Hz; the window thread paces the frames
    // itself either way.
    refreshRate_ = known && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

void SdlDisplayHost::Detach() {
    std::lock_guard lock(mutex_);
    hwnd_ = nullptr;
    window_ = nullptr;
}

void SdlDisplayHost::SetFullScreenStyle(HWND) { Request(FullScreen, 0); }

int SdlDisplayHost::ShowCursor(bool show) {
    // Windows keeps a display count and shows the cursor while it is 0 or more.
    int count = cursorCount_.fetch_add(show ? 1 : -1) + (show ? 1 : -1);
    Request(Cursor, count >= 0 ? 1 : 0);
    return count;
}

void SdlDisplayHost::ShowWindow(HWND, int command) { Request(Show, command); }

RECT SdlDisplayHost::ClientRectOnScreen(HWND) {
    std::lock_guard lock(mutex_);
    return client_;
}

int SdlDisplayHost::DesktopBitsPerPixel() {
    std::lock_guard lock(mutex_);
    return desktopBpp_;
}

int SdlDisplayHost::DesktopRefreshRate() {
    std::lock_guard lock(mutex_);
    return refreshRate_;
}

int SdlDisplayHost::ChangeDesktopRefreshRate(int hz, bool) {
    return hz == DesktopRefreshRate() ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_FAILED;
}

void SdlDisplayHost::SetClientRectOnScreen(const RECT& rect) {
    std::lock_guard lock(mutex_);
    client_ = rect;
}

void SdlDisplayHost::RunQueuedCommand(const SDL_UserEvent& event) {
    Run(static_cast<Command>(event.code), static_cast<int>(reinterpret_cast<intptr_t>(event.data1)));
}

void SdlDisplayHost::Request(Command command, int argument) {
    {
        std::lock_guard lock(mutex_);
        if (!window_) return;
        if (std::this_thread::get_id() != windowThread_) {
            // A display that is gone takes no more changes; the close runs without it.
            if (NotedDisplayLoss() == DisplayLoss::Display) return;
            SDL_Event event{};
            event.type = commandEvent_;
            event.user.code = command;
            event.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(argument));
            SDL_PushEvent(&event);
            return;
        }
    }
    Run(command, argument);
}

// On the window thread; the window may have gone since the command was queued.
void SdlDisplayHost::Run(Command command, int argument) {
    HWND hwnd;
    SDL_Window* window;
    {
        std::lock_guard lock(mutex_);
        hwnd = hwnd_;
        window = window_;
    }
    if (!window) return;
    switch (command) {
        case FullScreen:
            SetWindowStyle(hwnd, WS_POPUP);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            // A window already on the screen; one still hidden is covered when it is shown.
            CoverX11Display(window);
            break;
        case Cursor: SDL_ShowCursor(argument ? SDL_ENABLE : SDL_DISABLE); break;
        case Show: ShowMainWindow(hwnd, argument); break;
    }
}

}  // namespace platform
