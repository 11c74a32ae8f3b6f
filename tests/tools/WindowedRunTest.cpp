// The program itself in a window: on a virtual display of the test's own, on one that turns it away,
// and with no display at all; and its window destroyed from outside while one of its dialogs is open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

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
#include "shell/App.h"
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
    // terminal, with these variables added to its environment; its standard error goes to stderr.txt.
    using Environment = std::vector<std::pair<std::string, std::string>>;
    void Start(const std::string& display, const Environment& environment = {}) {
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
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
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

// A record file as the program saves it fresh.
std::vector<uint8_t> SavedRecord(cDataRecord& record, const std::string& name) {
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(record.SaveToFile(name), 1);
    dwDataVersion = 0;
    return testing_support::ReadBytes(name);
}

// A display number of this machine that no X server has: neither its socket file nor its abstract
// socket (as /proc/net/unix lists it) is there.
int FreeDisplayNumber() {
    const std::string sockets = testing_support::ReadText("/proc/net/unix");
    for (int n = 4000 + ::getpid() % 1000;; ++n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (!fs::exists(name) && sockets.find("@" + name + "\n") == std::string::npos) return n;
    }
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
// display either; a display of this machine where no server listens (no socket at all, or one that an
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
        std::unique_ptr<VirtualDisplay> full;
        std::unique_ptr<LeftSocket> left;
        std::string display;
        std::string first = "ウインドウを表示できるディスプレイがありません！（映像ドライバ offscreen）";
        switch (c.display) {
            case Display::NotSet: break;
            case Display::FullServer:
                if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
                full = std::make_unique<VirtualDisplay>(800, 600, std::vector<std::string>{"-maxclients", "64"});
                ASSERT_FALSE(full->Name().empty());
                ASSERT_GT(full->TakeAllClientSlots(), 0);
                display = full->Name();
                first = "ディスプレイ「" + display + "」に接続できません！";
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
        Start(display);
        const int status = WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_NO_DISPLAY) << status << "\n" << StandardError();
        EXPECT_TRUE(EndsWith(Report(), {first, kHeadlessHint})) << testing_support::ReadText("Report_Game.txt");
        const std::string told = platform::SjisToUtf8(first + "\n" + kHeadlessHint + "\n");
        EXPECT_NE(StandardError().find(told), std::string::npos) << StandardError();
        platform::SingleInstance next;
        EXPECT_EQ(next.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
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
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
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
        Start(x.Name(), {{"LD_LIBRARY_PATH", folder.string()}});
        const int status = WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_NO_SDL) << status << "\n" << StandardError();
        // The loader's own words follow, naming the file it found.
        const std::string line = "SDL 2 のライブラリを読み込めません！（";
        const std::vector<std::string> report = Report();
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back().rfind(line, 0), 0u) << report.back();
        EXPECT_NE(report.back().find(library.string()), std::string::npos) << report.back();
        EXPECT_NE(StandardError().find(platform::SjisToUtf8(report.back()) + "\n"), std::string::npos)
            << StandardError();
        platform::SingleInstance next;
        EXPECT_EQ(next.Acquire("game.lock"), platform::SingleInstance::Result::Acquired);
    }
}

// A second copy started headless while the player's copy runs in a window: nobody sees its question
// whether to end the running copy, which therefore gets the answer that changes nothing. The second
// copy ends with the status that another copy runs and says so; the player's copy plays on, its report
// as it was, and closes with its saves.
TEST_F(WindowedRunTest, AHeadlessSecondCopyLeavesThePlayersCopyRunning) {
    if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x(800, 600);
    ASSERT_FALSE(x.Name().empty());
    ASSERT_TRUE(x.StartWindowManager()) << "openbox did not take the screen";
    Start(x.Name());
    unsigned long window = 0;
    ASSERT_TRUE(testing_support::Eventually([&] { return (window = x.FindWindow("game")) != 0; }));
    // Start-up has written the display's line by the time the window shows.
    const std::string before = testing_support::ReadText("Report_Game.txt");
    ASSERT_NE(before.find("Display : (800,600)\r\n"), std::string::npos) << before;

    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        const int err = ::open("second-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::execl(GAME_PROGRAM, GAME_PROGRAM, "--headless", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int secondStatus = 0;
    if (!testing_support::Eventually([&] { return ::waitpid(second, &secondStatus, WNOHANG) == second; })) {
        testing_support::EndChild(second);
        FAIL() << "the second copy did not end";
    }
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == EXIT_OTHER_COPY_RUNS) << secondStatus;
    const std::string question =
        "[message box] 二重起動: 既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n"
        "Would you like to restart the game? -> " + std::to_string(IDNO) + "\n";
    EXPECT_EQ(testing_support::ReadText("second-stderr.txt"),
              platform::SjisToUtf8(question + "既に起動しているため終了します。\n"));

    EXPECT_EQ(::waitpid(child_, nullptr, WNOHANG), 0) << "the player's copy was ended";
    const std::string after = testing_support::ReadText("Report_Game.txt");
    EXPECT_EQ(after.substr(0, before.size()), before) << "the player's report was replaced";

    x.Run({"xdotool", "windowclose", std::to_string(window)});
    const int status = WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_CLOSED) << status << "\n" << StandardError();
    cReplayData replay;
    cFreeData free;
    EXPECT_EQ(testing_support::ReadBytes("user_data/Replay.dat"), SavedRecord(replay, "fresh_Replay.dat"));
    EXPECT_EQ(testing_support::ReadBytes("user_data/Free.dat"), SavedRecord(free, "fresh_Free.dat"));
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
    Start(x.Name(), {{"SDL_RENDER_DRIVER", "software"}});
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
