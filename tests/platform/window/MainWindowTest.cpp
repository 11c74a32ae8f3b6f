#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "WindowPixels.h"
#include "platform/input/Keyboard.h"
#include "platform/sdl/Headless.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/MainWindow.h"
#include "platform/window/Presenter.h"
#include "platform/x11/DisplayLoss.h"

using namespace platform;

namespace {

constexpr DWORD kMainStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr UINT WM_PLAYSE_LIKE = WM_USER + 5;

std::string Name(UINT msg) {
    static const std::pair<UINT, const char*> kNames[] = {
        {WM_CREATE, "WM_CREATE"},           {WM_DESTROY, "WM_DESTROY"},         {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},               {WM_PAINT, "WM_PAINT"},             {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},               {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},     {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},     {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
        {WM_PLAYSE_LIKE, "WM_USER+5"},      {WM_KEYUP, "WM_KEYUP"},             {WM_CHAR, "WM_CHAR"},
        {WM_IME_COMPOSITION, "WM_IME_COMPOSITION"},
    };
    for (const auto& [value, name] : kNames)
        if (value == msg) return name;
    return std::to_string(msg);
}

// "name wParam x,y" with the two signed halves of lParam.
std::string Describe(UINT msg, WPARAM wParam, LPARAM lParam) {
    return Name(msg) + " " + std::to_string(wParam) + " " + std::to_string(GET_X_LPARAM(lParam)) + "," +
           std::to_string(GET_Y_LPARAM(lParam));
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A main window whose procedure records what it is sent; Pump takes every waiting message the way
// the window thread's loop does and records what it takes (WM_QUIT included, never dispatched).
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        SetHeadlessDesktop({});
        ReleaseAllKeys();
    }
    void TearDown() override {
        if (IsMainWindow(hwnd_)) DestroyMainWindow(hwnd_);
        ResetWindowMessages();
        ReleaseAllKeys();
    }

    HWND Create(DWORD style = kMainStyle, RECT outer = {100, 100, 746, 605}) {
        hwnd_ = CreateMainWindow(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, style,
                                 [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                                     sent_.push_back(Describe(msg, wParam, lParam));
                                     return msg == WM_CREATE ? createResult_ : 0;
                                 });
        return hwnd_;
    }

    std::vector<std::string> Pump() {
        std::vector<std::string> taken;
        WindowMessage m;
        while (PeekMainMessage(m)) {
            taken.push_back((m.hwnd == hwnd_ ? "" : "(thread) ") + Describe(m.msg, m.wParam, m.lParam));
            if (m.msg != WM_QUIT) DispatchMainMessage(m);
        }
        return taken;
    }

    std::vector<std::string> TakeSent() { return std::exchange(sent_, {}); }

    HWND hwnd_ = nullptr;
    LRESULT createResult_ = 0;
    std::vector<std::string> sent_;
};

TEST_F(MainWindowTest, CreationAndDestructionTellTheProcedure) {
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"WM_CREATE 0 0,0"});
    EXPECT_TRUE(IsMainWindow(hwnd_));
    EXPECT_EQ(CreateMainWindow(0, 0, 10, 10, 0, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }), nullptr)
        << "one main window at a time";

    DestroyMainWindow(hwnd_);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"WM_DESTROY 0 0,0"});
    EXPECT_FALSE(IsMainWindow(hwnd_));
    RECT r;
    EXPECT_FALSE(GetWindowRect(hwnd_, r));
    EXPECT_FALSE(MoveWindow(hwnd_, 0, 0, 10, 10));
}

TEST_F(MainWindowTest, AProcedureThatRefusesCreationLeavesNoWindow) {
    createResult_ = -1;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"WM_CREATE 0 0,0", "WM_DESTROY 0 0,0"}));
    createResult_ = 0;
    EXPECT_NE(Create(), nullptr) << "the refused window does not block the next one";
}

TEST_F(MainWindowTest, TheHeadlessFrameFollowsTheStyleWithClassicMetrics) {
    struct Case {
        DWORD style;
        const char* client;  // ScreenToClient of the outer corner (100, 100) gives minus its offset
        const char* clientRect;
    };
    // Outer 646 x 505 at (100, 100).
    const Case cases[] = {
        {kMainStyle, "-3,-22", "0,0,640,480"},
        {kMainStyle | WS_THICKFRAME, "-4,-23", "0,0,638,478"},
        {WS_POPUP, "0,0", "0,0,646,505"},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, "0,0", "0,0,629,488"},
        {WS_POPUP | WS_DLGFRAME, "-3,-22", "0,0,640,480"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Create(c.style), nullptr);
        RECT client, outer;
        ASSERT_TRUE(GetClientRect(hwnd_, client));
        ASSERT_TRUE(GetWindowRect(hwnd_, outer));
        POINT p = ScreenToClient(hwnd_, POINT{100, 100});
        EXPECT_EQ(std::to_string(p.x) + "," + std::to_string(p.y), c.client) << std::hex << c.style;
        EXPECT_EQ(RectText(client), c.clientRect) << std::hex << c.style;
        EXPECT_EQ(RectText(outer), "100,100,746,605");
        EXPECT_EQ(GetWindowStyle(hwnd_), c.style);
        DestroyMainWindow(hwnd_);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1040 - 19);
}

TEST_F(MainWindowTest, MoveWindowTellsTheNewClientPlaceAndSizeBeforeReturning) {
    ASSERT_NE(Create(), nullptr);
    TakeSent();
    // Twice the picture: the client area 1280 x 960 inside the caption and the dialog frame.
    ASSERT_TRUE(MoveWindow(hwnd_, 10, 20, 1286, 985));
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"WM_MOVE 0 13,42", "WM_SIZE 0 1280,960"}));
    RECT r;
    GetWindowRect(hwnd_, r);
    EXPECT_EQ(RectText(r), "10,20,1296,1005");
    GetClientRect(hwnd_, r);
    EXPECT_EQ(RectText(r), "0,0,1280,960");

    MoveWindow(hwnd_, -50, 20, 1286, 985);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"WM_MOVE 0 -47,42"}) << "only what changed";
    MoveWindow(hwnd_, -50, 20, 1286, 985);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Pump().empty()) << "nothing is left queued";
}

TEST_F(MainWindowTest, UserEventsComeInOrderBeforePostedMessages) {
    ASSERT_NE(Create(), nullptr);
    SetHeadlessDesktop({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {300, 200}});
    TakeSent();
    PostWindowMessage(hwnd_, WM_PLAYSE_LIKE, 4, 0);
    InjectWindowEvent(InjectedEvent::FocusGained);
    InjectWindowEvent(InjectedEvent::FocusGained);
    InjectWindowEvent(InjectedEvent::RightClick);
    InjectKeyDown(VK_ESCAPE);
    InjectWindowEvent(InjectedEvent::Close);
    PostQuitMessage(3);
    InjectWindowEvent(InjectedEvent::FocusLost);
    const std::vector<std::string> expected = {
        "WM_ACTIVATEAPP 1 0,0",
        // The cursor at (300, 200) is (197, 78) in the client area that starts at (103, 122).
        "WM_RBUTTONDOWN 2 197,78",
        "WM_RBUTTONUP 0 197,78",
        "WM_KEYDOWN 27 1,0",
        "WM_CLOSE 0 0,0",
        "WM_ACTIVATEAPP 0 0,0",
        "WM_USER+5 4 0,0",
        "(thread) WM_QUIT 3 0,0",
    };
    EXPECT_EQ(Pump(), expected);
    std::vector<std::string> dispatched(expected.begin(), expected.end() - 1);
    EXPECT_EQ(TakeSent(), dispatched) << "WM_QUIT is nobody's to dispatch";
}

TEST_F(MainWindowTest, LosingTheFocusReleasesTheKeys) {
    ASSERT_NE(Create(), nullptr);
    SetKeyDown('Z', true);
    InjectWindowEvent(InjectedEvent::FocusLost);
    Pump();
    EXPECT_FALSE(TakeKeyboardSnapshot().IsDown('Z'));
}

TEST_F(MainWindowTest, MinimiseMaximiseAndRestore) {
    ASSERT_NE(Create(), nullptr);
    TakeSent();
    struct Step {
        InjectedEvent event;
        std::vector<std::string> messages;
        bool iconic, zoomed;
        const char* window;
        const char* client;
    };
    const Step steps[] = {
        {InjectedEvent::Minimize, {"WM_SIZE 1 0,0"}, true, false, "100,100,746,605", "0,0,0,0"},
        {InjectedEvent::Restore, {"WM_SIZE 0 640,480"}, false, false, "100,100,746,605", "0,0,640,480"},
        // The client area fills the work area; caption and frame lie outside it.
        {InjectedEvent::Maximize, {"WM_MOVE 0 0,0", "WM_SIZE 2 1920,1040"}, false, true, "-3,-22,1923,1043",
         "0,0,1920,1040"},
        {InjectedEvent::Minimize, {"WM_SIZE 1 0,0"}, true, true, "-3,-22,1923,1043", "0,0,0,0"},
        {InjectedEvent::Restore, {"WM_SIZE 2 1920,1040"}, false, true, "-3,-22,1923,1043", "0,0,1920,1040"},
        {InjectedEvent::Restore, {"WM_MOVE 0 103,122", "WM_SIZE 0 640,480"}, false, false, "100,100,746,605",
         "0,0,640,480"},
    };
    for (const Step& s : steps) {
        InjectWindowEvent(s.event);
        EXPECT_EQ(Pump(), s.messages);
        TakeSent();
        EXPECT_EQ(IsIconic(hwnd_), s.iconic);
        EXPECT_EQ(IsZoomed(hwnd_), s.zoomed);
        RECT r;
        GetWindowRect(hwnd_, r);
        EXPECT_EQ(RectText(r), s.window);
        GetClientRect(hwnd_, r);
        EXPECT_EQ(RectText(r), s.client);
    }
}

TEST_F(MainWindowTest, ShowingTheWindowMakesTheProgramActive) {
    ASSERT_NE(Create(), nullptr);
    TakeSent();
    ShowMainWindow(hwnd_, SW_SHOWNORMAL);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"WM_ACTIVATEAPP 1 0,0"});
    ShowMainWindow(hwnd_, SW_SHOW);
    EXPECT_TRUE(TakeSent().empty());
    ShowMainWindow(hwnd_, SW_MINIMIZE);
    EXPECT_EQ(TakeSent(), std::vector<std::string>{"WM_SIZE 1 0,0"});
    EXPECT_TRUE(IsIconic(hwnd_));
    EXPECT_TRUE(Pump().empty());
}

TEST_F(MainWindowTest, TitleDesktopAndCursor) {
    ASSERT_NE(Create(), nullptr);
    SetWindowTitle(hwnd_, "テスト");
    EXPECT_EQ(GetWindowTitle(hwnd_), "テスト");
    SetHeadlessDesktop({{0, 0, 1280, 1024}, {0, 24, 1280, 1024}, {5, 6}});
    EXPECT_EQ(RectText(GetDesktopRect()), "0,0,1280,1024");
    EXPECT_EQ(RectText(GetWorkArea()), "0,24,1280,1024");
    POINT p;
    ASSERT_TRUE(GetCursorPos(p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    TakeSent();
    EXPECT_EQ(DispatchMainMessage({nullptr, WM_CLOSE, 0, 0}), 0);
    EXPECT_TRUE(TakeSent().empty()) << "a message for no window reaches no procedure";
}

// ---- The SDL window under SDL's offscreen driver --------------------------------------------------

// The offscreen driver loads the system's EGL library, which leaks inside itself when it is unloaded;
// the sanitizer build uses the dummy driver, which shows the same software-rendered window.
SDL_Event WindowKeyEvent(Uint32 type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event TextEvent(Uint32 type, const char8_t* utf8, int start = 0) {
    SDL_Event e{};
    e.type = type;
    char* text = type == SDL_TEXTINPUT ? e.text.text : e.edit.text;
    std::strncpy(text, reinterpret_cast<const char*>(utf8), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    if (type == SDL_TEXTEDITING) e.edit.start = start;
    return e;
}

// Typed text comes one Shift-JIS character a message (a double-byte one as lead << 8 | trail); the
// input method's composition is kept in Shift-JIS with its cursor in bytes until the text is
// committed; key releases come too, and the left and right Ctrl keys are plain Ctrl.
TEST_F(MainWindowTest, KeysTextAndTheCompositionBecomeMessages) {
    ASSERT_NE(Create(), nullptr);
    Pump();
    TakeSent();
    InjectSdlEvent(WindowKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
    InjectSdlEvent(WindowKeyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL));
    InjectSdlEvent(TextEvent(SDL_TEXTEDITING, u8"かな", 1));
    EXPECT_EQ(Pump(), (std::vector<std::string>{"WM_KEYDOWN 17 1,0", "WM_KEYUP 17 1,-16384",
                                                "WM_IME_COMPOSITION 0 0,0"}));
    EXPECT_EQ(GetCompositionString(), "かな");
    EXPECT_EQ(GetCompositionCursor(), 2);
    InjectSdlEvent(TextEvent(SDL_TEXTINPUT, u8"aあ"));
    // あ is 0x82 0xA0 in Shift-JIS.
    EXPECT_EQ(Pump(), (std::vector<std::string>{"WM_CHAR 97 1,0", "WM_CHAR " + std::to_string(0x82A0) + " 1,0"}));
    EXPECT_EQ(GetCompositionString(), "") << "committing ends the composition";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kVideoDriver = "dummy";
#else
constexpr const char* kVideoDriver = "offscreen";
#endif

// The SDL window the main window made: the only one with this title.
SDL_Window* FindSdlWindow(const char* utf8Title) {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && std::string(SDL_GetWindowTitle(w)) == utf8Title) return w;
    }
    return nullptr;
}

TEST_F(MainWindowTest, TheSdlWindowMovesShowsFramesAndTurnsEventsIntoMessages) {
    setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SetHeadless(false);
    ASSERT_NE(Create(kMainStyle, {50, 60, 690, 540}), nullptr) << SDL_GetError();
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0) << "the window manager draws the frame";
    EXPECT_EQ(&CurrentDisplayHost() == &HeadlessDisplay(), false);
    SetWindowTitle(hwnd_, "ゲーム");
    SDL_Window* window = FindSdlWindow("\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    ASSERT_NE(window, nullptr) << "the title reaches SDL in UTF-8";
    EXPECT_EQ(GetWindowTitle(hwnd_), "ゲーム");

    ShowMainWindow(hwnd_, SW_SHOWNORMAL);
    ASSERT_TRUE(MoveWindow(hwnd_, 10, 20, 1280, 960));
    RECT r;
    GetClientRect(hwnd_, r);
    EXPECT_EQ(RectText(r), "0,0,1280,960");
    GetWindowRect(hwnd_, r);
    EXPECT_EQ(RectText(r), "10,20,1290,980");
    EXPECT_EQ(RectText(CurrentDisplayHost().ClientRectOnScreen(hwnd_)), "10,20,1290,980");
    EXPECT_EQ(CurrentDisplayHost().DesktopBitsPerPixel(), 32);
    EXPECT_EQ(TakeSent(), (std::vector<std::string>{"WM_CREATE 0 0,0", "WM_ACTIVATEAPP 1 0,0",
                                                    "WM_MOVE 0 10,20", "WM_SIZE 0 1280,960"}));
    Pump();
    for (const std::string& m : TakeSent()) EXPECT_EQ(m.rfind("WM_PAINT", 0), 0u) << "SDL's echo of the move: " << m;

    // A frame presented by the drawing thread is in the window, twice as large, after the next pump;
    // one the window thread presents itself (during start-up) at once.
    auto presentPattern = [](uint32_t salt) {
        std::vector<uint32_t> pixels(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)) ^ salt;
        GetPresenter().PresentFrame(pixels.data(), 640, 480, 640);
    };
    auto wrongPixels = [window] {
        Frame drawn = GetPresenter().LastFrame();
        const testing_support::WindowPicture shown = testing_support::ShownPicture(window);
        if (shown.width != 1280 || shown.height != 960) return -1;
        int wrong = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x) wrong += shown.At(x, y) != drawn.At(x / 2, y / 2);
        return wrong;
    };
    GetPresenter().Reset();
    std::thread drawing([&] { presentPattern(0x33); });
    drawing.join();
    Pump();
    EXPECT_EQ(wrongPixels(), 0);
    presentPattern(0x0C00C0);
    EXPECT_EQ(wrongPixels(), 0) << "shown without a pump";
    TakeSent();

    // What the user does, as SDL reports it.
    Uint32 id = SDL_GetWindowID(window);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = 300;
    e.button.y = 7;
    SDL_PushEvent(&e);
    e.button.clicks = 2;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    PostWindowMessage(hwnd_, WM_PLAYSE_LIKE, 1, 0);
    EXPECT_EQ(Pump(), (std::vector<std::string>{"WM_KEYDOWN 27 1,0", "WM_RBUTTONDOWN 2 300,7",
                                                "WM_RBUTTONDBLCLK 2 300,7", "WM_CLOSE 0 0,0", "WM_USER+5 1 0,0"}));
    EXPECT_TRUE(TakeKeyboardSnapshot().IsDown(VK_ESCAPE));
    EXPECT_TRUE(TakeKeyboardSnapshot().IsDown(VK_RBUTTON));

    DestroyMainWindow(hwnd_);
    EXPECT_EQ(&CurrentDisplayHost(), &HeadlessDisplay());
    SetHeadless(true);
}

// A window with a sizing frame shows the picture over its whole client area at any size, stretched
// as the player dragged it, and the mouse finds the picture's pixel under it; a window without one
// keeps the whole factor that fits, centred.
TEST_F(MainWindowTest, ASizingFrameStretchesThePictureOverTheClientArea) {
    setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SetHeadless(false);
    struct Case {
        DWORD style;
        // Client (x, y) and the frame pixel it shows, twice.
        POINT client[2], frame[2];
    };
    const Case cases[] = {
        {kMainStyle | WS_THICKFRAME, {{0, 0}, {999, 699}}, {{0, 0}, {639, 479}}},
        {kMainStyle, {{180, 110}, {819, 589}}, {{0, 0}, {639, 479}}},
    };
    std::vector<uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = 0x800000u | static_cast<uint32_t>(x) << 10 | static_cast<uint32_t>(y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style & WS_THICKFRAME ? "sizing frame" : "fixed frame");
        ASSERT_NE(Create(c.style, {50, 60, 690, 540}), nullptr) << SDL_GetError();
        SetWindowTitle(hwnd_, "frame");
        SDL_Window* window = FindSdlWindow("frame");
        ASSERT_NE(window, nullptr);
        ShowMainWindow(hwnd_, SW_SHOWNORMAL);
        ASSERT_TRUE(MoveWindow(hwnd_, 10, 20, 1000, 700));
        Pump();
        GetPresenter().Reset();
        GetPresenter().PresentFrame(pixels.data(), 640, 480, 640);
        Pump();
        const testing_support::WindowPicture shown = testing_support::ShownPicture(window);
        ASSERT_EQ(shown.width, 1000);
        ASSERT_EQ(shown.height, 700);
        for (int i = 0; i < 2; ++i) {
            const POINT client = c.client[i], frame = c.frame[i];
            EXPECT_EQ(shown.At(client.x, client.y), pixels[frame.y * 640 + frame.x]) << client.x << "," << client.y;
            const POINT mapped = ClientToFrame(hwnd_, client);
            EXPECT_EQ(mapped.x, frame.x);
            EXPECT_EQ(mapped.y, frame.y);
        }
        int black = 0;
        for (uint32_t v : shown.pixels) black += v == 0;
        EXPECT_EQ(black, c.style & WS_THICKFRAME ? 0 : 1000 * 700 - 640 * 480);
        DestroyMainWindow(hwnd_);
        hwnd_ = nullptr;
    }
    SetHeadless(true);
}

// What the X watch notes from inside Xlib when the window is destroyed from outside becomes one
// WM_CLOSE, also for a window thread that waits for events; the window shows no frame any more; and
// the SDL objects of a window that is gone are left alone at the window's end.
TEST_F(MainWindowTest, ALossTheWindowSystemNotesBecomesOneCloseAndNoFrame) {
    setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SetHeadless(false);
    auto present = [](uint32_t colour) {
        std::thread drawing([colour] {
            std::vector<uint32_t> pixels(640 * 480, colour);
            GetPresenter().PresentFrame(pixels.data(), 640, 480, 640);
        });
        drawing.join();
    };
    ASSERT_NE(Create(), nullptr) << SDL_GetError();
    SetWindowTitle(hwnd_, "loss");
    SDL_Window* window = FindSdlWindow("loss");
    ASSERT_NE(window, nullptr);
    auto shown = [window] { return testing_support::ShownPicture(window).pixels; };
    present(0x102030);
    Pump();
    const std::vector<uint32_t> before = shown();
    ASSERT_EQ(before[before.size() / 2] & 0xFFFFFF, 0x102030u);
    TakeSent();
    EXPECT_FALSE(IsMainWindowLost(hwnd_));

    NoteDisplayLoss(DisplayLoss::Window);
    WaitMainMessage();  // returns: the loss is waiting
    present(0x405060);
    EXPECT_EQ(Pump(), std::vector<std::string>{"WM_CLOSE 0 0,0"});
    EXPECT_TRUE(IsMainWindowLost(hwnd_));
    EXPECT_EQ(shown(), before) << "no frame is shown in a window that is gone";
    NoteDisplayLoss(DisplayLoss::Window);
    EXPECT_TRUE(Pump().empty()) << "one close";

    DestroyMainWindow(hwnd_);
    EXPECT_EQ(FindSdlWindow("loss"), window) << "a window that is gone is not destroyed again";
    SDL_DestroyWindow(window);
    SetHeadless(true);
}

// A display lost while another thread spoke to it: the window thread, at its next look for events,
// speaks to it no more and waits there, as a thread that meets the loss once the end has begun does,
// while the close runs on a thread of its own; no frame reaches SDL meanwhile. Run in a process of
// its own, which the close ends.
std::atomic<pid_t> windowThread{0};
std::atomic<pid_t> waitingThread{0};
std::atomic<bool> windowThreadLooks{false};
std::atomic<bool> windowThreadCameBack{false};
std::atomic<bool> framePushed{false};

// The call of the kernel a thread of this process is blocked in ("running" while it runs).
std::string KernelCallOf(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string call;
    file >> call;
    return call;
}

int ReportTheWindowThread() {
    // The close has begun: a thread that meets the loss now waits for the end.
    std::thread([] {
        waitingThread = ::gettid();
        EndOnLostDisplay();
    }).detach();
    // Until the window thread comes back from its look for events, or is blocked where that thread is.
    const char* seen = "neither came back nor waits";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < deadline) {
        if (windowThreadCameBack) {
            seen = "came back";
            break;
        }
        const std::string waits = waitingThread ? KernelCallOf(waitingThread) : "";
        if (windowThreadLooks && !waits.empty() && waits != "running" && KernelCallOf(windowThread) == waits) {
            seen = "waits";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "the window thread %s, a frame %s\n", seen, framePushed ? "pushed" : "kept back");
    return 42;
}

TEST_F(MainWindowTest, AWindowThreadThatLearnsTheDisplayIsLostWaitsForTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SetHeadless(false);
            if (!Create()) std::_Exit(10);
            Pump();
            windowThread = ::gettid();
            SetDisplayLostEnd({ReportTheWindowThread, 5000, [] { return 43; }});
            std::thread([] {
                std::thread([] { EndOnLostDisplay(); }).detach();
                while (NotedDisplayLoss() != DisplayLoss::Display) std::this_thread::yield();
                // A frame presented after the loss: what it would push to SDL's queue is looked for.
                std::vector<uint32_t> pixels(640 * 480, 0x405060);
                GetPresenter().PresentFrame(pixels.data(), 640, 480, 640);
                SDL_Event e;
                framePushed = SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT) > 0;
            }).join();
            windowThreadLooks = true;
            Pump();
            windowThreadCameBack = true;
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(42), "the window thread waits, a frame kept back");
}

}  // namespace
