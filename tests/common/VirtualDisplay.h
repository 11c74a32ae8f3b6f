#pragma once
// An X server of a test's own: Xvfb on a display number the server picks itself (-displayfd), so that
// tests running at the same time never share one, optionally with a window manager that draws frames,
// and the X tools (xwininfo, xprop, xdotool) run against it.
#include <sys/types.h>

#include <string>

#include "platform/Presenter.h"

namespace testing_support {

// True when `program` is found on PATH.
bool ProgramOnPath(const std::string& program);

// Ends a child process of the test (SIGTERM) and waits for it.
void EndChild(pid_t pid);

class VirtualDisplay {
public:
    // Starts Xvfb with one screen of width x height at 24 bits; Name() stays empty when it does not
    // start.
    VirtualDisplay(int width, int height);
    // Ends the window manager and the server.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty.
    const std::string& Name() const { return name_; }
    // Starts openbox and waits until it manages the screen; false when it does not.
    bool StartWindowManager();
    // Runs a shell command line with DISPLAY set to this display and gives its standard output.
    std::string Run(const std::string& command) const;
    // What the screen shows, read from the server as xwd reads it: pixels 0xRRGGBB as a presented
    // frame holds them. Empty when the display cannot be reached.
    platform::Frame Screen() const;

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string name_;
};

}  // namespace testing_support
