/*
 * Keeps the last finished frame under one mutex, between the code that presents frames and the
 * code that shows them. Both PresentFrame forms store the pixels and hand their held lock to
 * FrameReady, which raises the serial and signals. TakeNewestFrame copies the frame out once per
 * serial, so frames presented between two takes are overwritten and only the newest is seen.
 */
#include "platform/Presenter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A process that times the program's start (the cold-start benchmark) names a file descriptor in
// RT_FRAME_NOTICE_FD: every frame presented writes one byte to it, never waiting for the reader.
int FrameNoticeDescriptor() {
    // Evaluated once, on the first frame; an unset variable or a descriptor that is not open gives
    // -1 and turns the notice off.
    static const int fd = [] {
        const char* value = std::getenv("RT_FRAME_NOTICE_FD");
        if (!value || !*value) return -1;
        const int n = std::atoi(value);
        const int flags = n >= 0 ? fcntl(n, F_GETFL) : -1;
        if (flags < 0 || fcntl(n, F_SETFL, flags | O_NONBLOCK) != 0) return -1;
        return n;
    }();
    return fd;
}

}  // namespace

void Presenter::PresentFrame(const uint32_t* pixels, int width, int height, int pitch) {
    std::unique_lock lock(mutex_);
    // pitch counts pixels, not bytes, as it offsets a uint32_t pointer; the stored rows are packed
    // to width.
    last_.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&last_.pixels[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(width) * 4);
    last_.width = width;
    last_.height = height;
    FrameReady(std::move(lock));
}

void Presenter::PresentFrame(std::vector<uint32_t>& pixels, int width, int height) {
    std::unique_lock lock(mutex_);
    // The caller's vector receives the previous frame's pixels, which may have another size or be
    // empty.
    last_.pixels.swap(pixels);
    last_.width = width;
    last_.height = height;
    FrameReady(std::move(lock));
}

void Presenter::FrameReady(std::unique_lock<std::mutex> lock) {
    ++last_.serial;
    // Copied under the lock and called after unlocking, so the notifier may call the presenter
    // without deadlocking.
    const std::function<void()> notify = notify_;
    lock.unlock();
    if (notify) notify();
    if (const int fd = FrameNoticeDescriptor(); fd >= 0) {
        const char notice = 1;
        [[maybe_unused]] const ssize_t written = write(fd, &notice, 1);
    }
}

bool Presenter::TakeNewestFrame(Frame& out) {
    std::lock_guard lock(mutex_);
    if (last_.serial == 0 || last_.serial == taken_) return false;
    taken_ = last_.serial;
    out.width = last_.width;
    out.height = last_.height;
    out.pixels = last_.pixels;
    out.serial = last_.serial;
    return true;
}

Frame Presenter::LastFrame() {
    std::lock_guard lock(mutex_);
    return last_;
}

uint64_t Presenter::FramesPresented() {
    std::lock_guard lock(mutex_);
    return last_.serial;
}

void Presenter::SetFrameReadyNotifier(std::function<void()> notify) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

void Presenter::Reset() {
    std::lock_guard lock(mutex_);
    last_ = Frame{};
    taken_ = 0;
}

Presenter& GetPresenter() {
    static Presenter presenter;
    return presenter;
}

}  // namespace platform
