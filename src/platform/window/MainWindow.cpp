#include "platform/window/MainWindow.h"

#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"
#include "platform/sdl/Headless.h"
#include "platform/text/Sjis.h"
#include "platform/text/TextCodec.h"
#include "platform/video/VideoStart.h"
#include "platform/window/FrameWindow.h"
#include "platform/window/Presenter.h"
#include "platform/window/SdlDisplayHost.h"
#include "platform/x11/X11Frame.h"
#include "platform/x11/X11Watch.h"

// The main window. Headless it is only this record; with SDL the record mirrors the SDL window.
struct PlatformWindow {
    // The thickness of each side of a frame.
    struct Sides {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Sides&) const = default;
    };

    platform::WindowProcedure procedure;
    DWORD style = 0;
    std::string title;  // Shift-JIS
    // Headless: the outer rectangle, and the one a maximised window goes back to.
    RECT outer{};
    RECT normal{};
    bool iconic = false;
    bool zoomed = false;
    bool active = false;
    // Shown by the program and not hidden since (also while minimised, as on Windows).
    bool visible = false;
    // What WM_MOVE and WM_SIZE last told the procedure: SDL reports the moves and resizes that the
    // program made itself once more, and those are not told twice.
    LPARAM toldOrigin = 0;
    WPARAM toldSizeKind = platform::SIZE_RESTORED;
    LPARAM toldSize = 0;
    // The frame the window's outer size was last told with (the window manager's, under SDL).
    Sides toldFrame;
    SDL_Window* sdl = nullptr;
    // SDL: the window has been put on the screen. Until then what SDL tells of its position depends on
    // SDL's version and on whether the window manager told its frame yet: the frame corner asked for
    // is kept here and given to SDL when the window is first shown.
    bool shown = false;
    POINT hiddenCorner{};
    platform::FrameWindow view;
    // The window system took the window away (NoteDisplayLoss), and its close was queued.
    bool lost = false;
};

namespace platform {

namespace {

// Windows sends what the program's own calls cause before the call returns; what the user does
// waits in the queue.
enum class Delivery { Send, Queue };

using Sides = PlatformWindow::Sides;

std::atomic<PlatformWindow*> currentWindow{nullptr};
// The messages made from window events, taken before the posted ones (window thread only).
std::deque<WindowMessage> events;
// SDL's events that a message box took out of SDL's queue while it was open and held back for the
// window thread, oldest first; taken ahead of SDL's queue. SDL's queue is not given them back: that
// would run its event watches on them once more, with new times. (A box runs on the window thread,
// unless none serves: then on the thread that asked.)
std::mutex heldBackMutex;
std::deque<SDL_Event> heldBack;

bool HeldBackWaiting() {
    std::lock_guard lock(heldBackMutex);
    return !heldBack.empty();
}

std::mutex headlessMutex;
HeadlessDesktop headlessDesktop;
HeadlessFrame headlessFrame;
std::deque<std::variant<InjectedEvent, int, SDL_Event>> injected;

// The input method's composition in progress (window thread only).
std::string composition;
int compositionCursor = 0;

SdlDisplayHost sdlHost;
std::atomic<bool> frameEventQueued{false};

// Two event types of our own: a frame is ready, and a display change asked for on another thread.
Uint32 FrameReadyEvent() {
    static const Uint32 first = SDL_RegisterEvents(2);
    return first;
}
Uint32 HostCommandEvent() { return FrameReadyEvent() + 1; }

std::thread::id windowThread;

// Runs on the drawing thread after each presented frame; one wake-up at a time is enough. The window
// thread draws itself during start-up, before it pumps any event: its frames are shown at once.
void NotifyFrameReady() {
    PlatformWindow* w = currentWindow.load();
    if (w && std::this_thread::get_id() == windowThread) {
        if (!w->lost) w->view.ShowNewestFrame(GetPresenter());
        return;
    }
    // Nobody shows frames on a display that is gone: the drawing thread only runs on to its quit.
    if (NotedDisplayLoss() == DisplayLoss::Display || frameEventQueued.exchange(true)) return;
    SDL_Event event{};
    event.type = FrameReadyEvent();
    if (SDL_PushEvent(&event) != 1) frameEventQueued = false;
}

bool Real() { return !IsHeadless(); }

// SDL's video stays up from its first use to the end of the process; without a display there is
// none, and no window.
bool VideoReady() {
    static const bool ready = [] {
        if (!StartVideo().started) return false;
        // Without joysticks the program still runs; their events simply never come.
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        return true;
    }();
    return ready;
}

PlatformWindow* FindWindowOf(HWND hwnd) {
    PlatformWindow* w = currentWindow.load();
    return w && hwnd == w ? w : nullptr;
}

int DisplayOf(const PlatformWindow* w) {
    int index = w && w->sdl ? SDL_GetWindowDisplayIndex(w->sdl) : 0;
    return index < 0 ? 0 : index;
}

RECT ToRect(const SDL_Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

HeadlessDesktop Desktop() {
    std::lock_guard lock(headlessMutex);
    return headlessDesktop;
}

// The non-client area, reckoned as the window code reckons it.
Sides FrameOf(DWORD style) {
    Sides s;
    if (style & WS_CAPTION) s.top += GetSystemMetrics(SM_CYCAPTION);
    int fx = 0, fy = 0;
    if (style & WS_THICKFRAME) {
        fx = GetSystemMetrics(SM_CXFRAME);
        fy = GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_DLGFRAME) {
        fx = GetSystemMetrics(SM_CXDLGFRAME);
        fy = GetSystemMetrics(SM_CYDLGFRAME);
    }
    s.left += fx;
    s.right += fx;
    s.top += fy;
    s.bottom += fy;
    if (style & WS_HSCROLL) s.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) s.right += GetSystemMetrics(SM_CXVSCROLL);
    return s;
}

// The sides of the frame the window manager draws around the SDL window, as SDL last learnt them: 0
// without a window manager, and before it told them.
Sides Borders(const PlatformWindow& w) {
    Sides s;
    if (!w.sdl || SDL_GetWindowBordersSize(w.sdl, &s.top, &s.left, &s.bottom, &s.right) != 0) return Sides{};
    return s;
}

bool Iconic(const PlatformWindow& w) {
    return w.sdl ? (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_MINIMIZED) != 0 : w.iconic;
}

bool Zoomed(const PlatformWindow& w) {
    return w.sdl ? (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_MAXIMIZED) != 0 : w.zoomed;
}

// SDL places and reports the client area; the window manager's frame lies around it.
RECT SdlClientRect(const PlatformWindow& w) {
    SDL_Rect r{};
    SDL_GetWindowSize(w.sdl, &r.w, &r.h);
    if (w.shown) {
        SDL_GetWindowPosition(w.sdl, &r.x, &r.y);
    } else {
        const Sides b = Borders(w);
        r.x = w.hiddenCorner.x + b.left;
        r.y = w.hiddenCorner.y + b.top;
    }
    return ToRect(r);
}

RECT OuterRect(const PlatformWindow& w) {
    if (!w.sdl) return w.outer;
    const RECT client = SdlClientRect(w);
    const Sides b = Borders(w);
    return RECT{client.left - b.left, client.top - b.top, client.right + b.right, client.bottom + b.bottom};
}

RECT ClientOnScreen(const PlatformWindow& w) {
    if (w.sdl) return SdlClientRect(w);
    RECT outer = OuterRect(w);
    Sides f = FrameOf(w.style);
    RECT r{outer.left + f.left, outer.top + f.top, outer.right - f.right, outer.bottom - f.bottom};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// Moves the SDL window's frame corner to x, y. SDL takes the client's position and moves the window by
// the frame it knows of; a window manager places a window that it has not yet framed by its frame
// corner, so this holds whether SDL knows the frame yet or not.
void MoveSdlFrame(PlatformWindow& w, int x, int y) {
    const Sides b = Borders(w);
    SDL_SetWindowPosition(w.sdl, x + b.left, y + b.top);
}

void PlaceSdlWindow(PlatformWindow& w, int x, int y, int clientWidth, int clientHeight) {
    if (w.shown)
        MoveSdlFrame(w, x, y);
    else
        w.hiddenCorner = POINT{x, y};
    SDL_SetWindowSize(w.sdl, std::max(clientWidth, 1), std::max(clientHeight, 1));
}

// The first showing puts the window where it was placed while hidden.
void PutOnScreen(PlatformWindow& w) {
    if (w.shown) return;
    MoveSdlFrame(w, w.hiddenCorner.x, w.hiddenCorner.y);
    w.shown = true;
}

void Deliver(PlatformWindow& w, Delivery how, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (how == Delivery::Send)
        w.procedure(&w, msg, wParam, lParam);
    else
        events.push_back({&w, msg, wParam, lParam});
}

// Tells the procedure where the client area went and how big it is now (WM_MOVE, then WM_SIZE, as
// Windows orders them), each only when it changed.
void TellPlacement(PlatformWindow& w, Delivery how) {
    RECT client = ClientOnScreen(w);
    sdlHost.SetClientRectOnScreen(client);
    LPARAM origin = MAKELPARAM(client.left, client.top);
    if (origin != w.toldOrigin) {
        w.toldOrigin = origin;
        Deliver(w, how, WM_MOVE, 0, origin);
    }
    bool iconic = Iconic(w);
    WPARAM kind = iconic ? SIZE_MINIMIZED : Zoomed(w) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    LPARAM size = iconic ? 0 : MAKELPARAM(client.right - client.left, client.bottom - client.top);
    // A frame the window manager drew or changed changes the outer size the window code reckons with.
    const Sides frame = Borders(w);
    if (kind != w.toldSizeKind || size != w.toldSize || frame != w.toldFrame) {
        w.toldSizeKind = kind;
        w.toldSize = size;
        w.toldFrame = frame;
        Deliver(w, how, WM_SIZE, kind, size);
    }
}

void Activate(PlatformWindow& w, bool active, Delivery how) {
    if (w.active == active) return;
    w.active = active;
    Deliver(w, how, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

// The headless window's state changes; a maximised window's client area fills the work area.
void HeadlessMinimize(PlatformWindow& w) { w.iconic = true; }

void HeadlessMaximize(PlatformWindow& w) {
    if (!w.zoomed) w.normal = w.outer;
    w.iconic = false;
    w.zoomed = true;
    RECT work = Desktop().workArea;
    Sides f = FrameOf(w.style);
    w.outer = RECT{work.left - f.left, work.top - f.top, work.right + f.right, work.bottom + f.bottom};
}

void HeadlessRestore(PlatformWindow& w) {
    if (w.iconic) {
        w.iconic = false;
        return;
    }
    if (w.zoomed) w.outer = w.normal;
    w.zoomed = false;
}

WPARAM MouseKeys() {
    KeyStates keys = TakeKeyboardSnapshot();
    WPARAM mk = 0;
    if (keys.IsDown(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (keys.IsDown(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (keys.IsDown(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (keys.IsDown(VK_SHIFT)) mk |= MK_SHIFT;
    if (keys.IsDown(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

void TranslateInjected(PlatformWindow& w, InjectedEvent event) {
    switch (event) {
        case InjectedEvent::Close: Deliver(w, Delivery::Queue, WM_CLOSE, 0, 0); break;
        case InjectedEvent::FocusGained: Activate(w, true, Delivery::Queue); break;
        case InjectedEvent::FocusLost:
            ReleaseAllKeys();
            Activate(w, false, Delivery::Queue);
            break;
        case InjectedEvent::RightClick: {
            POINT at = ScreenToClient(&w, Desktop().cursor);
            Deliver(w, Delivery::Queue, WM_RBUTTONDOWN, MouseKeys() | MK_RBUTTON, MAKELPARAM(at.x, at.y));
            Deliver(w, Delivery::Queue, WM_RBUTTONUP, MouseKeys(), MAKELPARAM(at.x, at.y));
            break;
        }
        case InjectedEvent::Minimize:
            HeadlessMinimize(w);
            TellPlacement(w, Delivery::Queue);
            break;
        case InjectedEvent::Maximize:
            HeadlessMaximize(w);
            TellPlacement(w, Delivery::Queue);
            break;
        case InjectedEvent::Restore:
            HeadlessRestore(w);
            TellPlacement(w, Delivery::Queue);
            break;
    }
}

// Key messages carry the side-less codes of Shift, Ctrl and Alt, as on Windows.
int MessageKeyOf(int vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return vk;
    }
}

// Each Shift-JIS character of committed text becomes one WM_CHAR.
void DeliverText(PlatformWindow& w, const char* utf8) {
    const std::string text = Utf8ToSjis(utf8);
    ForEachSjisChar(text, [&](size_t i, size_t n) {
        WPARAM code = static_cast<uint8_t>(text[i]);
        if (n == 2) code = code << 8 | static_cast<uint8_t>(text[i + 1]);
        Deliver(w, Delivery::Queue, WM_CHAR, code, 1);
    });
}

// SDL gives the composition's cursor in characters; the program counts bytes.
void SetComposition(const char* utf8, int cursorChars) {
    composition = Utf8ToSjis(utf8);
    compositionCursor = 0;
    int chars = 0;
    ForEachSjisChar(composition, [&](size_t i, size_t n) {
        if (chars++ < cursorChars) compositionCursor = static_cast<int>(i + n);
    });
}

// Keys and text; false for any other event.
bool TranslateInputEvent(PlatformWindow& w, const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = MessageKeyOf(VirtualKeyOfEvent(e));
            if (!vk) return true;
            if (e.type == SDL_KEYDOWN) {
                // The repeat count 1, and bit 30 when the key was already down (auto-repeat).
                Deliver(w, Delivery::Queue, WM_KEYDOWN, static_cast<WPARAM>(vk), e.key.repeat ? 0x40000001 : 1);
            } else {
                // Bits 30 and 31: the key was down and is going up.
                Deliver(w, Delivery::Queue, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
            }
            return true;
        }
        case SDL_TEXTINPUT:
            composition.clear();
            compositionCursor = 0;
            DeliverText(w, e.text.text);
            return true;
        case SDL_TEXTEDITING:
            SetComposition(e.edit.text, e.edit.start);
            Deliver(w, Delivery::Queue, WM_IME_COMPOSITION, 0, 0);
            return true;
        default:
            return false;
    }
}

void PumpInjected(PlatformWindow& w) {
    std::deque<std::variant<InjectedEvent, int, SDL_Event>> taken;
    {
        std::lock_guard lock(headlessMutex);
        taken.swap(injected);
    }
    for (const auto& e : taken) {
        if (const int* vk = std::get_if<int>(&e)) {
            Deliver(w, Delivery::Queue, WM_KEYDOWN, static_cast<WPARAM>(*vk), 1);
        } else if (const SDL_Event* event = std::get_if<SDL_Event>(&e)) {
            HandleKeyboardEvent(*event);
            TranslateInputEvent(w, *event);
        } else {
            TranslateInjected(w, std::get<InjectedEvent>(e));
        }
    }
}

struct MouseButton {
    Uint8 button;
    int vk;
    UINT down, up, doubleClick;
};
// The middle button only reaches the key table.
constexpr MouseButton kMouseButtons[] = {
    {SDL_BUTTON_LEFT, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {SDL_BUTTON_RIGHT, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {SDL_BUTTON_MIDDLE, VK_MBUTTON, 0, 0, 0},
};

void TranslateMouseButton(PlatformWindow& w, const SDL_MouseButtonEvent& e) {
    for (const MouseButton& b : kMouseButtons) {
        if (b.button != e.button) continue;
        bool down = e.state == SDL_PRESSED;
        SetKeyDown(b.vk, down);
        if (!b.down) return;
        // The window class asks for double clicks: every second click of a series is one.
        UINT msg = !down ? b.up : e.clicks % 2 == 0 ? b.doubleClick : b.down;
        Deliver(w, Delivery::Queue, msg, MouseKeys(), MAKELPARAM(e.x, e.y));
        return;
    }
}

void TranslateWindowEvent(PlatformWindow& w, const SDL_WindowEvent& e, bool& showFrame) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: Deliver(w, Delivery::Queue, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Activate(w, true, Delivery::Queue); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Activate(w, false, Delivery::Queue); break;
        case SDL_WINDOWEVENT_EXPOSED:
            Deliver(w, Delivery::Queue, WM_PAINT, 0, 0);
            showFrame = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            TellPlacement(w, Delivery::Queue);
            showFrame = true;
            break;
        default: break;
    }
}

void TranslateSdlEvent(PlatformWindow& w, const SDL_Event& e, bool& showFrame) {
    HandleKeyboardEvent(e);
    HandleJoystickEvent(e);
    if (TranslateInputEvent(w, e)) return;
    switch (e.type) {
        case SDL_QUIT: Deliver(w, Delivery::Queue, WM_CLOSE, 0, 0); return;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == SDL_GetWindowID(w.sdl)) TranslateWindowEvent(w, e.window, showFrame);
            return;
        case SDL_MOUSEMOTION:
            Deliver(w, Delivery::Queue, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateMouseButton(w, e.button); return;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            const int turn = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
            Deliver(w, Delivery::Queue, WM_MOUSEWHEEL, MouseKeys() | static_cast<WPARAM>(static_cast<WORD>(turn)) << 16,
                    MAKELPARAM(x, y));
            return;
        }
        default: break;
    }
    if (e.type == FrameReadyEvent()) {
        frameEventQueued = false;
        showFrame = true;
    } else if (e.type == HostCommandEvent()) {
        sdlHost.RunQueuedCommand(e.user);
    }
}

// The next event for the window thread: first those a box held back, then SDL's.
bool NextSdlEvent(SDL_Event& e) {
    {
        std::lock_guard lock(heldBackMutex);
        if (!heldBack.empty()) {
            e = heldBack.front();
            heldBack.pop_front();
            return true;
        }
    }
    return SDL_PollEvent(&e);
}

void PumpSdl(PlatformWindow& w) {
    bool showFrame = false;
    SDL_Event e;
    while (NextSdlEvent(e)) {
        TranslateSdlEvent(w, e, showFrame);
        // A command may have closed the window.
        if (currentWindow.load() != &w) return;
    }
    // Showing the frame may be what tells of the loss: the close then comes with the next pump.
    if (showFrame && !w.lost) w.view.ShowNewestFrame(GetPresenter());
}

// A window the window system took away ends as a close does. A display that went while another
// thread spoke to it is told nothing more: its close runs elsewhere.
void TakeDisplayLoss(PlatformWindow& w) {
    if (w.sdl) HoldIfDisplayLost();
    if (w.lost || NotedDisplayLoss() == DisplayLoss::NoLoss) return;
    w.lost = true;
    Deliver(w, Delivery::Queue, WM_CLOSE, 0, 0);
}

void PumpEvents() {
    PlatformWindow* w = currentWindow.load();
    if (!w) return;
    TakeDisplayLoss(*w);
    if (w->sdl)
        PumpSdl(*w);
    else
        PumpInjected(*w);
}

bool EventsWaiting() {
    if (!events.empty()) return true;
    PlatformWindow* w = currentWindow.load();
    if (!w) return false;
    if (!w->lost && NotedDisplayLoss() != DisplayLoss::NoLoss) return true;
    if (w->sdl) return HeldBackWaiting() || SDL_PollEvent(nullptr);
    std::lock_guard lock(headlessMutex);
    return !injected.empty();
}

void ApplySdlStyle(PlatformWindow& w) {
    SDL_SetWindowResizable(w.sdl, (w.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(w.sdl, (w.style & (WS_CAPTION | WS_THICKFRAME)) ? SDL_TRUE : SDL_FALSE);
    // A window the player sizes freely shows the picture over its whole client area; the others keep
    // whole factors.
    w.view.SetScaling((w.style & WS_THICKFRAME) ? FrameScaling::Stretch : FrameScaling::Integer);
}

// True when the window system took the window away, asking the X server first. SDL waits to hear that
// a window was mapped, unmapped or given its frame, which a window that is gone never is: it is asked
// nothing about one.
bool WindowTakenAway() {
    ProbeX11Window();
    return NotedDisplayLoss() != DisplayLoss::NoLoss;
}

// A window the window system took away is not destroyed again, and a display that is gone can be told
// nothing: the end of the process takes the SDL objects along.
void DestroySdlWindow(PlatformWindow& w) {
    const bool gone = WindowTakenAway();
    UnwatchX11Window();
    if (gone) {
        w.view.Abandon();
    } else {
        w.view.Detach();
        SDL_DestroyWindow(w.sdl);
    }
    w.sdl = nullptr;
}

bool OpenSdlWindow(PlatformWindow& w, int x, int y, int width, int height) {
    if (!VideoReady()) return false;
    Uint32 flags = SDL_WINDOW_HIDDEN | ((w.style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0);
    ExpectX11Window();
    w.sdl = SDL_CreateWindow("", x, y, width, height, flags);
    if (!w.sdl) {
        UnwatchX11Window();
        return false;
    }
    // Watched from its first moment: the window may be destroyed from outside as soon as it exists,
    // also while the renderer makes it anew.
    WatchX11Window(w.sdl, true);
    ApplySdlStyle(w);
    const bool attached = w.view.Attach(w.sdl);
    // The window the renderer ended with, which a failed attach destroys and asks about first.
    WatchX11Window(w.sdl);
    if (!attached) {
        DestroySdlWindow(w);
        return false;
    }
    // After the renderer, which may have made the window anew.
    LearnX11Frame(w.sdl);
    w.hiddenCorner = POINT{x, y};
    windowThread = std::this_thread::get_id();
    // The input method composes only while a text field has the focus; SDL starts with it on.
    SDL_StopTextInput();
    sdlHost.Attach(&w, w.sdl, HostCommandEvent());
    SetDisplayHost(&sdlHost);
    GetPresenter().SetFrameReadyNotifier(NotifyFrameReady);
    return true;
}

void CloseSdlWindow(PlatformWindow& w) {
    GetPresenter().SetFrameReadyNotifier(nullptr);
    SetDisplayHost(nullptr);
    sdlHost.Detach();
    DestroySdlWindow(w);
}

// Under SDL the window manager draws the main window's frame: its sides stand for the frame metrics,
// so that the window code's arithmetic (caption and frame above, the frame on the other sides) adds
// up to that frame. Before the main window exists, and without a window manager, they are all 0.
int WindowManagerMetric(SystemMetric metric) {
    const PlatformWindow* w = currentWindow.load();
    const Sides b = w ? Borders(*w) : Sides{};
    const int frameY = std::min(b.top, b.bottom);
    switch (metric) {
        case SM_CYCAPTION: return b.top - frameY;
        case SM_CXDLGFRAME:
        case SM_CXFRAME: return b.left;
        case SM_CYDLGFRAME:
        case SM_CYFRAME: return frameY;
        default: return 0;
    }
}

}  // namespace

int GetSystemMetrics(SystemMetric metric) {
    if (metric == SM_CXFULLSCREEN || metric == SM_CYFULLSCREEN) {
        RECT work = GetWorkArea();
        if (metric == SM_CXFULLSCREEN) return work.right - work.left;
        return work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION);
    }
    if (Real()) return WindowManagerMetric(metric);
    const HeadlessFrame f = [] {
        std::lock_guard lock(headlessMutex);
        return headlessFrame;
    }();
    switch (metric) {
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return f.scrollBar;
        case SM_CYCAPTION: return f.caption;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return f.dialogFrame;
        case SM_CXFRAME:
        case SM_CYFRAME: return f.frame;
        default: return 0;
    }
}

HWND CreateMainWindow(int x, int y, int outerWidth, int outerHeight, DWORD style, WindowProcedure procedure) {
    if (currentWindow.load() || !procedure) return nullptr;
    ForgetDisplayLoss();
    auto w = std::make_unique<PlatformWindow>();
    w->procedure = std::move(procedure);
    w->style = style;
    w->outer = RECT{x, y, x + outerWidth, y + outerHeight};
    w->normal = w->outer;
    if (Real() && !OpenSdlWindow(*w, x, y, outerWidth, outerHeight)) return nullptr;
    RECT client = ClientOnScreen(*w);
    w->toldOrigin = MAKELPARAM(client.left, client.top);
    w->toldSize = MAKELPARAM(client.right - client.left, client.bottom - client.top);
    sdlHost.SetClientRectOnScreen(client);
    PlatformWindow* raw = w.release();
    currentWindow = raw;
    // A procedure that refuses WM_CREATE makes the creation fail, as on Windows.
    if (raw->procedure(raw, WM_CREATE, 0, 0) == -1) {
        DestroyMainWindow(raw);
        return nullptr;
    }
    // The window manager's frame, when it is known already, makes the window larger than the outer
    // size it was created with: the window code learns it as on any change of the frame.
    TellPlacement(*raw, Delivery::Send);
    return raw;
}

void DestroyMainWindow(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return;
    w->procedure(w, WM_DESTROY, 0, 0);
    std::erase_if(events, [w](const WindowMessage& m) { return m.hwnd == w; });
    if (w->sdl) CloseSdlWindow(*w);
    currentWindow = nullptr;
    delete w;
}

bool IsMainWindow(HWND hwnd) { return FindWindowOf(hwnd) != nullptr; }

bool IsMainWindowLost(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    return w && (w->lost || WindowTakenAway());
}

void ShowMainWindow(HWND hwnd, int command) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return;
    bool shows = command != SW_HIDE && command != SW_MINIMIZE && command != SW_SHOWMINNOACTIVE;
    w->visible = command != SW_HIDE;
    if (w->sdl && !WindowTakenAway()) {
        if (command != SW_HIDE) PutOnScreen(*w);
        switch (command) {
            case SW_HIDE: SDL_HideWindow(w->sdl); break;
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE: SDL_MinimizeWindow(w->sdl); break;
            case SW_SHOWMAXIMIZED:
                SDL_ShowWindow(w->sdl);
                SDL_MaximizeWindow(w->sdl);
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                SDL_ShowWindow(w->sdl);
                SDL_RestoreWindow(w->sdl);
                break;
            default: SDL_ShowWindow(w->sdl); break;
        }
        if (shows) SDL_RaiseWindow(w->sdl);
        // A window that went to full screen while hidden is put over the display once it is shown.
        CoverX11Display(w->sdl);
    } else {
        switch (command) {
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE: HeadlessMinimize(*w); break;
            case SW_SHOWMAXIMIZED: HeadlessMaximize(*w); break;
            case SW_SHOWNORMAL:
            case SW_RESTORE: HeadlessRestore(*w); break;
            default: break;
        }
    }
    TellPlacement(*w, Delivery::Send);
    // A window manager may give the focus late or, without one, never: the shown window is the
    // active one at once, as on Windows, and SDL's focus event later changes nothing.
    if (shows) Activate(*w, true, Delivery::Send);
}

void SetWindowTitle(HWND hwnd, std::string_view title) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return;
    w->title = std::string(title);
    if (w->sdl) SDL_SetWindowTitle(w->sdl, SjisToUtf8(title).c_str());
}

std::string GetWindowTitle(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return {};
    return w->sdl ? Utf8ToSjis(SDL_GetWindowTitle(w->sdl)) : w->title;
}

bool GetWindowRect(HWND hwnd, RECT& out) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return false;
    out = OuterRect(*w);
    return true;
}

bool GetClientRect(HWND hwnd, RECT& out) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return false;
    RECT client = ClientOnScreen(*w);
    out = Iconic(*w) ? RECT{} : RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int outerWidth, int outerHeight) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return false;
    if (w->sdl) {
        const Sides f = FrameOf(w->style);
        PlaceSdlWindow(*w, x, y, outerWidth - f.left - f.right, outerHeight - f.top - f.bottom);
    } else {
        w->outer = RECT{x, y, x + std::max(outerWidth, 0), y + std::max(outerHeight, 0)};
    }
    TellPlacement(*w, Delivery::Send);
    return true;
}

DWORD GetWindowStyle(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    return w ? w->style : 0;
}

void SetWindowStyle(HWND hwnd, DWORD style) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return;
    w->style = style;
    if (!w->sdl || WindowTakenAway()) return;
    ApplySdlStyle(*w);
    // The window manager may draw another frame around a window that can be resized.
    if (!w->shown) LearnX11Frame(w->sdl);
}

bool IsIconic(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    return w && Iconic(*w);
}

bool IsZoomed(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    return w && Zoomed(*w);
}

bool IsWindowVisible(HWND hwnd) {
    PlatformWindow* w = FindWindowOf(hwnd);
    return w && w->visible;
}

RECT GetWorkArea() {
    SDL_Rect r;
    if (Real() && VideoReady() && SDL_GetDisplayUsableBounds(DisplayOf(currentWindow.load()), &r) == 0) return ToRect(r);
    return Desktop().workArea;
}

RECT GetDesktopRect() {
    SDL_Rect r;
    if (Real() && VideoReady() && SDL_GetDisplayBounds(DisplayOf(currentWindow.load()), &r) == 0) return ToRect(r);
    return Desktop().desktop;
}

bool GetCursorPos(POINT& out) {
    if (Real()) {
        if (!VideoReady()) return false;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        out = POINT{x, y};
        return true;
    }
    out = Desktop().cursor;
    return true;
}

POINT ScreenToClient(HWND hwnd, POINT point) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w) return point;
    RECT client = ClientOnScreen(*w);
    return POINT{point.x - client.left, point.y - client.top};
}

POINT ClientToFrame(HWND hwnd, POINT point) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w || !w->sdl) return point;
    int outW = 0, outH = 0;
    SDL_GetWindowSize(w->sdl, &outW, &outH);
    const SDL_Rect dest = FrameDestination(outW, outH, 640, 480, w->view.Scaling());
    if (dest.w <= 0 || dest.h <= 0) return point;
    return POINT{(point.x - dest.x) * 640 / dest.w, (point.y - dest.y) * 480 / dest.h};
}

POINT FrameToClient(HWND hwnd, POINT point) {
    PlatformWindow* w = FindWindowOf(hwnd);
    if (!w || !w->sdl) return point;
    int outW = 0, outH = 0;
    SDL_GetWindowSize(w->sdl, &outW, &outH);
    const SDL_Rect dest = FrameDestination(outW, outH, 640, 480, w->view.Scaling());
    return POINT{dest.x + point.x * dest.w / 640, dest.y + point.y * dest.h / 480};
}

void SetCursorPos(POINT point) {
    if (!Real()) {
        std::lock_guard lock(headlessMutex);
        headlessDesktop.cursor = point;
        return;
    }
    if (VideoReady()) SDL_WarpMouseGlobal(point.x, point.y);
}

void StartTextInput() {
    if (Real() && VideoReady()) SDL_StartTextInput();
}

void StopTextInput() {
    if (Real() && VideoReady()) SDL_StopTextInput();
    composition.clear();
    compositionCursor = 0;
}

std::string GetCompositionString() { return composition; }

int GetCompositionCursor() { return compositionCursor; }

bool PeekMainMessage(WindowMessage& out) {
    PumpEvents();
    if (!events.empty()) {
        out = events.front();
        events.pop_front();
        return true;
    }
    return TakeWindowMessage(out);
}

void WaitMainMessage() {
    for (;;) {
        if (EventsWaiting()) return;
        PlatformWindow* w = currentWindow.load();
        bool sdl = w && w->sdl;
        // SDL cannot wait for the posted queue too: it is looked at between short waits for events.
        // SDL's own wait would have the drawing thread's frame notice wake it through a second X
        // connection, which no handler of ours watches: the loss of the display there would end the
        // process from the drawing thread. The events are looked at after a sleep instead.
        if (WaitWindowMessage(sdl ? 5 : 10)) return;
    }
}

LRESULT DispatchMainMessage(const WindowMessage& message) {
    PlatformWindow* w = FindWindowOf(message.hwnd);
    if (!w) return 0;
    return w->procedure(message.hwnd, message.msg, message.wParam, message.lParam);
}

bool StartSdlVideo() { return Real() && VideoReady(); }

SDL_Window* MainSdlWindow() {
    PlatformWindow* w = currentWindow.load();
    return w && !w->lost ? w->sdl : nullptr;
}

void HoldBackEvent(const SDL_Event& e) {
    PlatformWindow* w = currentWindow.load();
    SDL_Window* shown = MainSdlWindow();
    if (e.type == FrameReadyEvent()) {
        // A frame presented while the box is open is shown at once; nothing is left for later.
        frameEventQueued = false;
        if (shown) w->view.ShowNewestFrame(GetPresenter());
        return;
    }
    {
        std::lock_guard lock(heldBackMutex);
        heldBack.push_back(e);
    }
    // The window system asks for the window's picture again (the box moved away from over it, the
    // window was uncovered, moved or restored): it shows its last frame again now.
    if (!shown || e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(shown)) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: w->view.ShowNewestFrame(GetPresenter()); break;
        default: break;
    }
}

bool DropInputDuringBox(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYUP: HandleKeyboardEvent(e); return true;
        case SDL_MOUSEBUTTONUP:
            for (const MouseButton& b : kMouseButtons)
                if (b.button == e.button.button) SetKeyDown(b.vk, false);
            return true;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL: return true;
        // The joystick table reads each joystick as it is when told of a change: what was pressed
        // and let go meanwhile never shows there.
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: HandleJoystickEvent(e); return true;
        default: return false;
    }
}

void ResetWindowSystemState() {
    ForgetDisplayLoss();
    {
        std::lock_guard lock(headlessMutex);
        headlessFrame = HeadlessFrame{};
    }
    std::lock_guard lock(heldBackMutex);
    heldBack.clear();
}

void PostQuitMessage(int exitCode) { PostWindowMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

void SetHeadlessDesktop(const HeadlessDesktop& desktop) {
    std::lock_guard lock(headlessMutex);
    headlessDesktop = desktop;
}

void SetHeadlessFrame(const HeadlessFrame& frame) {
    PlatformWindow* w = currentWindow.load();
    if (w && w->sdl) w = nullptr;
    const RECT client = w ? ClientOnScreen(*w) : RECT{};
    {
        std::lock_guard lock(headlessMutex);
        headlessFrame = frame;
    }
    if (!w) return;
    const Sides f = FrameOf(w->style);
    w->outer = RECT{client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}

void InjectWindowEvent(InjectedEvent event) {
    std::lock_guard lock(headlessMutex);
    injected.emplace_back(event);
}

void InjectKeyDown(int virtualKey) {
    std::lock_guard lock(headlessMutex);
    injected.emplace_back(virtualKey);
}

void InjectSdlEvent(const SDL_Event& event) {
    std::lock_guard lock(headlessMutex);
    injected.emplace_back(event);
}

}  // namespace platform
