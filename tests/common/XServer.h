#pragma once
// A virtual X display of a test's own (Xvfb, numbered by the server itself, so that tests running at
// the same time never share one), the X tools that act on it as a user or a window manager would
// (xdotool, xwininfo, ImageMagick's import), and client connections that take its client slots.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class XServer {
public:
    // Starts Xvfb with an 800 x 600 x 24 screen and the extra arguments; Running() tells whether it
    // answered with its display number.
    explicit XServer(const std::vector<std::string>& extraArgs = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when no Xvfb is installed (the test then has nothing to run on).
    static bool Installed();
    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // ":N".
    const std::string& Display() const { return display_; }

    // Runs an X tool against this display; its standard output, and its exit status in `status`.
    std::string Run(const std::vector<std::string>& command, int* status = nullptr) const;
    // The id of the first window of that WM_CLASS that is shown (or, with `shownOnly` false, that
    // exists), 0 when there is none.
    unsigned long FindWindow(const std::string& windowClass, bool shownOnly = true) const;
    // The id of the first window whose name (UTF-8) is `name`, shown or not, 0 when there is none:
    // also windows without a class, such as SDL's message boxes.
    unsigned long FindWindowNamed(const std::string& name) const;
    // The screen's pixels as red, green, blue bytes, row after row.
    std::vector<unsigned char> ScreenPixels() const;

    // Opens client connections (with the connection set-up done, as Xlib does it) until the server
    // turns one away; answers how many it took. They stay open until ReleaseSlots.
    int TakeAllClientSlots();
    void ReleaseSlots();

private:
    pid_t pid_ = -1;
    std::string display_;
    std::vector<int> slots_;
};

}  // namespace testing_support
