#include "platform/window/Presenter.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/StandardError.h"

namespace platform {

namespace {

// Where frame notices go: nowhere while `fd` is -1. A socket is sent to without waiting; a pipe is
// written through a descriptor of the program's own, opened non-blocking, so that the flags of the
// descriptor it was given (which its giver shares) stay as they were.
struct FrameNotices {
    int fd = -1;
    bool socket = false;
};
FrameNotices frameNotices;

// The descriptor named by `value` when it is one the program was given for its notices; otherwise
// -1 and `why` says what is wrong with it.
int GivenNoticeDescriptor(const std::string& value, std::string& why, bool& socket) {
    if (value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        why = "not a descriptor number";
        return -1;
    }
    const int fd = std::stoi(value);
    const int flags = fcntl(fd, F_GETFL);
    struct stat st {};
    if (flags < 0 || fstat(fd, &st) != 0) {
        why = "no descriptor the program was given";
    } else if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
        why = "not a pipe or a socket";
    } else if ((flags & O_ACCMODE) == O_RDONLY) {
        why = "not open for writing";
    } else {
        socket = S_ISSOCK(st.st_mode);
        return fd;
    }
    return -1;
}

}  // namespace

void TakeFrameNoticeDescriptor() {
    const char* value = std::getenv("RT_FRAME_NOTICE_FD");
    if (!value || !*value) return;
    std::string why;
    FrameNotices notices;
    notices.fd = GivenNoticeDescriptor(value, why, notices.socket);
    if (notices.fd >= 0 && !notices.socket) {
        const std::string pipe = "/proc/self/fd/" + std::to_string(notices.fd);
        notices.fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (notices.fd < 0) why = std::string("the pipe cannot be opened to write to: ") + std::strerror(errno);
    }
    if (notices.fd < 0) {
        WriteStderrLine("RT_FRAME_NOTICE_FD=" + std::string(value) + " refused: " + why);
        return;
    }
    frameNotices = notices;
}

void Presenter::PresentFrame(const uint32_t* pixels, int width, int height, int pitch) {
    std::unique_lock lock(mutex_);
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
    last_.pixels.swap(pixels);
    last_.width = width;
    last_.height = height;
    FrameReady(std::move(lock));
}

void Presenter::FrameReady(std::unique_lock<std::mutex> lock) {
    ++last_.serial;
    const std::function<void()> notify = notify_;
    lock.unlock();
    if (notify) notify();
    const char notice = FRAME_NOTICE;
    if (frameNotices.socket) {
        [[maybe_unused]] const ssize_t sent = send(frameNotices.fd, &notice, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else if (frameNotices.fd >= 0) {
        // SIGPIPE is ignored (TakeStandardStreams): a reader that has gone fails the write.
        [[maybe_unused]] const ssize_t written = write(frameNotices.fd, &notice, 1);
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
