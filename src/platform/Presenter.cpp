#include "platform/Presenter.h"

#include <cstring>

namespace platform {

void Presenter::PresentFrame(const uint32_t* pixels, int width, int height, int pitch) {
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        last_.width = width;
        last_.height = height;
        last_.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&last_.pixels[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(width) * 4);
        ++last_.serial;
        notify = notify_;
    }
    if (notify) notify();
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
