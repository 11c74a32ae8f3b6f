#pragma once
// The hand-over of finished frames from the thread that draws to the window thread. The drawing side
// hands over a whole picture converted to 32 bits; the window side takes the newest one when it
// can show it (older frames that it never took are simply replaced). Headless, the last frame stays
// for tests and screenshots.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// A picture of 0x00RRGGBB pixels, rows top-down without padding.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // 1 for the first frame presented, counting up; 0 for no frame.
    uint64_t serial = 0;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Presenter {
public:
    // Drawing side: copies the picture (pitch in pixels) and wakes the window side.
    void PresentFrame(const uint32_t* pixels, int width, int height, int pitch);
    // The same without the copy: the picture (width x height, no padding) is taken from `pixels`,
    // which is left holding storage of an earlier frame for the next picture to be made in.
    void PresentFrame(std::vector<uint32_t>& pixels, int width, int height);

    // Window side: takes the newest frame not taken before; false when there is none.
    bool TakeNewestFrame(Frame& out);
    // A copy of the last frame presented, taken or not (tests, screenshots).
    Frame LastFrame();
    uint64_t FramesPresented();

    // Called on the drawing thread after each frame, so that the window thread's event loop can wake
    // up (the shell installs a function that pushes an event to it); nothing by default.
    void SetFrameReadyNotifier(std::function<void()> notify);

    // Forgets every frame (tests).
    void Reset();

private:
    // Counts the frame held in last_ and wakes the window side; mutex_ is held by the caller, who
    // hands over the lock.
    void FrameReady(std::unique_lock<std::mutex> lock);

    std::mutex mutex_;
    Frame last_;
    uint64_t taken_ = 0;
    std::function<void()> notify_;
};

Presenter& GetPresenter();

// A process that times the program's start (the start-up benchmarks) names a descriptor it gave the
// program in RT_FRAME_NOTICE_FD: every frame presented then writes one byte to it, never waiting for
// the reader. Called at the start of the program, before it opens any file of its own, so that only a
// descriptor it was given is taken (the lock's own would get frame bytes over its process id), and
// only a pipe or a socket open for writing (a terminal or a file on standard input is no reader of
// notices); what is refused is said on standard error.
void TakeFrameNoticeDescriptor();
// The byte each frame writes there.
constexpr char FRAME_NOTICE = 1;

}  // namespace platform
