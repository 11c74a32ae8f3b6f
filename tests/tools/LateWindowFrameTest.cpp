// The real program's first start on a 1920 x 1200 screen under openbox, when the window manager tells
// the frame it draws only after the program stopped waiting for it at the window's creation (openbox
// still starting on a loaded machine does). SDL takes the word in while the data-copy question waits,
// with no message to the window, before the window takes its scale: the window still opens at 2x,
// 1280 x 960, with the picture over the whole of it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"

namespace late_window_frame {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

// Where the shown picture lies in the client area: the smallest rectangle that holds every pixel of
// the client area that is not black.
struct Shown {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.width << "x" << s.height << "+" << s.x << "+" << s.y;
}

Shown PictureIn(const platform::Frame& screen, const VirtualDisplay::Placement& client) {
    int left = client.width, top = client.height, right = 0, bottom = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const int sx = client.x + x, sy = client.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
            if (screen.pixels[static_cast<size_t>(sy) * screen.width + sx] == 0) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    return right > left ? Shown{left, top, right - left, bottom - top} : Shown{};
}

// A stopped window manager is let go again whatever the test's end: the display's end could not
// end it otherwise.
class HeldWindowManager {
public:
    explicit HeldWindowManager(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~HeldWindowManager() { Release(); }
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;
    void Release() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

class LateWindowFrameTest : public windowed_program::WindowedProgramTest {};

TEST_F(LateWindowFrameTest, AFrameToldDuringTheDataCopyQuestionLeavesTheFirstStartAtAWholeScale) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string question = platform::SjisToUtf8("デフォルトデータ作成の確認");
    fs::remove_all("data");
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(1920, 1200, true));
    // Openbox, which frames windows by now, is held before the program asks it for anything.
    HeldWindowManager held(X().WindowManager());
    // A test play of a stage of the project the question copies, as the authoring tool starts one.
    child_ = Copy(X().Name(), "stderr.txt", {}, {"data/stg4/Stage1.stg4_967"}).Start();
    ASSERT_GT(child_, 0);
    // The program made the question's window once it stopped waiting for the frame of its own; the
    // stopped window manager shows neither.
    ASSERT_TRUE(testing_support::Eventually([&] { return X().FindWindowNamed(question) != 0; }))
        << StandardError() << WhereItWaits(child_);
    held.Release();
    const unsigned long box = WaitForBox(question);
    ASSERT_NE(box, 0u) << "the question did not show\n" << StandardError();
    PressKeyOn(box, "Return");

    ASSERT_TRUE(testing_support::Eventually([&] {
        if (X().FindWindowNamed(question) != 0) return false;
        window_ = X().FindWindow("game");
        return window_ != 0;
    })) << "the window did not show after the question\n"
        << StandardError() << WhereItWaits(child_);
    // The window manager's frame: 1 pixel on the sides and below, a title bar above; 2x fits the
    // screen with it, 3x does not.
    VirtualDisplay::Placement client;
    testing_support::Eventually([&] {
        client = X().PlacementOf(window_);
        return client.viewable && client.top > 0 && client.width == 1280 && client.height == 960;
    });
    ASSERT_GT(client.top, 0) << "openbox drew no frame";
    EXPECT_EQ(client.width, 1280);
    EXPECT_EQ(client.height, 960);
    // The play shows, over the whole client area: no black band is left around a smaller picture.
    Shown shown;
    const Shown whole{0, 0, client.width, client.height};
    testing_support::Eventually([&] { return (shown = PictureIn(X().Screen(), client)) == whole; });
    EXPECT_EQ(shown, whole);
}

}  // namespace late_window_frame
