#pragma once
// An X server of the test's own for a run of the program in a real window: Xvfb on the first display
// number that is free (it says which through -displayfd), so that tests running at the same time
// never share one. Ended when the object goes.
#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbServer {
public:
    // The screen as Xvfb's -screen option gives it: width x height x depth.
    explicit XvfbServer(const char* screen = "1024x768x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Whether Xvfb is installed at all (a test skips without it).
    static bool Installed();
    // ":N" once the server runs; empty when it did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testing_support
