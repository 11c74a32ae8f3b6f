// The program's entry point. A stage file named on the command line is a test play of that stage, as
// when the authoring tool starts the program; "--headless" runs without a window or sound device (the
// test harness and benchmarks).
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "platform/system/StandardError.h"
#include "platform/window/Presenter.h"
#include "scenes/Scenes.h"
#include "shell/App.h"

int main(int argc, char** argv) {
    // First of all: every step after it may write a line to standard error or open a file.
    platform::TakeStandardStreams();
    // Before the program opens anything of its own: a descriptor it was given is told from its own.
    platform::TakeFrameNoticeDescriptor();
    // Ctrl-C and the terminal's end come as a close, from the very start.
    EndRunOnInterrupt();
    std::string stage;
    bool testPlay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            platform::SetHeadless(true);
        } else if (!testPlay) {
            testPlay = true;
            // A path the system gave: it must reach the disk as it was given.
            stage = platform::FromHostPath(argv[i]);
        }
    }
    RegisterScenes();
    constexpr int SHOW_NORMAL = 1;
    const int code = AppMain(stage, testPlay ? TEST_PLAY_SHOW_STATE : SHOW_NORMAL);
    // A thread that would not stop still uses the program-wide objects: they must not be torn down
    // under it, so the process ends here without running their destructors (every file is closed,
    // and only with that the lock of the running copy, which was kept to here).
    if (bThreadLeftRunning) std::_Exit(code);
    return code;
}
