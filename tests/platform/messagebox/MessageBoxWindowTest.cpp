// The message box in a real window on an X server of the test's own. A game thread asks through the
// program's ShowMessageBox while the test's main thread is the window thread; the player (xdotool)
// finds the box by its caption and presses keys; a screenshot shows that the box's pixels on the screen
// are exactly its picture, before and after the focus moves; and what comes for the main window while
// the box is open (its close, the quit event) reaches the program after the box; and a box that waits
// for its answer asks the server only a few times a second.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"
#include "platform/input/Keyboard.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/messagebox/MessageBoxContent.h"
#include "platform/messagebox/MessageBoxPicture.h"
#include "platform/sdl/Headless.h"
#include "platform/text/TextCodec.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/MainWindow.h"
#include "platform/window/WindowMessages.h"
#include "platform/x11/DisplayLoss.h"

// After the program's headers: Xlib's macros (None, Bool) would break their names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

// SDL's video under X opens the session bus, whose library keeps a buffer to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using platform::MessageBoxLayout;
using platform::MessageBoxContent;

// What `xdotool getwindowgeometry --shell` says: X, Y, WIDTH, HEIGHT.
std::map<std::string, int> Geometry(const testing_support::VirtualDisplay& x, const std::string& window) {
    std::map<std::string, int> values;
    std::istringstream lines(x.Run({"xdotool", "getwindowgeometry", "--shell", window}));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.substr(0, eq) != "SCREEN" && line.substr(0, eq) != "WINDOW")
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return values;
}

// Waits (30 s at most) for the window whose name is `caption`; its id, or "". xdotool's own search by
// name reads the window's WM_NAME, whose text depends on the program's locale; a window manager shows
// the UTF-8 name (_NET_WM_NAME), which getwindowname reads.
std::string FindWindow(const testing_support::VirtualDisplay& x, const std::string& utf8Caption) {
    std::string found;
    testing_support::Eventually([&] {
        std::istringstream ids(x.Run({"xdotool", "search", "--name", "."}));
        std::string id;
        while (std::getline(ids, id))
            if (x.Run({"xdotool", "getwindowname", id}) == utf8Caption + "\n") found = id;
        return !found.empty();
    }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    return found;
}

// The region of the screen at (x, y), width x height pixels, 0x00RRGGBB.
std::optional<std::vector<uint32_t>> ScreenRegion(const testing_support::VirtualDisplay& display, int x, int y,
                                                  int width, int height) {
    const platform::Frame screen = display.Screen();
    if (x < 0 || y < 0 || x + width > screen.width || y + height > screen.height) return std::nullopt;
    std::vector<uint32_t> region;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) region.push_back(screen.At(x + col, y + row));
    return region;
}

class MessageBoxWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::VirtualDisplay::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<testing_support::VirtualDisplay>(1024, 768);
        ASSERT_FALSE(server_->Name().empty()) << "Xvfb did not start";
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
            if (const char* value = std::getenv(name)) savedEnvironment_[name] = value;
        setenv("DISPLAY", server_->Name().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL's video on this server, also when another test of the process started it elsewhere.
        videoWasRunning_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        testing_support::ResetProgramState();
        platform::SetHeadless(false);
        ASSERT_TRUE(platform::StartSdlVideo() && (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0))
            << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        platform::ServeWindowRequests([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        ready_ = true;
    }

    void TearDown() override {
        if (!ready_) return;
        if (platform::IsMainWindow(main_)) platform::DestroyMainWindow(main_);
        platform::ResetWindowMessages();
        while (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            if (savedEnvironment_.count(name))
                setenv(name, savedEnvironment_[name].c_str(), 1);
            else
                unsetenv(name);
        }
        if (videoWasRunning_) SDL_InitSubSystem(SDL_INIT_VIDEO);
        platform::SetHeadless(true);
    }

    // Asks the box on a game thread while this thread serves as the window thread and `player` acts on
    // a thread of its own; the box's answer.
    int AskWhile(const MessageBoxContent& content, UINT type, const std::function<void()>& player) {
        std::atomic<int> answer{0};
        std::thread game([&] { answer = platform::ShowMessageBox(main_, content.Text(), content.Caption(), type); });
        std::thread playing([&] {
            player();
            // A player who failed closes the box, as its close button would: the window thread is
            // inside the box until it is answered.
            if (::testing::Test::HasFailure()) {
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                for (e.window.windowID = 1; e.window.windowID < 64; ++e.window.windowID) SDL_PushEvent(&e);
            }
        });
        EXPECT_TRUE(testing_support::Eventually([&] { return answer.load() != 0; },
                                                [] { platform::ServeWaitingWindowRequests(); }))
            << "the box was not answered";
        playing.join();
        game.join();
        return answer;
    }

    // Waits until the screen shows exactly the box's picture with this look where the window lies.
    void ExpectOnScreen(const std::string& window, const MessageBoxContent& content, platform::MessageBoxLook look) {
        platform::font::GlyphFont& font = *platform::MessageBoxFont();
        const MessageBoxLayout layout = platform::LayOutMessageBox(content, font);
        const std::vector<uint32_t> drawn = platform::DrawMessageBox(content, layout, look, font);
        std::map<std::string, int> at;
        std::optional<std::vector<uint32_t>> shown;
        const bool same = testing_support::Eventually([&] {
            at = Geometry(*server_, window);
            shown = ScreenRegion(*server_, at["X"], at["Y"], layout.width, layout.height);
            return shown && *shown == drawn;
        }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
        EXPECT_TRUE(same) << "focus " << look.focus << " window " << window << " at " << at["X"] << "," << at["Y"]
                          << (shown ? "" : ", no screenshot");
        EXPECT_EQ(at["WIDTH"], layout.width);
        EXPECT_EQ(at["HEIGHT"], layout.height);
        where_ = {static_cast<LONG>(at["X"]), static_cast<LONG>(at["Y"])};
    }

    std::unique_ptr<testing_support::VirtualDisplay> server_;
    std::map<std::string, std::string> savedEnvironment_;
    bool videoWasRunning_ = false;
    bool ready_ = false;
    testing_support::TempFolder folder_;
    HWND main_ = nullptr;
    // What the main window's procedure was told: message and wParam.
    std::vector<std::pair<UINT, WPARAM>> toldMain_;
    POINT where_{};
};

// The second copy's question, before any main window: centred on the desktop (1024 x 768), drawn
// exactly as its picture, Right moves the focus to いいえ and Enter presses it.
TEST_F(MessageBoxWindowTest, TheBoxShowsItsPictureAndTheKeysAnswerIt) {
    const UINT type = MB_YESNO | MB_ICONQUESTION;
    const MessageBoxContent content(
        "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?", "二重起動",
        type, false);
    const int answer = AskWhile(content, type, [&] {
        const std::string window = FindWindow(*server_, "\xE4\xBA\x8C\xE9\x87\x8D\xE8\xB5\xB7\xE5\x8B\x95");  // 二重起動
        ASSERT_FALSE(window.empty()) << "no window has the caption";
        ExpectOnScreen(window, content, {0, -1});
        server_->Run({"xdotool", "key", "Right"});
        ExpectOnScreen(window, content, {1, -1});
        server_->Run({"xdotool", "key", "Return"});
    });
    EXPECT_EQ(answer, IDNO);
    const MessageBoxLayout layout = platform::LayOutMessageBox(content, *platform::MessageBoxFont());
    EXPECT_EQ(where_.x, (1024 - layout.width) / 2);
    EXPECT_EQ(where_.y, (768 - layout.height) / 2);
}

// With the main window shown, the box is centred on it; what SDL reports for the main window while
// the box is open (its close button, the quit event) waits, and the window thread takes it after the
// box: no close is lost, and none is put through SDL's queue (and its event watches) a second time.
// Escape answers the quit question with No. The keyboard comes back to the main window, which was
// never told that the program was left. The box is a dialog of the main window.
TEST_F(MessageBoxWindowTest, TheMainWindowsEventsWaitForTheBox) {
    using namespace platform;
    main_ = CreateMainWindow(100, 50, 640, 480, WS_POPUP | WS_CAPTION, [this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        toldMain_.emplace_back(msg, wParam);
        return 0;
    });
    ASSERT_NE(main_, nullptr) << SDL_GetError();
    SetWindowTitle(main_, "main");
    ShowMainWindow(main_, SW_SHOWNORMAL);
    WindowMessage m;
    while (PeekMainMessage(m)) DispatchMainMessage(m);
    SDL_Window* mainSdl = MainSdlWindow();
    ASSERT_NE(mainSdl, nullptr);
    const Uint32 mainId = SDL_GetWindowID(mainSdl);
    ASSERT_TRUE(testing_support::Eventually([&] {
        while (PeekMainMessage(m)) DispatchMainMessage(m);
        return (SDL_GetWindowFlags(mainSdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
    })) << "the main window has the keyboard";
    toldMain_.clear();
    // What SDL's event watches see of the close and the quit.
    static std::atomic<int> watchedCloses{0}, watchedQuits{0};
    watchedCloses = watchedQuits = 0;
    const auto watch = [](void* id, SDL_Event* e) {
        if (e->type == SDL_QUIT) ++watchedQuits;
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE &&
            e->window.windowID == *static_cast<Uint32*>(id))
            ++watchedCloses;
        return 0;
    };
    Uint32 watchedId = mainId;
    SDL_AddEventWatch(watch, &watchedId);

    const UINT type = MB_YESNO | MB_ICONQUESTION;
    const MessageBoxContent content("終了しますか？\n", "終了確認", type, false);
    const int answer = AskWhile(content, type, [&] {
        const std::string window = FindWindow(*server_, "\xE7\xB5\x82\xE4\xBA\x86\xE7\xA2\xBA\xE8\xAA\x8D");  // 終了確認
        ASSERT_FALSE(window.empty());
        // A dialog of the main window to a window manager, which keeps it above a full-screen picture.
        std::ostringstream mainX;
        mainX << "window id # 0x" << std::hex << std::stoul(FindWindow(*server_, "main"));
        const std::string hints = server_->Run({"xprop", "-id", window, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"});
        EXPECT_NE(hints.find(mainX.str() + "\n"), std::string::npos) << hints;
        EXPECT_NE(hints.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << hints;
        ExpectOnScreen(window, content, {0, -1});
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = mainId;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        // The box is still open, and the keys still reach it.
        ExpectOnScreen(window, content, {0, -1});
        server_->Run({"xdotool", "key", "Escape"});
    });
    EXPECT_EQ(answer, IDNO);
    const MessageBoxLayout layout = platform::LayOutMessageBox(content, *MessageBoxFont());
    EXPECT_EQ(where_.x, 100 + (640 - layout.width) / 2);
    EXPECT_EQ(where_.y, 50 + (480 - layout.height) / 2);

    std::vector<UINT> closes;
    ASSERT_TRUE(testing_support::Eventually([&] {
        while (PeekMainMessage(m)) {
            if (m.msg == WM_CLOSE) closes.push_back(m.msg);
            DispatchMainMessage(m);
        }
        return closes.size() == 2 && (SDL_GetWindowFlags(mainSdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
    })) << closes.size() << " closes reached the window thread";
    SDL_DelEventWatch(watch, &watchedId);
    EXPECT_EQ(watchedCloses.load(), 1);
    EXPECT_EQ(watchedQuits.load(), 1);
    // The program stayed the active one: its box had the focus, and the main window has it back.
    for (const auto& [msg, wParam] : toldMain_) EXPECT_FALSE(msg == WM_ACTIVATEAPP && wParam == 0) << "told it was left";
}

// A key of the keyboard as SDL reports it for a window.
SDL_Event KeyOfWindow(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint32 window) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
}

// The box is modal: what the main window's keyboard and mouse give while it is open is dropped, and
// no message of it reaches the window after the box (the key typed, its text, the click); a key held
// since before the box and let go meanwhile counts as let go, without a message either. What comes
// after the box reaches the window as ever.
TEST_F(MessageBoxWindowTest, TheMainWindowsInputWhileTheBoxIsOpenIsDropped) {
    using namespace platform;
    main_ = CreateMainWindow(100, 50, 640, 480, WS_POPUP | WS_CAPTION, [this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        toldMain_.emplace_back(msg, wParam);
        return 0;
    });
    ASSERT_NE(main_, nullptr) << SDL_GetError();
    ShowMainWindow(main_, SW_SHOWNORMAL);
    const Uint32 mainId = SDL_GetWindowID(MainSdlWindow());
    WindowMessage m;
    SDL_Event held = KeyOfWindow(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, mainId);
    SDL_PushEvent(&held);
    ASSERT_TRUE(testing_support::Eventually([&] {
        while (PeekMainMessage(m)) DispatchMainMessage(m);
        return IsKeyHeld('A');
    }));
    toldMain_.clear();
    const UINT type = MB_YESNO | MB_ICONQUESTION;
    const MessageBoxContent content("終了しますか？\n", "終了確認", type, false);
    const int answer = AskWhile(content, type, [&] {
        const std::string window = FindWindow(*server_, "\xE7\xB5\x82\xE4\xBA\x86\xE7\xA2\xBA\xE8\xAA\x8D");  // 終了確認
        ASSERT_FALSE(window.empty());
        ExpectOnScreen(window, content, {0, -1});
        std::vector<SDL_Event> input = {KeyOfWindow(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, mainId),
                                        KeyOfWindow(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, mainId),
                                        KeyOfWindow(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B, mainId)};
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = mainId;
        std::snprintf(text.text.text, sizeof text.text.text, "b");
        input.push_back(text);
        for (Uint32 button : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = button;
            click.button.windowID = mainId;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = button == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.x = 10;
            click.button.y = 10;
            input.push_back(click);
        }
        for (SDL_Event& e : input) SDL_PushEvent(&e);
        // The box is still open, and the keys still reach it.
        ExpectOnScreen(window, content, {0, -1});
        server_->Run({"xdotool", "key", "Escape"});
    });
    EXPECT_EQ(answer, IDNO);
    SDL_Event after = KeyOfWindow(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, mainId);
    SDL_PushEvent(&after);
    ASSERT_TRUE(testing_support::Eventually([&] {
        while (PeekMainMessage(m)) DispatchMainMessage(m);
        return IsKeyHeld('C');
    })) << "a key after the box did not reach the window";
    EXPECT_FALSE(IsKeyHeld('A')) << "the key let go while the box was open is still held";
    EXPECT_FALSE(IsKeyHeld('B'));
    EXPECT_FALSE(IsKeyHeld(VK_ESCAPE));
    EXPECT_FALSE(IsKeyHeld(VK_LBUTTON));
    // The release of the Escape that answered the box may come after it, as any key's release.
    std::vector<std::pair<UINT, WPARAM>> input;
    for (const auto& told : toldMain_)
        if (told.first >= WM_KEYDOWN && told.first <= WM_MOUSEWHEEL && told != std::make_pair(WM_KEYUP, WPARAM{VK_ESCAPE}))
            input.push_back(told);
    std::ostringstream told;
    for (const auto& [msg, wParam] : input) told << std::hex << " 0x" << msg << "(0x" << wParam << ")";
    EXPECT_EQ(input, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'C'}})) << "messages of input:" << told.str();
}

// How many requests the program's connection sent so far.
unsigned long RequestsSent(Display* display) {
    XLockDisplay(display);
    const unsigned long sent = NextRequest(display);
    XUnlockDisplay(display);
    return sent;
}

// A box waiting for its answer waits on the X connection and asks the server whether its window and
// the main window are still there only twice a second (two requests for each window): while nothing
// happens, the connection sends eight requests a second (not hundreds), and one look more at most
// where the time measured begins or ends; and the box still answers its keys at once.
TEST_F(MessageBoxWindowTest, AWaitingBoxAsksTheServerAFewTimesASecond) {
    using namespace platform;
    main_ = CreateMainWindow(100, 50, 640, 480, WS_POPUP | WS_CAPTION, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(main_, nullptr) << SDL_GetError();
    ShowMainWindow(main_, SW_SHOWNORMAL);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(MainSdlWindow(), &info));
    Display* display = info.info.x11.display;
    const UINT type = MB_YESNO | MB_ICONQUESTION;
    const MessageBoxContent content("終了しますか？\n", "終了確認", type, false);
    unsigned long requests = 0;
    double seconds = 0;
    const int answer = AskWhile(content, type, [&] {
        const std::string window = FindWindow(*server_, "\xE7\xB5\x82\xE4\xBA\x86\xE7\xA2\xBA\xE8\xAA\x8D");  // 終了確認
        ASSERT_FALSE(window.empty());
        ExpectOnScreen(window, content, {0, -1});
        // The box takes the keyboard once the server has said it is shown, and SDL takes a focus it
        // was given a moment later: what the box asks while it waits comes after that.
        ASSERT_TRUE(testing_support::Eventually([&] {
            return server_->Run({"xdotool", "getwindowfocus"}) == window + "\n";
        }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const unsigned long before = RequestsSent(display);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        requests = RequestsSent(display) - before;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        server_->Run({"xdotool", "key", "Escape"});
    });
    EXPECT_EQ(answer, IDNO);
    EXPECT_LE(requests, static_cast<unsigned long>(8 * seconds) + 4) << "requests in " << seconds << " s of waiting";
}

// After the display was noted gone, a box makes no window (its connection is dead): it gets the
// answer that changes nothing at once.
TEST_F(MessageBoxWindowTest, ABoxAskedForAfterTheDisplayWentAwayMakesNoWindow) {
    platform::NoteDisplayLoss(platform::DisplayLoss::Display);
    const int answer = platform::ShowMessageBox(nullptr, "終了しますか？\n", "終了確認", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(server_->FindWindowNamed("\xE7\xB5\x82\xE4\xBA\x86\xE7\xA2\xBA\xE8\xAA\x8D"), 0u)  // 終了確認
        << "a window was made";
}

// The X server going away while a box is open: the window thread, which meets the loss inside Xlib
// while the box waits, never comes back from it, so the box gives no answer at all and nothing more
// is asked of the display; the close set for a lost display runs on a thread of its own and its status
// ends the process. Run in a process of its own, which the loss ends.
std::atomic<bool> boxAnswered{false};
std::thread::id windowThreadOfTheBox;
// The child's own folder: its fixture is never destroyed, since the process ends in the close.
std::string folderOfTheChild;

int CloseWithoutTheDisplay() {
    std::error_code ec;
    std::filesystem::remove_all(folderOfTheChild, ec);
    std::fprintf(stderr, "closed on %s thread, the display %s, the box %s\n",
                 std::this_thread::get_id() == windowThreadOfTheBox ? "the window" : "another",
                 platform::NotedDisplayLoss() == platform::DisplayLoss::Display ? "lost" : "there",
                 boxAnswered ? "answered" : "unanswered");
    return 42;
}

TEST_F(MessageBoxWindowTest, ABoxWhoseDisplayGoesAwayIsNeverAnsweredAndTheCloseEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            using namespace platform;
            windowThreadOfTheBox = std::this_thread::get_id();
            folderOfTheChild = folder_.Path();
            SetDisplayLostEnd({CloseWithoutTheDisplay, 5000, [] { return 43; }});
            main_ = CreateMainWindow(100, 50, 640, 480, WS_POPUP | WS_CAPTION,
                                     [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
            ShowMainWindow(main_, SW_SHOWNORMAL);
            const UINT type = MB_YESNO | MB_ICONQUESTION;
            const MessageBoxContent content("終了しますか？\n", "終了確認", type, false);
            if (main_) AskWhile(content, type, [&] {
                const std::string window = FindWindow(*server_, "\xE7\xB5\x82\xE4\xBA\x86\xE7\xA2\xBA\xE8\xAA\x8D");  // 終了確認
                ASSERT_FALSE(window.empty());
                ExpectOnScreen(window, content, {0, -1});
                server_.reset();
            });
            boxAnswered = true;
            std::fprintf(stderr, "the box came back\n");
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(42), "closed on another thread, the display lost, the box unanswered");
}

}  // namespace
