// The program itself in a window: on a virtual display of the test's own, on one that turns it away,
// and with no display at all; and its window destroyed from outside while one of its dialogs is open.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "platform/text/TextCodec.h"
#include "shell/App.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FreeDisplayNumber;
using testing_support::VirtualDisplay;
using windowed_program::CaptionShown;
using windowed_program::ExpectTheSavesOfAClose;

const std::string kHeadlessHint = "ウインドウを使わずに動かすときは --headless を付けてください。";

class WindowedRunTest : public windowed_program::WindowedProgramTest {
protected:
    void SetUp() override {
        WindowedProgramTest::SetUp();
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nExit\n");
    }

    // The program started in a window, which is destroyed from outside while the dialog that F1
    // opens in a play is open.
    void DestroyWhileF1sDialogIsOpen();
    // With a box of the program open, the main window takes the keyboard (as a window manager gives it
    // to a window clicked) and the keys are typed on it; then a click on the main window, away from the
    // box, brings the box back to the front with the keyboard.
    void TypeOnTheWindowAndClickIt(const std::vector<std::string>& keys, unsigned long box) const;
    // After a box titled `caption`, placed at `box`, was answered: `key`, held on the main window, changes
    // its picture around where the box was, and no box with that caption shows meanwhile. What a box
    // held back for after it would come first.
    ::testing::AssertionResult TakesAKeyWithoutAskingAgain(const std::string& key, const std::string& caption,
                                                           const VirtualDisplay::Placement& box) const;
};

bool EndsWith(const std::vector<std::string>& lines, const std::vector<std::string>& last) {
    return lines.size() >= last.size() && std::equal(last.begin(), last.end(), lines.end() - last.size());
}

// A socket file that a server which ended without removing it left behind: nobody listens there.
class LeftSocket {
public:
    LeftSocket() : number_(FreeDisplayNumber()), path_("/tmp/.X11-unix/X" + std::to_string(number_)) {
        std::error_code ec;
        fs::create_directories("/tmp/.X11-unix", ec);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        bound_ = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
    }
    ~LeftSocket() { ::unlink(path_.c_str()); }
    bool Bound() const { return bound_; }
    std::string Display() const { return ":" + std::to_string(number_); }

private:
    int number_;
    std::string path_;
    bool bound_ = false;
};

// Without a display a windowed start cannot show its window: it says so on standard error and in the
// report, lets the next copy run and ends with the status of a missing display, where SDL would run
// it unseen on its offscreen driver. An X server that turns it away all the while it asks is no
// display either, and its reason is told; a display of this machine where no server listens (no socket at all, or one that an
// ended server left behind) is known as such without asking again.
TEST_F(WindowedRunTest, WithoutADisplayTheStartSaysSoAndEnds) {
    enum class Display { NotSet, FullServer, NoSocket, LeftSocket };
    struct NoDisplayCase {
        const char* what;
        Display display;
    };
    const NoDisplayCase cases[] = {
        {"no DISPLAY", Display::NotSet},
        {"an X server with no client slot free", Display::FullServer},
        {"no X server at the display", Display::NoSocket},
        {"a socket file left by an X server that ended", Display::LeftSocket},
    };
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LeftSocket> left;
        std::string display;
        std::string first = "ウインドウを表示できるディスプレイがありません！（映像ドライバ offscreen）";
        switch (c.display) {
            case Display::NotSet: break;
            case Display::FullServer:
                if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
                ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false, {"-maxclients", "64"}));
                ASSERT_GT(X().TakeAllClientSlots(), 0);
                display = X().Name();
                first = "ディスプレイ「" + display + "」に接続できません！（Maximum number of clients reached）";
                break;
            case Display::NoSocket:
                display = ":" + std::to_string(FreeDisplayNumber());
                first = "ディスプレイ「" + display + "」に接続できません！（X サーバーが動いていません）";
                break;
            case Display::LeftSocket:
                left = std::make_unique<LeftSocket>();
                ASSERT_TRUE(left->Bound());
                display = left->Display();
                first = "ディスプレイ「" + display + "」に接続できません！（X サーバーが動いていません）";
                break;
        }
        ASSERT_NO_FATAL_FAILURE(Start(display));
        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_NO_DISPLAY));
        EXPECT_TRUE(EndsWith(Report(), {first, kHeadlessHint})) << testing_support::ReadText("Report_Game.txt");
        const std::string told = platform::SjisToUtf8(first + "\n" + kHeadlessHint + "\n");
        EXPECT_NE(StandardError().find(told), std::string::npos) << StandardError();
        EXPECT_TRUE(TheNextCopyMayRun());
    }
}

// SDL takes a video driver's name in any case. The names of the drivers that show nothing make the
// run headless in any case too: the program plays (its frames come) without loading SDL at all, where
// it would have opened an unseen window on SDL's offscreen driver or been turned away by SDL's dummy
// driver, which takes its name in small letters only. A driver that shows nothing asked for by any
// other name (evdev: SDL's dummy driver that reads the input devices) would play unseen: the start
// says so and ends as without a display.
TEST_F(WindowedRunTest, AVideoDriverThatShowsNothingRunsHeadlessOrIsRefused) {
    struct DriverCase {
        const char* driver;
        bool headless;
    };
    const DriverCase cases[] = {{"Offscreen", true}, {"OFFSCREEN", true}, {"Dummy", true}, {"evdev", false}};
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.driver);
        windowed_program::FrameNoticePipe frames;
        testing_support::ChildProcess copy = Copy("", "stderr.txt", {{"SDL_VIDEODRIVER", c.driver}});
        child_ = frames.GiveTo(copy).Start();
        ASSERT_GE(child_, 0);
        frames.CloseWriteEnd();
        if (c.headless) {
            ExpectRunsHeadless(frames);
        } else {
            EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_NO_DISPLAY));
            const std::string first = "ウインドウを表示できるディスプレイがありません！（映像ドライバ evdev）";
            EXPECT_TRUE(EndsWith(Report(), {first, kHeadlessHint})) << testing_support::ReadText("Report_Game.txt");
            const std::string told = platform::SjisToUtf8(first + "\n" + kHeadlessHint + "\n");
            EXPECT_NE(StandardError().find(told), std::string::npos) << StandardError();
            EXPECT_TRUE(TheNextCopyMayRun());
        }
    }
}

// The path of a library the test program has loaded, by the start of its file name.
std::string LoadedLibrary(const std::string& name) {
    std::istringstream maps(testing_support::ReadText("/proc/self/maps"));
    for (std::string line; std::getline(maps, line);) {
        const size_t at = line.find('/');
        if (at != std::string::npos && fs::path(line.substr(at)).filename().string().rfind(name, 0) == 0)
            return line.substr(at);
    }
    return {};
}

// SDL, which every window needs, cannot be loaded: a file under its name that is no library, or a
// library without SDL's functions, found first on the loader's path. The start says so, readably, on
// standard error and in the report, and ends with the status of a missing SDL.
TEST_F(WindowedRunTest, WithoutSdlTheStartSaysSoAndEnds) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false));
    const std::string other = LoadedLibrary("libvorbisfile.so");
    ASSERT_FALSE(other.empty()) << "the test program loads libvorbisfile";
    struct SdlCase {
        const char* what;
        std::function<void(const fs::path&)> put;
    };
    const SdlCase cases[] = {
        {"an empty file", [](const fs::path& at) { testing_support::WriteText(at, ""); }},
        {"another library", [&](const fs::path& at) { fs::copy_file(other, at); }},
    };
    for (const SdlCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::absolute("libraries");
        fs::remove_all(folder);
        fs::create_directory(folder);
        const fs::path library = folder / "libSDL2-2.0.so.0";
        c.put(library);
        ASSERT_NO_FATAL_FAILURE(Start(X().Name(), {{"LD_LIBRARY_PATH", folder.string()}}));
        EXPECT_TRUE(ExitedWith(WaitForEnd(), EXIT_NO_SDL));
        // The loader's own words follow, naming the file it found.
        const std::string line = "SDL 2 のライブラリを読み込めません！（";
        const std::vector<std::string> report = Report();
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back().rfind(line, 0), 0u) << report.back();
        EXPECT_NE(report.back().find(library.string()), std::string::npos) << report.back();
        EXPECT_NE(StandardError().find(platform::SjisToUtf8(report.back()) + "\n"), std::string::npos)
            << StandardError();
        EXPECT_TRUE(TheNextCopyMayRun());
    }
}

// A second copy started headless while the player's copy runs in a window: nobody sees its question
// whether to end the running copy, which therefore gets the answer that changes nothing. The second
// copy ends with the status that another copy runs and says so; the player's copy plays on, its report
// as it was, and closes with its saves.
TEST_F(WindowedRunTest, AHeadlessSecondCopyLeavesThePlayersCopyRunning) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    // Start-up has written the display's line by the time the window shows.
    const std::string before = testing_support::ReadText("Report_Game.txt");
    ASSERT_NE(before.find("Display : (800,600)\r\n"), std::string::npos) << before;

    const pid_t second = Copy(X().Name(), "second-stderr.txt", {}, {"--headless"}).Start();
    ASSERT_GE(second, 0);
    const int secondStatus = WaitForEndOf(second);
    ASSERT_NE(secondStatus, -1) << "the second copy did not end";
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == EXIT_OTHER_COPY_RUNS) << secondStatus;
    const std::string question =
        "[message box] 二重起動: 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n"
        "Would you like to restart the game? -> No\n";
    EXPECT_EQ(testing_support::ReadText("second-stderr.txt"),
              platform::SjisToUtf8(question + "既に起動しているため終了します。\n"));

    EXPECT_EQ(::waitpid(child_, nullptr, WNOHANG), 0) << "the player's copy was ended";
    const std::string after = testing_support::ReadText("Report_Game.txt");
    EXPECT_EQ(after.substr(0, before.size()), before) << "the player's report was replaced";

    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), EXIT_CLOSED));
    ExpectTheSavesOfAClose();
}

// An X server whose client slots are all taken turns the program away; once one is free again the
// program, asking again, reaches it and shows its window there, as a start on a quiet server does.
TEST_F(WindowedRunTest, AnXServerThatTurnsTheStartAwayForAMomentIsAskedAgain) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false, {"-maxclients", "64"}));
    ASSERT_GT(X().TakeAllClientSlots(), 0);
    ASSERT_NO_FATAL_FAILURE(Start(X().Name()));
    // Xlib tells of the refusal on standard error.
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return StandardError().find("Maximum number of clients reached") != std::string::npos; }));
    X().ReleaseSlots();
    ASSERT_TRUE(testing_support::Eventually([&] { return (window_ = X().FindWindow("game")) != 0; }));
    const std::vector<std::string> report = Report();
    EXPECT_NE(std::find(report.begin(), report.end(), "Display : (800,600)"), report.end())
        << "the desktop reported is the X server's";
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
}

// The window destroyed from outside as soon as it exists, before it is shown or while it is: the
// program, which is about to show it, ends as a close ends it. (With SDL's software renderer: Mesa's
// OpenGL, making a context for a window that is gone meanwhile, may take minutes.)
TEST_F(WindowedRunTest, AWindowDestroyedAsSoonAsItExistsEndsTheProgram) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false));
    ASSERT_NO_FATAL_FAILURE(Start(X().Name(), {{"SDL_RENDER_DRIVER", "software"}}));
    // SDL may make a window of the program's class for a moment on its own: the first destroy that
    // finds its window still there counts.
    ASSERT_TRUE(testing_support::Eventually([&] {
        const unsigned long window = X().FindWindow("game", false);
        int closed = -1;
        if (window) X().Run({"xdotool", "windowclose", std::to_string(window)}, &closed);
        return closed == 0;
    }));
    EXPECT_TRUE(ExitedWith(WaitForEnd(), 0));
}


// The program started in a window on a display of its own, the window destroyed from outside (as a
// window manager's kill or xdotool does it) while the dialog that F1 opens in a play of the stage is
// open: the dialog ends, and so does the program, by itself, with exit code 0 and the saves of any
// close.
void WindowedRunTest::DestroyWhileF1sDialogIsOpen() {
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    // F1 asks as soon as the play has recorded a frame; it is pressed again until the dialog shows.
    EXPECT_TRUE(HoldUntil("F1", CaptionShown)) << "the dialog did not show";
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    ExpectTheSavesOfAClose();
}

TEST_F(WindowedRunTest, AWindowDestroyedWhileTheReplaySaveQuestionIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    // The stage starts at once; F1 asks to save the play's replay with the question (no file dialog).
    testing_support::WriteText("System.ini",
                               "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nReplay_On=1\nExit\n");
    DestroyWhileF1sDialogIsOpen();
}

// The same with the file chooser, which F1 opens when the project asks for file dialogs.
TEST_F(WindowedRunTest, AWindowDestroyedWhileTheFileChooserIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
    DestroyWhileF1sDialogIsOpen();
    EXPECT_TRUE(fs::is_empty("user_data/rpl4")) << "no replay is saved";
}

void WindowedRunTest::TypeOnTheWindowAndClickIt(const std::vector<std::string>& keys, unsigned long box) const {
    ASSERT_TRUE(testing_support::Eventually([&] {
        X().Run({"xdotool", "windowfocus", "--sync", Window()});
        return FocusedWindow() == window_;
    }, [] { ::usleep(50000); })) << "the main window did not take the keyboard";
    // Typed as on the keyboard: to the window that has it.
    for (const std::string& key : keys) X().Run({"xdotool", "key", key});
    X().Run({"xdotool", "mousemove", "--window", Window(), "8", "8", "click", "1"});
    const bool back = testing_support::Eventually([&] { return FocusedWindow() == box; }, [] { ::usleep(50000); });
    EXPECT_TRUE(back) << "the box did not come back to the front";
    // The test goes on with the box in front all the same.
    if (!back) X().Run({"xdotool", "windowactivate", "--sync", std::to_string(box)});
}

// The window destroyed from outside while the quit question (a box of its own) is open: the box goes
// with it, answered as its close button answers it, and the program ends by itself, with exit code 0
// and the saves of any close.
TEST_F(WindowedRunTest, AWindowDestroyedWhileTheQuitQuestionIsOpenEndsTheProgramWithItsSaves) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, false));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const std::string caption = platform::SjisToUtf8("終了確認");
    ASSERT_NE(OpenTheQuitQuestion(caption), 0u) << "the quit question did not show";
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    EXPECT_EQ(X().FindWindowNamed(caption), 0u) << "the box was left on the desktop";
    ExpectTheSavesOfAClose();
}

// Xlib's own error handler tells of the error that ends the process this way.
const std::string kXlibEnded = "X Error of failed request";

// A box of the program closed from outside (a window manager's kill, xdotool windowclose): the program
// is not ended by the X errors of what it still asked of the box's window; the box is answered as its
// close button answers it, with what changes nothing, and the program goes on from there. Here the quit
// question on the world map: the game goes on (a second close asks again), and then ends with its saves.
TEST_F(WindowedRunTest, TheQuitQuestionClosedFromOutsideLeavesTheGameRunning) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const std::string caption = platform::SjisToUtf8("終了確認");
    const unsigned long box = OpenTheQuitQuestion(caption);
    ASSERT_NE(box, 0u) << "the quit question did not show";
    X().Run({"xdotool", "windowclose", std::to_string(box)});
    ASSERT_TRUE(testing_support::Eventually([&] { return X().FindWindowNamed(caption) == 0; }));
    // The answer was No: the game still runs, and Escape asks again.
    PressKeyOn(window_, "Escape");
    EXPECT_NE(WaitForBox(caption), 0u) << "the game did not ask again\n" << StandardError();
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    EXPECT_EQ(StandardError().find(kXlibEnded), std::string::npos) << StandardError();
    ExpectTheSavesOfAClose();
}

// The main window's picture where a box placed at `box` (its frame included) does not cover it.
std::vector<uint32_t> AroundTheBox(const VirtualDisplay& x, unsigned long window, const VirtualDisplay::Placement& box) {
    const VirtualDisplay::Placement p = x.PlacementOf(window);
    const platform::Frame screen = x.Screen();
    std::vector<uint32_t> pixels;
    for (int y = p.y; y < std::min(p.y + p.height, screen.height); ++y)
        for (int col = p.x; col < std::min(p.x + p.width, screen.width); ++col) {
            const bool covered = col >= box.x - box.left && col < box.x + box.width + box.right &&
                                 y >= box.y - box.top && y < box.y + box.height + box.bottom;
            if (!covered) pixels.push_back(screen.At(col, y));
        }
    return pixels;
}

::testing::AssertionResult WindowedRunTest::TakesAKeyWithoutAskingAgain(const std::string& key,
                                                                       const std::string& caption,
                                                                       const VirtualDisplay::Placement& box) const {
    const std::vector<uint32_t> before = AroundTheBox(X(), window_, box);
    bool askedAgain = false;
    const bool changed = HoldUntil(key, [&](const platform::Frame&) {
        askedAgain = X().FindWindowNamed(caption) != 0;
        return askedAgain || AroundTheBox(X(), window_, box) != before;
    });
    if (askedAgain) return ::testing::AssertionFailure() << "the box was asked again";
    if (!changed) return ::testing::AssertionFailure() << "the window did not take " << key;
    return ::testing::AssertionSuccess();
}

// A box is modal: keys typed on the main window while the quit question is open are dropped, not kept
// for after the box (an Escape would ask again); a click on the main window brings the box back to the
// front. Answered No, the question does not come back: the world map takes the key pressed after it
// (X, its menu), and no box opens.
TEST_F(WindowedRunTest, KeysTypedOnTheWindowWhileTheQuitQuestionIsOpenAreDropped) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n");
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const std::string caption = platform::SjisToUtf8("終了確認");
    const unsigned long box = OpenTheQuitQuestion(caption);
    ASSERT_NE(box, 0u) << "the quit question did not show";
    const VirtualDisplay::Placement placed = X().PlacementOf(box);
    ASSERT_NO_FATAL_FAILURE(TypeOnTheWindowAndClickIt({"Escape", "Return", "Escape"}, box));
    EXPECT_EQ(X().FindWindowNamed(caption), box) << "a key typed on the main window answered the box";
    X().Run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(testing_support::Eventually([&] { return X().FindWindowNamed(caption) != box; }));
    // What keys held back would do comes before the key pressed now: the question again.
    EXPECT_TRUE(TakesAKeyWithoutAskingAgain("x", caption, placed));
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    ExpectTheSavesOfAClose();
}

// The same for the file chooser's overwrite question, in a window and full screen: the Returns typed
// on the main window while it is open do not press 保存 again after it, so it is asked once; answered
// No, the file is left as it was and the chooser takes the name typed next.
TEST_F(WindowedRunTest, KeysTypedOnTheWindowWhileTheOverwriteQuestionIsOpenAreDropped) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
    fs::create_directories("user_data/rpl4");
    testing_support::WriteText("user_data/rpl4/taken.rpl4_967", "a replay kept by the player");
    const std::string caption = platform::SjisToUtf8("リプレイファイルの保存");
    for (const char* windowMode : {"1", "0"}) {
        SCOPED_TRACE(std::string("WindowMode=") + windowMode);
        testing_support::WriteText("System.ini", std::string("Direct3D=1\nWindowMode=") + windowMode +
                                                     "\nShowFps=0\nFreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
        ASSERT_NO_FATAL_FAILURE(StartInWindow());
        ASSERT_TRUE(HoldUntil("F1", CaptionShown)) << "the file chooser did not show";
        X().Run({"xdotool", "type", "--window", Window(), "taken"});
        PressKeyOn(window_, "Return");
        const unsigned long box = WaitForBox(caption);
        ASSERT_NE(box, 0u) << "the overwrite question did not show";
        const VirtualDisplay::Placement placed = X().PlacementOf(box);
        ASSERT_NO_FATAL_FAILURE(TypeOnTheWindowAndClickIt({"Return", "Return", "Return"}, box));
        EXPECT_EQ(X().FindWindowNamed(caption), box) << "a key typed on the main window answered the box";
        X().Run({"xdotool", "key", "Escape"});
        ASSERT_TRUE(testing_support::Eventually([&] { return X().FindWindowNamed(caption) != box; }));
        EXPECT_TRUE(TakesAKeyWithoutAskingAgain("s", caption, placed));
        EXPECT_EQ(testing_support::ReadText("user_data/rpl4/taken.rpl4_967"), "a replay kept by the player");
        EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    }
}

// The boxes of a start closed from outside: each gets the answer that changes nothing, and the program
// ends by itself as after that answer, with what it reports, letting the next copy run. The data-copy
// question (No: nothing is copied, and the start fails with its error box, closed the same way) and a
// colour depth the window cannot have (its error box).
TEST_F(WindowedRunTest, TheBoxesOfAStartClosedFromOutsideEndItAsTheirCloseButtons) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    const struct {
        const char* name;
        const char* settings;
        bool withData;
        std::vector<std::string> captions;  // the boxes, in the order they show (Shift-JIS)
        std::string reported;               // the report's line after them (Shift-JIS)
    } cases[] = {
        {"the data-copy question", "Direct3D=1\nWindowMode=1\nExit\n", false,
         {"デフォルトデータ作成の確認", "エラー"}, "「data」フォルダの作成に失敗…"},
        {"a colour depth the window cannot have", "Direct3D=1\nWindowMode=1\nBpp=7\nExit\n", true, {"エラー"}, ""},
    };
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("data");
        if (c.withData) fs::copy("default", "data", fs::copy_options::recursive);
        testing_support::WriteText("System.ini", c.settings);
        ASSERT_NO_FATAL_FAILURE(Start(X().Name()));
        for (const std::string& caption : c.captions) {
            const unsigned long box = WaitForBox(platform::SjisToUtf8(caption));
            ASSERT_NE(box, 0u) << platform::SjisToUtf8(caption) << " did not show\n" << StandardError();
            X().Run({"xdotool", "windowclose", std::to_string(box)});
        }
        const int status = WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status)) << status << "\n" << StandardError();
        EXPECT_EQ(StandardError().find(kXlibEnded), std::string::npos) << StandardError();
        EXPECT_EQ(fs::exists("data"), c.withData) << "the data-copy question was taken as Yes";
        if (!c.reported.empty()) {
            const std::string report = testing_support::ReadText("Report_Game.txt");
            EXPECT_NE(report.find(c.reported), std::string::npos) << report;
        }
        EXPECT_TRUE(TheNextCopyMayRun());
    }
}

// The second copy's question closed from outside: No, the second copy ends by itself and the first
// runs on, its report as it was, until it is closed with its saves.
TEST_F(WindowedRunTest, TheSecondCopysQuestionClosedFromOutsideLeavesTheFirstRunning) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const std::string report = testing_support::ReadText("Report_Game.txt");
    const pid_t second = Copy(X().Name(), "stderr2.txt").Start();
    ASSERT_GT(second, 0);
    const unsigned long box = WaitForBox(platform::SjisToUtf8("二重起動"));
    ASSERT_NE(box, 0u) << "the second copy did not ask";
    X().Run({"xdotool", "windowclose", std::to_string(box)});
    const int secondStatus = WaitForEndOf(second);
    const std::string secondErrors = testing_support::ReadText("stderr2.txt");
    EXPECT_TRUE(WIFEXITED(secondStatus)) << secondStatus << "\n" << secondErrors;
    EXPECT_EQ(secondErrors.find(kXlibEnded), std::string::npos) << secondErrors;
    EXPECT_EQ(::waitpid(child_, nullptr, WNOHANG), 0) << "the first copy ended";
    // The first copy's report goes on from where it was (its start-up may still add to it).
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt").substr(0, report.size()), report);
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    ExpectTheSavesOfAClose();
}

// The overwrite question of the file chooser open, the main window destroyed from outside: the box
// goes with its window, answered No (the file is left as it was), and the program ends by itself with
// the saves of any close; no box is left alone on the desktop.
TEST_F(WindowedRunTest, AWindowDestroyedWhileTheOverwriteQuestionIsOpenEndsTheBoxAndTheProgram) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nFreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
    fs::create_directories("user_data/rpl4");
    testing_support::WriteText("user_data/rpl4/taken.rpl4_967", "a replay kept by the player");
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    ASSERT_TRUE(HoldUntil("F1", CaptionShown)) << "the file chooser did not show";
    // The proposed name is selected: the name typed takes its place, and Enter saves under it.
    X().Run({"xdotool", "type", "--window", Window(), "taken"});
    PressKeyOn(window_, "Return");
    const std::string caption = platform::SjisToUtf8("リプレイファイルの保存");
    ASSERT_NE(WaitForBox(caption), 0u) << "the overwrite question did not show";
    EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    EXPECT_EQ(X().FindWindowNamed(caption), 0u) << "the box was left on the desktop";
    EXPECT_EQ(testing_support::ReadText("user_data/rpl4/taken.rpl4_967"), "a replay kept by the player");
    ExpectTheSavesOfAClose();
}

// One row of pixels of the screen, from x0 for `width` pixels.
std::vector<uint32_t> ScreenRow(const platform::Frame& screen, int x0, int y, int width) {
    std::vector<uint32_t> row;
    for (int x = x0; x < x0 + width; ++x) row.push_back(screen.At(x, y));
    return row;
}

// The title bar a window manager drew over a window's client area: its rows, each as wide as the frame.
std::vector<std::vector<uint32_t>> TitleBar(const platform::Frame& screen, const VirtualDisplay::Placement& p) {
    std::vector<std::vector<uint32_t>> rows;
    for (int y = p.y - p.top; y < p.y; ++y)
        rows.push_back(ScreenRow(screen, p.x - p.left, y, p.left + p.width + p.right));
    return rows;
}

// The columns of a title bar that its caption covers: the title bar's colour is the same along each
// row (the most frequent colour there); what differs lies in groups (the icon, the caption, the
// buttons) far apart in a wide title bar, and the caption is the group in the middle. Empty when there
// is no such group.
std::pair<int, int> CaptionColumns(const std::vector<std::vector<uint32_t>>& bar) {
    if (bar.empty()) return {0, -1};
    const int width = static_cast<int>(bar[0].size());
    std::vector<bool> ink(static_cast<size_t>(width), false);
    for (const std::vector<uint32_t>& row : bar) {
        std::map<uint32_t, int> counts;
        for (uint32_t pixel : row) ++counts[pixel];
        const uint32_t face = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->first;
        for (int x = 0; x < width; ++x) ink[static_cast<size_t>(x)] = ink[static_cast<size_t>(x)] || row[x] != face;
    }
    std::vector<std::pair<int, int>> groups;
    for (int x = 0; x < width; ++x) {
        if (!ink[static_cast<size_t>(x)]) continue;
        if (groups.empty() || x - groups.back().second > 16)
            groups.emplace_back(x, x);
        else
            groups.back().second = x;
    }
    if (groups.size() < 3) return {0, -1};
    return groups[groups.size() / 2];
}

// The message box as a window manager treats it: a dialog of its main window, of a fixed size, to be
// moved and closed only (a box minimised anyway comes back), and wide enough for the window manager to
// show its whole caption: the English quit question's title bar holds the caption "End confirmation"
// pixel for pixel as a window wide enough for any caption shows it.
TEST_F(WindowedRunTest, TheBoxIsAFixedDialogThatShowsItsWholeCaption) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=1\nEnglish=1\nExit\n");
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(1024, 768, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const VirtualDisplay& x = X();
    const std::string caption = "End confirmation";
    const unsigned long box = OpenTheQuitQuestion(caption);
    ASSERT_NE(box, 0u) << "the quit question did not show";
    const std::string boxId = std::to_string(box);
    const VirtualDisplay::Placement placed = x.PlacementOf(box);

    const std::string hints = x.Run({"xprop", "-id", boxId, "_NET_WM_WINDOW_TYPE", "WM_NORMAL_HINTS",
                                     "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"});
    const std::string size = std::to_string(placed.width) + " by " + std::to_string(placed.height);
    for (const std::string& told : {
             std::string("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n"),
             "minimum size: " + size + "\n",
             "maximum size: " + size + "\n",
             // Functions and decorations given; move (4) and close (32); border (2), title (8) and menu (16).
             std::string("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0\n"),
         })
        EXPECT_NE(hints.find(told), std::string::npos) << told << " in\n" << hints;
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE"})
        EXPECT_EQ(hints.find(refused), std::string::npos) << refused << " in\n" << hints;

    x.Run({"xdotool", "windowminimize", boxId});
    EXPECT_TRUE(testing_support::Eventually([&] { return x.PlacementOf(box).viewable; })) << "the box stayed minimised";

    // The caption, as the window manager draws it over the box while the box has the focus, and as it
    // draws it over a window of the test's, 600 pixels wide, that has the focus.
    auto activeTitleBar = [&](unsigned long w) {
        std::vector<std::vector<uint32_t>> bar;
        testing_support::Eventually([&] {
            x.Run({"xdotool", "windowactivate", std::to_string(w)});
            if (std::strtoul(x.Run({"xdotool", "getactivewindow"}).c_str(), nullptr, 10) != w) return false;
            bar = TitleBar(x.Screen(), x.PlacementOf(w));
            return !bar.empty();
        }, [] { ::usleep(50000); });
        return bar;
    };
    const std::vector<std::vector<uint32_t>> boxBar = activeTitleBar(box);
    PressKeyOn(box, "Escape");
    ASSERT_TRUE(testing_support::Eventually([&] { return x.FindWindowNamed(caption) == 0; }));
    const unsigned long wide = X().OpenWindow(caption, 600, 100);
    ASSERT_NE(wide, 0u);
    const std::vector<std::vector<uint32_t>> wideBar = activeTitleBar(wide);
    const auto [first, last] = CaptionColumns(wideBar);
    ASSERT_LE(first, last) << "no caption in the wide window's title bar";
    ASSERT_EQ(boxBar.size(), wideBar.size());
    bool whole = false;
    const int span = last - first + 1;
    for (int at = 0; !whole && at + span <= static_cast<int>(boxBar[0].size()); ++at) {
        whole = true;
        for (size_t y = 0; whole && y < boxBar.size(); ++y)
            whole = std::equal(wideBar[y].begin() + first, wideBar[y].begin() + last + 1, boxBar[y].begin() + at);
    }
    EXPECT_TRUE(whole) << "the box's title bar (" << boxBar[0].size() << " pixels) shows the caption cut";
    EXPECT_TRUE(WIFEXITED(CloseWindowAndWait()));
}

// While the box is open the main window still shows its picture: where the box was moved away from,
// the world map shows again, pixel for pixel as before the box came over it.
TEST_F(WindowedRunTest, TheMainWindowShowsItsPictureAgainWhereTheBoxLeftIt) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenDisplay(1024, 768, true));
    ASSERT_NO_FATAL_FAILURE(StartInWindow());
    const VirtualDisplay& x = X();
    const unsigned long box = OpenTheQuitQuestion(platform::SjisToUtf8("終了確認"));
    ASSERT_NE(box, 0u) << "the quit question did not show";
    const VirtualDisplay::Placement main = x.PlacementOf(window_);
    const VirtualDisplay::Placement first = x.PlacementOf(box);
    // The main window's top-left corner, as large as the box with its frame; the box, opened over
    // the window's middle, is not there yet.
    const int w = first.left + first.width + first.right, h = first.top + first.height + first.bottom;
    ASSERT_GT(first.x - first.left, main.x + w);
    auto corner = [&] {
        std::vector<uint32_t> pixels;
        const platform::Frame screen = x.Screen();
        for (int y = main.y; y < main.y + h; ++y) {
            const std::vector<uint32_t> row = ScreenRow(screen, main.x, y, w);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
        return pixels;
    };
    const std::vector<uint32_t> before = corner();
    const std::string boxId = std::to_string(box);
    auto moveBoxTo = [&](int left, int top) {
        return testing_support::Eventually([&] {
            x.Run({"xdotool", "windowmove", boxId, std::to_string(left), std::to_string(top)});
            const VirtualDisplay::Placement p = x.PlacementOf(box);
            return p.x - p.left == left && p.y - p.top == top;
        }, [] { ::usleep(50000); });
    };
    ASSERT_TRUE(moveBoxTo(main.x, main.y)) << "the box did not move over the corner";
    ASSERT_NE(corner(), before) << "the box does not show over the corner";
    ASSERT_TRUE(moveBoxTo(first.x - first.left, first.y - first.top)) << "the box did not move back";
    EXPECT_TRUE(testing_support::Eventually([&] { return corner() == before; })) << "the box's ghost stays";
    PressKeyOn(box, "Escape");
    EXPECT_TRUE(WIFEXITED(CloseWindowAndWait()));
}

// The pixels of the screen in a rectangle, row by row.
std::vector<uint32_t> ScreenArea(const platform::Frame& screen, int x0, int y0, int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y0 + height; ++y) {
        const std::vector<uint32_t> row = ScreenRow(screen, x0, y, width);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

// Full screen, the file chooser's overwrite question open, another program's window (one of the
// test's own, white, lying partly over the box and behind the game) activated: it comes to the front
// over the game and its box, as it would without a box, and has the keyboard (an Escape typed there
// does not answer the box). The game activated again: the box comes to the front with it, with the
// keyboard; Escape answers it No, the file is left as it was and the chooser takes the name typed
// next. Without a window manager nothing activates a window: one that its own program raises and gives
// the keyboard stays in front with it, and a click on the game brings the box to the front with the
// keyboard.
TEST_F(WindowedRunTest, AnotherProgramActivatedOverTheFullScreenBoxComesToTheFront) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(windowed_program::RecordReplaysWithTheFileChooser());
    fs::create_directories("user_data/rpl4");
    testing_support::WriteText("user_data/rpl4/taken.rpl4_967", "a replay kept by the player");
    const std::string caption = platform::SjisToUtf8("リプレイファイルの保存");
    const struct {
        const char* name;
        int direct3D;
        bool managed;
    } cases[] = {
        {"Direct3D under openbox", 1, true},
        {"DirectDraw under openbox", 0, true},
        {"Direct3D without a window manager", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string settings = "Direct3D=" + std::to_string(c.direct3D) + "\nWindowMode=0\nShowFps=0\n";
        testing_support::WriteText("System.ini", settings + "FreeStage=data\\stg4\\Stage1.stg4_967\nExit\n");
        ASSERT_NO_FATAL_FAILURE(OpenDisplay(800, 600, c.managed));
        const VirtualDisplay& x = X();
        // Opened before the game, which then covers it.
        const unsigned long other = X().OpenWindow("other", 200, 150);
        ASSERT_NE(other, 0u);
        const std::string otherId = std::to_string(other);
        ASSERT_NO_FATAL_FAILURE(StartInWindow());
        ASSERT_TRUE(HoldUntil("F1", CaptionShown)) << "the file chooser did not show";
        x.Run({"xdotool", "type", "--window", Window(), "taken"});
        PressKeyOn(window_, "Return");
        const unsigned long box = WaitForBox(caption);
        ASSERT_NE(box, 0u) << "the overwrite question did not show";
        // The box takes the keyboard once it is shown; only then does the player turn to the other
        // window (the box taking it later would take it from there, as a new box does).
        ASSERT_TRUE(testing_support::Eventually([&] { return FocusedWindow() == box; }, [] { ::usleep(20000); }))
            << "the box did not take the keyboard";
        const VirtualDisplay::Placement placed = x.PlacementOf(box);
        x.Run({"xdotool", "windowmove", otherId, std::to_string(placed.x + placed.width / 2),
               std::to_string(placed.y + placed.height / 2)});
        VirtualDisplay::Placement o;
        ASSERT_TRUE(testing_support::Eventually([&] {
            o = x.PlacementOf(other);
            return o.x > placed.x && o.y > placed.y;
        }, [] { ::usleep(20000); })) << "the other window did not move over the box";
        // Where the other window lies over the box's own pixels.
        const int left = o.x, top = o.y;
        const int right = std::min(o.x + o.width, placed.x + placed.width);
        const int bottom = std::min(o.y + o.height, placed.y + placed.height);
        ASSERT_TRUE(right > left && bottom > top);
        // Taken once the box has drawn itself there (its face's grey shows).
        std::vector<uint32_t> boxCorner;
        ASSERT_TRUE(testing_support::Eventually([&] {
            boxCorner = ScreenArea(x.Screen(), left, top, right - left, bottom - top);
            return std::find(boxCorner.begin(), boxCorner.end(), 0xD4D0C8u) != boxCorner.end();
        }, [] { ::usleep(20000); })) << "the box did not draw itself";
        const std::vector<uint32_t> white(static_cast<size_t>(o.width) * o.height, 0xFFFFFF);
        auto otherShows = [&](const platform::Frame& screen) {
            return ScreenArea(screen, o.x, o.y, o.width, o.height) == white;
        };
        ASSERT_FALSE(otherShows(x.Screen())) << "the other window is not behind the game";

        if (c.managed) {
            x.Run({"xdotool", "windowactivate", "--sync", otherId});
        } else {
            x.Run({"xdotool", "windowraise", otherId});
            x.Run({"xdotool", "windowfocus", "--sync", otherId});
        }
        const std::vector<unsigned long> otherInFront = {window_, box, other};
        EXPECT_TRUE(testing_support::Eventually([&] {
            return x.StackingOf({window_, box, other}) == otherInFront && otherShows(x.Screen());
        }, [] { ::usleep(20000); })) << "the other window did not come to the front";
        EXPECT_TRUE(testing_support::Eventually([&] { return FocusedWindow() == other; }, [] { ::usleep(20000); }))
            << "the other window has not got the keyboard: " << FocusedWindow();
        x.Run({"xdotool", "key", "Escape"});

        if (c.managed)
            x.Run({"xdotool", "windowactivate", Window()});
        else
            x.Run({"xdotool", "mousemove", "--window", Window(), "8", "8", "click", "1"});
        // A click raises no window but the box where no window manager raises the one clicked.
        const std::vector<unsigned long> boxInFront = c.managed ? std::vector<unsigned long>{other, window_, box}
                                                                : std::vector<unsigned long>{window_, other, box};
        EXPECT_TRUE(testing_support::Eventually([&] {
            return x.StackingOf({window_, box, other}) == boxInFront &&
                   ScreenArea(x.Screen(), left, top, right - left, bottom - top) == boxCorner;
        }, [] { ::usleep(20000); })) << "the box did not come to the front";
        EXPECT_TRUE(testing_support::Eventually([&] { return FocusedWindow() == box; }, [] { ::usleep(20000); }))
            << "the box has not got the keyboard: " << FocusedWindow();
        ASSERT_EQ(x.FindWindowNamed(caption), box) << "the Escape typed on the other window answered the box";
        x.Run({"xdotool", "key", "Escape"});
        ASSERT_TRUE(testing_support::Eventually([&] { return x.FindWindowNamed(caption) != box; }))
            << "the box did not take Escape";
        EXPECT_TRUE(TakesAKeyWithoutAskingAgain("s", caption, placed));
        EXPECT_EQ(testing_support::ReadText("user_data/rpl4/taken.rpl4_967"), "a replay kept by the player");
        EXPECT_TRUE(ExitedWith(CloseWindowAndWait(), 0));
    }
}

}  // namespace
