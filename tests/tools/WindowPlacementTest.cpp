// The main window's placement over three starts of the real program on a virtual 1280 x 960 desktop,
// with a window manager that draws frames (openbox) and without one. The window comes back where the
// player left it; user_data\Window.dat holds the frame's top-left corner and the client size, as the
// Windows program writes them; the first start takes the largest whole scale that fits the desktop
// with the frame; after a scale change by the right button the whole window, frame included, lies on
// the desktop. A place stored off the desktop (a second monitor that is gone) opens the whole window
// on it. Beside a panel at the top and a dock at the left, every start (the first, a place under them,
// a place far off, a free size larger than the work area) opens the whole window on the work area
// that lies between them.
// In full screen, with and without a window manager, the window covers the whole desktop and shows the
// program's whole picture in it, scaled and centred.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>

#include "ChildProcess.h"
#include "DefaultProjectFixture.h"
#include "Eventually.h"
#include "PlayRunner.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "WindowedProgram.h"
#include "scenes/cTitleScene.h"
#include "shell/cGame.h"

namespace {

namespace fs = std::filesystem;
using testing_support::VirtualDisplay;

constexpr int kDesktopWidth = 1280;
constexpr int kDesktopHeight = 960;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.width << "x" << b.height << "+" << b.x << "+" << b.y;
}

// The sides of the frame the window manager draws around the client area (all 0 without one).
struct Sides {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Looks a condition up again every 20 ms: each look runs an X tool.
bool Eventually(const std::function<bool()>& done) {
    return testing_support::Eventually(done, [] { ::usleep(20000); });
}

// The first number after `label` in a tool's output.
std::optional<int> NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream in(text.substr(at + label.size()));
    int value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

// The program itself, started in the test's folder on the virtual display; what each start says on
// standard error is kept in one file.
class Game {
public:
    explicit Game(const VirtualDisplay& display) : display_(display) {
        testing_support::ChildProcess game(GAME_PROGRAM);
        game.Open(STDERR_FILENO, "game-stderr.txt", O_WRONLY | O_CREAT | O_APPEND)
            .Set("DISPLAY", display.Name())
            .Set("SDL_VIDEODRIVER", "x11")
            .Set("SDL_AUDIODRIVER", "dummy");
        windowed_program::PassOverTheDbusLeak(game);
        pid_ = game.Start();
    }
    ~Game() {
        if (pid_ > 0) testing_support::EndChild(pid_);
    }

    // Waits until the program's window is on the screen and, under a window manager, in its frame.
    bool WaitForWindow(bool framed) {
        return Eventually([&] {
            std::istringstream ids(display_.Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)}));
            if (!(ids >> window_)) return false;
            return !framed || (Reparented() && FrameSides().has_value());
        });
    }

    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    std::optional<Sides> FrameSides() const {
        std::string text = OnWindow({"xprop", "-id"}, {"_NET_FRAME_EXTENTS"});
        const size_t at = text.find(" = ");
        if (at == std::string::npos) return std::nullopt;
        std::replace(text.begin(), text.end(), ',', ' ');
        std::istringstream values(text.substr(at + 3));
        Sides s;
        if (!(values >> s.left >> s.right >> s.top >> s.bottom)) return std::nullopt;
        return s;
    }

    // The client area on the desktop.
    std::optional<Box> ClientArea() const {
        const std::string info = OnWindow({"xwininfo", "-id"});
        const auto x = NumberAfter(info, "Absolute upper-left X:");
        const auto y = NumberAfter(info, "Absolute upper-left Y:");
        const auto w = NumberAfter(info, "Width:");
        const auto h = NumberAfter(info, "Height:");
        if (!x || !y || !w || !h) return std::nullopt;
        return Box{*x, *y, *w, *h};
    }

    // Waits until the client area is `expected` (SDL and the window manager may take a few moves to
    // get there); the area as it then is.
    std::optional<Box> ClientAreaOnceItIs(const Box& expected) const {
        Eventually([&] { return ClientArea() == expected; });
        return ClientArea();
    }

    // What a player does: move the window by its frame, right-click into the part of the client area
    // that is on the desktop, close it with Escape.
    void MoveFrameTo(int x, int y) const {
        OnWindow({"xdotool", "windowmove"}, {std::to_string(x), std::to_string(y)});
    }
    void RightClick() const {
        const std::optional<Box> c = ClientArea();
        ASSERT_TRUE(c.has_value());
        const int x = (std::max(c->x, 0) + std::min(c->x + c->width, kDesktopWidth)) / 2;
        const int y = (std::max(c->y, 0) + std::min(c->y + c->height, kDesktopHeight)) / 2;
        display_.Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"});
    }
    void PressEscape() const { OnWindow({"xdotool", "windowfocus", "--sync"}, {"key", "Escape"}); }

    // The exit status once the program has ended; -1 when it does not end.
    int ExitCode() {
        int status = 0;
        bool ended = Eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // A tool run on the program's window: `tool` ends with the option that names the window, `rest`
    // follows the window's id.
    std::string OnWindow(std::vector<std::string> tool, const std::vector<std::string>& rest = {}) const {
        tool.push_back(window_);
        tool.insert(tool.end(), rest.begin(), rest.end());
        return display_.Run(tool);
    }

    // The window manager has put the window into its frame window.
    bool Reparented() const {
        const std::string tree = OnWindow({"xwininfo", "-children", "-id"});
        const size_t at = tree.find("Parent window id:");
        return at != std::string::npos && tree.substr(at, tree.find('\n', at) - at).find("(the root window)") == std::string::npos;
    }

    const VirtualDisplay& display_;
    pid_t pid_ = -1;
    std::string window_;
};

// The whole window, frame included, lies on the desktop.
bool OnDesktop(const std::optional<Box>& client, const Sides& f) {
    return client && client->x - f.left >= 0 && client->y - f.top >= 0 &&
           client->x + client->width + f.right <= kDesktopWidth && client->y + client->height + f.bottom <= kDesktopHeight;
}

// user_data\Window.dat as the Windows program writes it: the data version, the field count, the
// frame's corner, the client size, not maximised, no strings.
std::vector<uint8_t> WindowRecord(int x, int y, int width, int height) {
    std::vector<uint8_t> bytes;
    for (int32_t v : {static_cast<int32_t>(DATA_VERSION), 5, x, y, width, height, 0, 0})
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
}

struct PlacementCase {
    const char* name;
    bool windowManager;
    // The first start's scale: 2 x 640 x 480 fills the 1280 x 960 desktop, and a title bar does not fit.
    int firstScale;
    // The third start: a right click on a 1x window whose frame's corner is at 200, 150 goes to 2x when
    // that fits: x = 200 + 640 / 2 - 640 is below 0 and 150 + 960 reaches the bottom, so the window
    // goes to 0, 0; otherwise the cycle comes back to 1x where the window was.
    int thirdScale;
    int thirdX, thirdY;
};

const PlacementCase kCases[] = {
    {"WithWindowManager", true, 1, 1, 200, 150},
    {"WithoutWindowManager", false, 2, 2, 0, 0},
};

// The real program in the test's folder, on a virtual display of the test's own.
class RealProgramTest : public DefaultProjectTest {
protected:
    void SetUp() override {
        if (!VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        for (const char* tool : {"openbox", "xdotool", "xwininfo", "xprop"})
            ASSERT_FALSE(testing_support::FoundOnPath(tool).empty()) << tool << " is missing: scripts/bootstrap installs it";
        DefaultProjectTest::SetUp();
        fs::copy_file(RUN_SETTINGS_FILE, "System.ini", fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << testing_support::ReadText("game-stderr.txt");
        DefaultProjectTest::TearDown();
    }
};

class WindowPlacementTest : public RealProgramTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WindowPlacementTest, TheWindowComesBackWhereItWasLeftAndScaleChangesKeepItOnTheDesktop) {
    const PlacementCase& c = GetParam();
    VirtualDisplay display(kDesktopWidth, kDesktopHeight, {"-noreset"});
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    if (c.windowManager) {
        ASSERT_TRUE(display.StartWindowManager()) << "openbox did not take the screen";
    }

    // Start 1, without Window.dat: the largest whole scale that fits with the frame, centred.
    Sides f;
    int leftX = 0, leftY = 0;
    {
        Game game(display);
        ASSERT_TRUE(game.WaitForWindow(c.windowManager));
        if (c.windowManager) f = game.FrameSides().value();
        const int frameW = f.left + f.right;
        const int frameH = f.top + f.bottom;
        const int n = c.firstScale;
        const Box first{(kDesktopWidth - 640 * n - frameW) / 2 + f.left, (kDesktopHeight - 480 * n - frameH) / 2 + f.top,
                        640 * n, 480 * n};
        EXPECT_EQ(game.ClientAreaOnceItIs(first), first);
        EXPECT_TRUE(OnDesktop(game.ClientArea(), f));

        // Moved partly off the desktop, a right click (to 1x in both cases) brings the whole window,
        // frame included, back onto it, against the bottom right corner.
        game.MoveFrameTo(900, 700);
        ASSERT_EQ(game.ClientAreaOnceItIs({900 + f.left, 700 + f.top, 640 * n, 480 * n}),
                  (Box{900 + f.left, 700 + f.top, 640 * n, 480 * n}));
        game.RightClick();
        leftX = kDesktopWidth - 640 - frameW;
        leftY = kDesktopHeight - 480 - frameH;
        const Box clamped{leftX + f.left, leftY + f.top, 640, 480};
        EXPECT_EQ(game.ClientAreaOnceItIs(clamped), clamped);
        EXPECT_TRUE(OnDesktop(game.ClientArea(), f));
        game.PressEscape();
        EXPECT_EQ(game.ExitCode(), 0);
    }
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), WindowRecord(leftX, leftY, 640, 480));

    // Start 2: where it was left, to the pixel; then the player moves it.
    {
        Game game(display);
        ASSERT_TRUE(game.WaitForWindow(c.windowManager));
        const Box back{leftX + f.left, leftY + f.top, 640, 480};
        EXPECT_EQ(game.ClientAreaOnceItIs(back), back);
        game.MoveFrameTo(200, 150);
        ASSERT_EQ(game.ClientAreaOnceItIs({200 + f.left, 150 + f.top, 640, 480}),
                  (Box{200 + f.left, 150 + f.top, 640, 480}));
        game.PressEscape();
        EXPECT_EQ(game.ExitCode(), 0);
    }
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), WindowRecord(200, 150, 640, 480));

    // Start 3: where it was moved; a right click, and the place the scale change gave is stored.
    {
        Game game(display);
        ASSERT_TRUE(game.WaitForWindow(c.windowManager));
        const Box moved{200 + f.left, 150 + f.top, 640, 480};
        EXPECT_EQ(game.ClientAreaOnceItIs(moved), moved);
        game.RightClick();
        const int s = c.thirdScale;
        const Box third{c.thirdX + f.left, c.thirdY + f.top, 640 * s, 480 * s};
        EXPECT_EQ(game.ClientAreaOnceItIs(third), third);
        EXPECT_TRUE(OnDesktop(game.ClientArea(), f));
        game.PressEscape();
        EXPECT_EQ(game.ExitCode(), 0);
    }
    EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"),
              WindowRecord(c.thirdX, c.thirdY, 640 * c.thirdScale, 480 * c.thirdScale));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowPlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A place stored on a display that is gone (a second monitor, a larger desktop) or moved off the
// desktop by hand: the next start on a 1920 x 1080 desktop puts the whole window, frame included, on the
// desktop, against the edge it went past, and keeps the stored size; the close stores that place.
struct FarPlace {
    int x, y, width, height;
    // Where the frame's corner comes to lie, with the frame's width and height (left + right, top +
    // bottom) added to the client size: against the far edge, 1920 - width - frame or 1080 - height -
    // frame, when the window would reach past it; 0 for a corner above or left of the desktop.
    bool farRight, farBottom;
};

const FarPlace kFarPlaces[] = {
    {5000, 5000, 1280, 960, true, true},  // the place a second monitor leaves
    {1700, 900, 640, 480, true, true},    // the corner on the desktop, most of the window off it
    {-300, 5000, 640, 480, false, true},
};

class FarPlacementTest : public RealProgramTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FarPlacementTest, AStoredPlaceOffTheDesktopOpensTheWholeWindowOnIt) {
    constexpr int kWide = 1920, kHigh = 1080;
    VirtualDisplay display(kWide, kHigh, {"-noreset"});
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    if (GetParam().windowManager) {
        ASSERT_TRUE(display.StartWindowManager()) << "openbox did not take the screen";
    }
    for (const FarPlace& p : kFarPlaces) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.width << "x" << p.height);
        fs::create_directories("user_data");
        testing_support::WriteBytes("user_data/Window.dat", WindowRecord(p.x, p.y, p.width, p.height));
        int frameX = 0, frameY = 0;
        {
            Game game(display);
            ASSERT_TRUE(game.WaitForWindow(GetParam().windowManager));
            Sides f;
            if (GetParam().windowManager) f = game.FrameSides().value();
            frameX = p.farRight ? kWide - p.width - f.left - f.right : 0;
            frameY = p.farBottom ? kHigh - p.height - f.top - f.bottom : 0;
            const Box expected{frameX + f.left, frameY + f.top, p.width, p.height};
            EXPECT_EQ(game.ClientAreaOnceItIs(expected), expected);
            game.PressEscape();
            EXPECT_EQ(game.ExitCode(), 0);
        }
        EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"), WindowRecord(frameX, frameY, p.width, p.height));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FarPlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A desktop whose panel along the top and dock along the left keep strips for themselves, 100 and 700
// pixels across on a 1920 x 1080 screen: the work area is what lies between them, x 700 to 1920 and
// y 100 to 1080. With a window manager the test's own dock windows reserve the strips and the window
// manager announces the work area; without one, the test announces it on the root window as such a
// desktop does. Each start opens the whole window, frame included, on the work area, and the close
// stores the frame's corner and the client size, as the Windows program writes them.
constexpr int kPanelHigh = 100;
constexpr int kDockWide = 700;
constexpr int kScreenWide = 1920, kScreenHigh = 1080;

struct WorkAreaStart {
    const char* name;
    int windowMode;
    bool stored;  // Window.dat holds the place below
    int x, y, width, height;
    // Where the frame's corner comes to lie: against the work area's top-left corner; against its far
    // edges; or centred on the screen and then moved right of the dock.
    enum Corner { WorkCorner, FarCorner, CentredRightOfTheDock } corner;
    // The client size: the stored one; 640 x 480; the whole work area less the frame.
    enum Size { StoredSize, OnceTheScale, TheWorkArea } size;
};

const WorkAreaStart kWorkAreaStarts[] = {
    // Twice the scale would be 1280 + the frame wide, more than the 1220 between the dock and the
    // screen's edge; (1920 - 640 - frame) / 2 lies left of 700.
    {"FirstStart", 1, false, 0, 0, 0, 0, WorkAreaStart::CentredRightOfTheDock, WorkAreaStart::OnceTheScale},
    {"UnderThePanelAndTheDock", 1, true, 0, 0, 640, 480, WorkAreaStart::WorkCorner, WorkAreaStart::StoredSize},
    {"FarOffAtTwiceTheScale", 1, true, 5000, 5000, 1280, 960, WorkAreaStart::CentredRightOfTheDock,
     WorkAreaStart::OnceTheScale},
    {"FarOffFreeSize", 2, true, 5000, 5000, 1000, 700, WorkAreaStart::FarCorner, WorkAreaStart::StoredSize},
    {"FreeSizeLargerThanTheWorkArea", 2, true, 0, 0, 5000, 5000, WorkAreaStart::WorkCorner, WorkAreaStart::TheWorkArea},
};

class WorkAreaPlacementTest : public RealProgramTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WorkAreaPlacementTest, EachStartOpensTheWholeWindowOnTheWorkArea) {
    const bool managed = GetParam().windowManager;
    VirtualDisplay display(kScreenWide, kScreenHigh, {"-noreset"});
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    if (managed) {
        ASSERT_NE(display.OpenDock(VirtualDisplay::Edge::Top, kPanelHigh), 0u);
        ASSERT_NE(display.OpenDock(VirtualDisplay::Edge::Left, kDockWide), 0u);
        ASSERT_TRUE(display.StartWindowManager()) << "openbox did not take the screen";
    } else {
        ASSERT_TRUE(display.AnnounceWorkArea(kDockWide, kPanelHigh, kScreenWide - kDockWide, kScreenHigh - kPanelHigh));
    }
    const Box work{kDockWide, kPanelHigh, kScreenWide - kDockWide, kScreenHigh - kPanelHigh};
    VirtualDisplay::Area announced;
    ASSERT_TRUE(Eventually([&] {
        announced = display.WorkArea();
        return announced.found && Box{announced.x, announced.y, announced.width, announced.height} == work;
    })) << "the work area announced is " << Box{announced.x, announced.y, announced.width, announced.height};

    for (const WorkAreaStart& c : kWorkAreaStarts) {
        SCOPED_TRACE(c.name);
        testing_support::WriteText("System.ini", "Direct3D=1\nWindowMode=" + std::to_string(c.windowMode) +
                                                     "\nD3D_FontCache=1\nShowFps=0\nExit\n");
        fs::create_directories("user_data");
        fs::remove("user_data/Window.dat");
        if (c.stored) testing_support::WriteBytes("user_data/Window.dat", WindowRecord(c.x, c.y, c.width, c.height));
        Box corner;  // the frame's corner, and the client size
        {
            Game game(display);
            ASSERT_TRUE(game.WaitForWindow(managed));
            Sides f;
            if (managed) f = game.FrameSides().value();
            const int frameW = f.left + f.right, frameH = f.top + f.bottom;
            switch (c.size) {
                case WorkAreaStart::StoredSize: corner.width = c.width, corner.height = c.height; break;
                case WorkAreaStart::OnceTheScale: corner.width = 640, corner.height = 480; break;
                case WorkAreaStart::TheWorkArea: corner.width = work.width - frameW, corner.height = work.height - frameH; break;
            }
            switch (c.corner) {
                case WorkAreaStart::WorkCorner: corner.x = work.x, corner.y = work.y; break;
                case WorkAreaStart::FarCorner:
                    corner.x = kScreenWide - corner.width - frameW, corner.y = kScreenHigh - corner.height - frameH;
                    break;
                case WorkAreaStart::CentredRightOfTheDock:
                    corner.x = kDockWide, corner.y = (kScreenHigh - corner.height - frameH) / 2;
                    break;
            }
            const Box client{corner.x + f.left, corner.y + f.top, corner.width, corner.height};
            EXPECT_EQ(game.ClientAreaOnceItIs(client), client);
            const std::optional<Box> shown = game.ClientArea();
            ASSERT_TRUE(shown.has_value());
            EXPECT_GE(shown->x - f.left, work.x);
            EXPECT_GE(shown->y - f.top, work.y);
            EXPECT_LE(shown->x + shown->width + f.right, work.x + work.width);
            EXPECT_LE(shown->y + shown->height + f.bottom, work.y + work.height);
            game.PressEscape();
            EXPECT_EQ(game.ExitCode(), 0);
        }
        EXPECT_EQ(testing_support::ReadBytes("user_data/Window.dat"),
                  WindowRecord(corner.x, corner.y, corner.width, corner.height));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, WorkAreaPlacementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FullScreenCase {
    const char* name;
    bool windowManager;
    int direct3D;
    int desktopHeight;
    // Where the picture lies on the 1280-pixel-wide desktop: scaled by 2, which fits 1280 x 960 exactly;
    // on a 1280 x 1024 desktop (960 + 2 x 32) the rows above and below stay black.
    int pictureTop;
};

const FullScreenCase kFullScreenCases[] = {
    {"Direct3DWithWindowManager", true, 1, 960, 0},
    {"Direct3DWithoutWindowManager", false, 1, 960, 0},
    {"DirectDrawWithWindowManager", true, 0, 1024, 32},
    {"DirectDrawWithoutWindowManager", false, 0, 1024, 32},
};

class FullScreenTest : public RealProgramTest, public ::testing::WithParamInterface<FullScreenCase> {};

// The title menu as the program draws it once its fade-in is over: the program itself, headless, in
// the test's folder with its settings.
platform::Frame TitlePicture() {
    play_test::PlayRunner program;
    if (!program.StartAtTitle()) return {};
    const auto atMenu = [] {
        const cScene* title = gameMain.GetScene(SCENE_TITLE);
        return gameMain.m_nScene == SCENE_TITLE && title && title->m_nStep == cTitleScene::STEP_MENU;
    };
    if (!program.FramesUntil(atMenu, 600)) return {};
    program.Frames(30);
    return program.LastFrame();
}

// The first pixel of the screen that differs from the picture scaled by 2 with its top at `top`
// (black around it), as "x,y: screen ... picture ..."; empty when the screen shows exactly that.
std::string FirstDifference(const platform::Frame& screen, const platform::Frame& picture, int top) {
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const int py = (y - top) / 2;
            const bool inside = y >= top && py < picture.height && x / 2 < picture.width;
            const uint32_t want = inside ? picture.At(x / 2, py) : 0;
            if (screen.At(x, y) != want) {
                std::ostringstream out;
                out << x << "," << y << ": screen " << std::hex << screen.At(x, y) << ", expected " << want;
                return out.str();
            }
        }
    }
    return {};
}

TEST_P(FullScreenTest, TheWindowCoversTheDesktopAndShowsTheWholePictureScaled) {
    const FullScreenCase& c = GetParam();
    testing_support::WriteText("System.ini",
                               "Direct3D=" + std::to_string(c.direct3D) + "\nWindowMode=0\nShowFps=0\nExit\n");
    const platform::Frame picture = TitlePicture();
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);

    VirtualDisplay display(kDesktopWidth, c.desktopHeight, {"-noreset"});
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    if (c.windowManager) {
        ASSERT_TRUE(display.StartWindowManager()) << "openbox did not take the screen";
    }
    Game game(display);
    ASSERT_TRUE(game.WaitForWindow(false));
    const Box desktop{0, 0, kDesktopWidth, c.desktopHeight};
    EXPECT_EQ(game.ClientAreaOnceItIs(desktop), desktop);

    // The program draws the title after its fade-in; the screen shows it once the window is placed.
    std::string difference = "no screen";
    Eventually([&] {
        const platform::Frame screen = display.Screen();
        difference = screen.width == kDesktopWidth && screen.height == c.desktopHeight
                         ? FirstDifference(screen, picture, c.pictureTop)
                         : "no screen of the desktop's size";
        return difference.empty();
    });
    EXPECT_EQ(difference, "");

    game.PressEscape();
    EXPECT_EQ(game.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreenTest, ::testing::ValuesIn(kFullScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
