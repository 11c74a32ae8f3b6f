// The program itself in a window: on a virtual display of the test's own, on one that turns it away,
// and with no display at all; and its window destroyed from outside while one of its dialogs is open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <filesystem>

#include "DefaultProject.h"
#include "Eventually.h"
#include "ProgramReset.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "data/player/cFreeData.h"
#include "data/player/cReplayData.h"
#include "data/system/SystemData.h"
#include "platform/BmpReader.h"
#include "platform/SingleInstance.h"
#include "platform/TextCodec.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

const std::string kHeadlessHint = "ウインドウを使わずに動かすときは --headless を付けてください。";

class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWholeProgram();
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        dwDataVersion = 0;
        // The first start's question whether to copy the project is not what these tests are about.
        fs::copy("default", "data", fs::copy_options::recursive);
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        testing_support::ResetWholeProgram();
    }

    // Starts the program in a window on the display (none when empty), as a player starts it from a
    // terminal; its standard error goes to stderr.txt.
    void Start(const std::string& display, const std::string& renderer = "") {
        // In the address sanitizer's build: SDL's D-Bus connection (screen saver, input method) leaves
        // one allocation of libdbus at the end of the process, which is no leak of the program's.
        testing_support::WriteText("lsan.supp", "leak:libdbus-1.so\n");
        const std::string leaks = "suppressions=" + (fs::current_path() / "lsan.supp").string();
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ != 0) return;
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("LSAN_OPTIONS", leaks.c_str(), 1);
        if (!renderer.empty()) ::setenv("SDL_RENDER_DRIVER", renderer.c_str(), 1);
        ::execl(GAME_PROGRAM, GAME_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // The program's exit status once it has ended by itself; -1 when it has not after a long time (it
    // is then killed).
    int WaitForEnd() {
        int status = 0;
        const bool ended = testing_support::Eventually([&] { return ::waitpid(child_, &status, WNOHANG) == child_; });
        if (!ended) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status, 0);
        }
        child_ = -1;
        return ended ? status : -1;
    }

    static std::vector<std::string> Report() {
        return testing_support::SplitLines(testing_support::ReadText("Report_Game.txt"));
    }
    static std::string StandardError() { return testing_support::ReadText("stderr.txt"); }
    // The window destroyed from outside while the dialog that F1 opens in a play is open.
    void DestroyWhileF1sDialogIsOpen(const VirtualDisplay& x);

    testing_support::TempFolder folder;
    pid_t child_ = -1;
};

bool EndsWith(const std::vector<std::string>& lines, const std::vector<std::string>& last) {
    return lines.size() >= last.size() && std::equal(last.begin(), last.end(), lines.end() - last.size());
}

// Without a display a windowed start cannot show its window: it says so on standard error and in the
// report, lets the next copy run and ends, where SDL would run it unseen on its offscreen driver. An
// X server that turns it away all the while it asks is no display either.
TEST_F(WindowedRunTest, WithoutADisplayTheStartSaysSoAndEnds) {
    std::unique_ptr<VirtualDisplay> full;
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "an X server with no client slot free" : "no DISPLAY");
        std::string display;
        std::string first = "ウインドウを表示できるディスプレイがありません！（映像ドライバ offscreen）";
        if (server) {
            if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
            full = std::make_unique<VirtualDisplay>(800, 600, std::vector<std::string>{"-maxclients", "64"});
            ASSERT_FALSE(full->Name().empty());
            ASSERT_GT(full->TakeAllClientSlots(), 0);
            display = full->Name();
            first = "ディスプレイ「" + display + "」に接続できません！";
        }
        Start(display);
        const int status = WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << StandardError();
        EXPECT_TRUE(EndsWith(Report(), {first, kHeadlessHint})) << testing_support::ReadText("Report_Game.txt");
        const std::string told = platform::SjisToUtf8(first + "\n" + kHeadlessHint + "\n");
        EXPECT_NE(StandardError().find(told), std::string::npos) << StandardError();
        platform::SingleInstance next;
        EXPECT_EQ(next.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
    }
}

// An X server whose client slots are all taken turns the program away; once one is free again the
// program, asking again, reaches it and shows its window there, as a start on a quiet server does.
TEST_F(WindowedRunTest, AnXServerThatTurnsTheStartAwayForAMomentIsAskedAgain) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600, {"-maxclients", "64"});
    ASSERT_FALSE(x.Name().empty());
    ASSERT_GT(x.TakeAllClientSlots(), 0);
    Start(x.Name());
    // Xlib tells of the refusal on standard error.
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return StandardError().find("Maximum number of clients reached") != std::string::npos; }));
    x.ReleaseSlots();
    unsigned long window = 0;
    ASSERT_TRUE(testing_support::Eventually([&] { return (window = x.FindWindow("game")) != 0; }));
    const std::vector<std::string> report = Report();
    EXPECT_NE(std::find(report.begin(), report.end(), "Display : (800,600)"), report.end())
        << "the desktop reported is the X server's";
    x.Run({"xdotool", "windowclose", std::to_string(window)});
    const int status = WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << StandardError();
}

// The window destroyed from outside as soon as it exists, before it is shown or while it is: the
// program, which is about to show it, ends as a close ends it. (With SDL's software renderer: Mesa's
// OpenGL, making a context for a window that is gone meanwhile, may take minutes.)
TEST_F(WindowedRunTest, AWindowDestroyedAsSoonAsItExistsEndsTheProgram) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    Start(x.Name(), "software");
    // SDL may make a window of the program's class for a moment on its own: the first destroy that
    // finds its window still there counts.
    ASSERT_TRUE(testing_support::Eventually([&] {
        const unsigned long window = x.FindWindow("game", false);
        int closed = -1;
        if (window) x.Run({"xdotool", "windowclose", std::to_string(window)}, &closed);
        return closed == 0;
    }));
    const int status = WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << StandardError();
}


// How many pixels of the screen show the open sea of the world map: the colours of its background
// picture (two shades of swell and the crests).
int SeaPixels(const platform::Frame& screen) {
    platform::Bitmap sea;
    if (!platform::LoadBmpFile("bmp\\WorldBack.bmp", sea)) return 0;
    std::set<uint32_t> colours(sea.pixels.begin(), sea.pixels.end());
    int count = 0;
    for (uint32_t pixel : screen.pixels) count += colours.count(pixel);
    return count;
}

// How many pixels of the screen have the colour of the dialogs' caption.
int CaptionPixels(const platform::Frame& screen) {
    return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), 0x0A246Au));
}

std::vector<uint8_t> SavedRecord(cDataRecord& record, const std::string& name) {
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(record.SaveToFile(name), 1);
    dwDataVersion = 0;
    return testing_support::ReadBytes(name);
}

// The window destroyed from outside (as a window manager's kill or xdotool does it) while the dialog
// that F1 opens in a play of the stage is open: the dialog ends, and so does the program, by itself,
// with exit code 0 and the saves of any close.
void WindowedRunTest::DestroyWhileF1sDialogIsOpen(const VirtualDisplay& x) {
    unsigned long window = 0;
    ASSERT_TRUE(testing_support::Eventually([&] { return (window = x.FindWindow("game")) != 0; }));
    const std::string id = std::to_string(window);
    // F1 asks as soon as the play has recorded a frame; it is pressed again until the dialog shows.
    EXPECT_TRUE(testing_support::Eventually([&] {
        x.Run({"xdotool", "keydown", "--window", id, "F1"});
        const bool shown = CaptionPixels(x.Screen()) > 100;
        x.Run({"xdotool", "keyup", "--window", id, "F1"});
        return shown;
    })) << "the dialog did not show";
    x.Run({"xdotool", "windowclose", id});
    const int status = WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << StandardError();

    cReplayData replay;
    cFreeData free;
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedRecord(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedRecord(free, "fresh_Free.dat"));
}

TEST_F(WindowedRunTest, AWindowDestroyedWhileTheReplaySaveQuestionIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // The stage starts at once; F1 asks to save the play's replay with the question (no file dialog).
    testing_support::WriteText("System.ini",
                               "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nReplay_On=1\nExit\n");
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    Start(x.Name());
    DestroyWhileF1sDialogIsOpen(x);
}

// The same with the file chooser, which F1 opens when the project asks for file dialogs.
TEST_F(WindowedRunTest, AWindowDestroyedWhileTheFileChooserIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    recSystem.m_bReplayRecord = 1;
    recSystem.m_bFileDialog = 1;
    dwDataVersion = DATA_VERSION;
    ASSERT_TRUE(recSystem.SaveToFile("data/System.dat"));
    dwDataVersion = 0;
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    Start(x.Name());
    DestroyWhileF1sDialogIsOpen(x);
    EXPECT_TRUE(fs::is_empty("user_data/rpl4")) << "no replay is saved";
}

// The window destroyed from outside while the quit question (a box of its own) is open: the program
// ends by itself, with exit code 0 and the saves of any close, whether the box goes with the window
// or is still answered No.
TEST_F(WindowedRunTest, AWindowDestroyedWhileTheQuitQuestionIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    Start(x.Name());
    unsigned long window = 0;
    ASSERT_TRUE(testing_support::Eventually([&] { return (window = x.FindWindow("game")) != 0; }));
    const std::string id = std::to_string(window);
    // A new game (the title's first entry, then the first slot) leads to the world map, where a close
    // asks; Z decides, and is pressed until the map's sea fills most of the window.
    EXPECT_TRUE(testing_support::Eventually([&] {
        x.Run({"xdotool", "keydown", "--window", id, "z"});
        const bool map = SeaPixels(x.Screen()) > 640 * 480 / 2;
        x.Run({"xdotool", "keyup", "--window", id, "z"});
        return map;
    })) << "the world map did not show";
    // Escape closes the window, which asks first.
    x.Run({"xdotool", "key", "--window", id, "Escape"});
    const std::string caption = platform::SjisToUtf8("終了確認");
    ASSERT_TRUE(testing_support::Eventually([&] { return x.FindWindowNamed(caption) != 0; }))
        << "the quit question did not show";
    x.Run({"xdotool", "windowclose", id});
    int status = 0;
    const bool ended = testing_support::Eventually([&] {
        if (::waitpid(child_, &status, WNOHANG) == child_) return true;
        if (const unsigned long box = x.FindWindowNamed(caption))
            x.Run({"xdotool", "key", "--window", std::to_string(box), "Escape"});
        return false;
    });
    if (ended) child_ = -1;
    ASSERT_TRUE(ended) << StandardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << StandardError();

    cReplayData replay;
    cFreeData free;
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedRecord(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedRecord(free, "fresh_Free.dat"));
}

}  // namespace
