// A program that the game starts (the file manager, from the replay list in a window) writes to the
// standard error the game was given, as it would if the player had started it there: a pipe whose reader
// is slower than the writer makes it wait, never lose what it writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Eventually.h"
#include "FullStreams.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "data/system/SystemData.h"
#include "platform/graphics/BmpReader.h"
#include "scenes/cTitleScene.h"
#include "shell/App.h"
#include "support/DataRecord.h"

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

// What the file manager writes: a byte that UTF-8, and so no line of the game's own, ever holds.
constexpr size_t kWritten = 300000;
constexpr char kByte = '\xFF';
// The size of the hand's cell.
constexpr int kHand = 32;

struct Dot {
    int x, y;
    uint32_t colour;
};

// The menus' hand: the first cell of bmp\Accessory.bmp but for its key colour.
std::vector<Dot> Hand() {
    platform::Bitmap accessory;
    std::vector<Dot> hand;
    if (!platform::LoadBmpFile("bmp\\Accessory.bmp", accessory) || accessory.width < kHand) return hand;
    for (int y = 0; y < kHand; ++y)
        for (int x = 0; x < kHand; ++x)
            if (const uint32_t colour = accessory.pixels[static_cast<size_t>(y) * accessory.width + x];
                colour != accessory.pixels[0])
                hand.push_back({x, y, colour});
    return hand;
}

// Whether the screen shows the dots somewhere.
bool Shows(const platform::Frame& screen, const std::vector<Dot>& dots) {
    for (int y = 0; y + kHand <= screen.height; ++y)
        for (int x = 0; x + kHand <= screen.width; ++x)
            if (std::all_of(dots.begin(), dots.end(),
                            [&](const Dot& d) { return screen.At(x + d.x, y + d.y) == d.colour; }))
                return true;
    return false;
}

class ChildStandardErrorTest : public windowed_program::WindowedProgramTest {
protected:
    void TearDown() override {
        WindowedProgramTest::TearDown();
        if (reader_ >= 0) ::close(reader_);
        if (writer_ >= 0) ::close(writer_);
    }

    // What the pipe holds now is added to `arrived_`.
    void Drain() {
        char bytes[65536];
        for (ssize_t n; (n = ::read(reader_, bytes, sizeof bytes)) > 0;) arrived_.append(bytes, static_cast<size_t>(n));
    }

    int reader_ = -1;
    int writer_ = -1;
    std::string arrived_;
};

// The title offers the replay list alone, which lists one replay: Z opens the list, V the replay's
// folder. The file manager on PATH is a script that writes 300,000 bytes to its standard error and
// leaves its status in a file.
TEST_F(ChildStandardErrorTest, TheFileManagerWritesToTheStandardErrorTheGameWasGiven) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    for (int entry = 0; entry < static_cast<int>(recSystem.m_vTitleMenu.size()); ++entry)
        recSystem.m_vTitleMenu.At(entry).m_bEnabled = entry == cTitleScene::ENTRY_REPLAY;
    recSystem.m_bFileDialog = 0;
    dwDataVersion = DATA_VERSION;
    ASSERT_TRUE(recSystem.SaveToFile("data/System.dat"));
    dwDataVersion = 0;
    fs::create_directories("user_data/rpl4");
    testing_support::WriteText("user_data/rpl4/a.rpl4_967", "a replay");

    const fs::path here = fs::current_path();
    fs::create_directory("bin");
    testing_support::WriteText("bin/xdg-open", "#!/bin/sh\n: > '" + (here / "started").string() +
                                                   "'\nhead -c " + std::to_string(kWritten) +
                                                   " /dev/zero | tr '\\0' '\\377' >&2\necho $? > '" +
                                                   (here / "status.new").string() + "'\nmv '" +
                                                   (here / "status.new").string() + "' '" +
                                                   (here / "status").string() + "'\n");
    ASSERT_EQ(::chmod("bin/xdg-open", 0755), 0);
    const char* path = std::getenv("PATH");

    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    testing_support::ChildProcess copy =
        Copy(X().Name(), "stderr.txt", {{"PATH", (here / "bin").string() + ":" + (path ? path : "")}});
    // A pipe of one page that the test reads when it can: the file manager's writes wait for it.
    ASSERT_TRUE(testing_support::OnePagePipe(reader_, writer_));
    ::fcntl(reader_, F_SETFL, O_NONBLOCK);
    child_ = copy.Give(STDERR_FILENO, writer_).Start();
    ASSERT_GT(child_, 0);
    ::close(writer_);
    writer_ = -1;
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }, [&] { Drain(); }))
        << arrived_ << WhereItWaits(child_);

    // The title takes Z once its menu shows the hand; held down from then until the replay list shows,
    // the key is one press, which the list does not take again (it would play the replay).
    const std::vector<Dot> hand = Hand();
    ASSERT_FALSE(hand.empty());
    ASSERT_TRUE(testing_support::Eventually([&] { return Shows(X().Screen(), hand); }, [&] { Drain(); }))
        << "the title's menu did not show";
    X().Run({"xdotool", "keydown", "--window", Window(), "z"});
    const bool listed = testing_support::Eventually([&] {
        return windowed_program::ScreenPixels(X().Screen(), windowed_program::kPanelBlue) > 640 * 480 / 2;
    }, [&] { Drain(); });
    X().Run({"xdotool", "keyup", "--window", Window(), "z"});
    ASSERT_TRUE(listed) << "the replay list did not show";
    // So is V: the folder opens once.
    X().Run({"xdotool", "keydown", "--window", Window(), "v"});
    const bool started = testing_support::Eventually([] { return fs::exists("started"); }, [&] { Drain(); });
    X().Run({"xdotool", "keyup", "--window", Window(), "v"});
    ASSERT_TRUE(started) << "the file manager was not started";
    ASSERT_TRUE(testing_support::Eventually([] { return fs::exists("status"); }, [&] { Drain(); }))
        << "the file manager did not end";
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));
    Drain();

    EXPECT_EQ(testing_support::ReadText("status"), "0\n") << "the file manager's writes failed";
    EXPECT_EQ(static_cast<size_t>(std::count(arrived_.begin(), arrived_.end(), kByte)), kWritten);
}

}  // namespace
