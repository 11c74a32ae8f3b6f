/*
 * Answers window and desktop requests from one in-memory State under a mutex, ignoring the window
 * handle, so what one call changes the next call or Get sees. CurrentDisplayHost picks the
 * installed host, or this one while the pointer is null.
 */
#include "platform/window/DisplayHost.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<DisplayHost*> installedHost{nullptr};
}

void HeadlessDisplayHost::SetFullScreenStyle(HWND) {
    std::lock_guard lock(mutex_);
    ++state_.fullScreenStyleCount;
}

int HeadlessDisplayHost::ShowCursor(bool show) {
    std::lock_guard lock(mutex_);
    // The count may go negative: from 0, hiding returns -1.
    state_.cursorCount += show ? 1 : -1;
    return state_.cursorCount;
}

void HeadlessDisplayHost::ShowWindow(HWND, int command) {
    std::lock_guard lock(mutex_);
    state_.lastShowCommand = command;
}

RECT HeadlessDisplayHost::ClientRectOnScreen(HWND) {
    std::lock_guard lock(mutex_);
    return RECT{0, 0, state_.clientWidth, state_.clientHeight};
}

int HeadlessDisplayHost::DesktopBitsPerPixel() {
    std::lock_guard lock(mutex_);
    return state_.desktopBpp;
}

int HeadlessDisplayHost::DesktopRefreshRate() {
    std::lock_guard lock(mutex_);
    return state_.refreshRate;
}

int HeadlessDisplayHost::ChangeDesktopRefreshRate(int hz, bool testOnly) {
    std::lock_guard lock(mutex_);
    // With switchableRate 75, a request for 60 fails and refreshRate stays; a test gets the same
    // answer but stores nothing.
    if (state_.switchableRate != 0 && state_.switchableRate != hz) return DISP_CHANGE_FAILED;
    if (!testOnly) state_.refreshRate = hz;
    return DISP_CHANGE_SUCCESSFUL;
}

HeadlessDisplayHost::State HeadlessDisplayHost::Get() {
    std::lock_guard lock(mutex_);
    return state_;
}

void HeadlessDisplayHost::Set(const State& state) {
    std::lock_guard lock(mutex_);
    // Replaces the counters too; to keep them, edit a copy from Get.
    state_ = state;
}

HeadlessDisplayHost& HeadlessDisplay() {
    static HeadlessDisplayHost host;
    return host;
}

DisplayHost& CurrentDisplayHost() {
    // Loaded once, so the null check and the dereference see the same pointer.
    DisplayHost* h = installedHost.load();
    return h ? *h : HeadlessDisplay();
}

// Stores only the pointer: the host must outlive its use here.
void SetDisplayHost(DisplayHost* host) { installedHost.store(host); }

}  // namespace platform
