#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Eventually.h"

// Last: Xlib's macros would break the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

namespace {

// The children's own output would only clutter the test's.
void Quieten() {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0) return;
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::close(null);
}

}  // namespace

bool ProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

void EndChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = ::fork();
    if (server_ == 0) {
        ::close(fds[0]);
        Quieten();
        // -noreset: the server keeps its state when the last program leaves it.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it takes connections; a server that fails closes
    // the pipe. A loaded machine may take long, never this long.
    std::string number;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server_ > 0 && std::chrono::steady_clock::now() < limit) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) break;
        if (c == '\n') {
            name_ = ":" + number;
            break;
        }
        number += c;
    }
    ::close(fds[0]);
}

VirtualDisplay::~VirtualDisplay() {
    EndChild(windowManager_);
    EndChild(server_);
}

bool VirtualDisplay::StartWindowManager() {
    if (name_.empty()) return false;
    windowManager_ = ::fork();
    if (windowManager_ == 0) {
        Quieten();
        ::setenv("DISPLAY", name_.c_str(), 1);
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A window manager announces itself on the root window once it manages the screen.
    return windowManager_ > 0 &&
           Eventually([&] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                      [] { ::usleep(20000); });
}

std::string VirtualDisplay::Run(const std::string& command) const {
    const std::string line = "DISPLAY=" + name_ + " " + command + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

platform::Frame VirtualDisplay::Screen() const {
    platform::Frame frame;
    Display* display = name_.empty() ? nullptr : XOpenDisplay(name_.c_str());
    if (!display) return frame;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = XGetWindowAttributes(display, root, &attributes)
                        ? XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
        // The server's screen is 24-bit true colour, red in the high byte, as the frames hold it.
        frame.width = attributes.width;
        frame.height = attributes.height;
        frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                frame.pixels[static_cast<size_t>(y) * frame.width + x] = XGetPixel(image, x, y) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return frame;
}

}  // namespace testing_support
