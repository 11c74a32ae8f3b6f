#include "platform/messagebox/MessageBoxWindow.h"

#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messagebox/MessageBox.h"
#include "platform/messagebox/MessageBoxControl.h"
#include "platform/messagebox/MessageBoxPicture.h"
#include "platform/text/TextCodec.h"
#include "platform/window/MainWindow.h"
#include "platform/x11/X11Frame.h"
#include "platform/x11/X11Watch.h"

namespace platform {
namespace {

// Whether a box can be shown: on the video the main window runs on, or, before there is any, on a
// display the environment names. Without one SDL would try each of its drivers, telling of each failure
// on standard error, and end on one whose windows nobody sees, where a box would wait for ever.
bool VideoShowsBoxes() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    if (!StartSdlVideo()) return false;
    const char* const driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy";
}

// The main window when the box belongs to it: shown and not minimised.
SDL_Window* ShownOwner() {
    SDL_Window* main = MainSdlWindow();
    if (!main) return nullptr;
    const Uint32 flags = SDL_GetWindowFlags(main);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_MINIMIZED) ? main : nullptr;
}

// Centred on the owner, or on the desktop without one, and kept on the desktop's usable area.
SDL_Point BoxPosition(SDL_Window* owner, int width, int height) {
    SDL_Rect usable{0, 0, width, height};
    const int display = owner ? std::max(SDL_GetWindowDisplayIndex(owner), 0) : 0;
    SDL_GetDisplayUsableBounds(display, &usable);
    SDL_Rect around = usable;
    if (owner) {
        SDL_GetWindowPosition(owner, &around.x, &around.y);
        SDL_GetWindowSize(owner, &around.w, &around.h);
    }
    SDL_Point at{around.x + (around.w - width) / 2, around.y + (around.h - height) / 2};
    at.x = std::max(usable.x, std::min(at.x, usable.x + usable.w - width));
    at.y = std::max(usable.y, std::min(at.y, usable.y + usable.h - height));
    return at;
}

// A dialog to the window manager: placed over its owner, never maximised. It is kept above its owner
// only (MakeX11ModalFor), not above every window: another program's window activated comes to the
// front over the box and its owner.
SDL_Window* CreateBoxWindow(const std::string& utf8Caption, SDL_Point at, int width, int height) {
    // The box's pixels go to the window through the display's own image calls. A surface kept through
    // a renderer would have SDL make the window anew for it, without what the window manager was told
    // of the window (a dialog, and whose).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* const earlier = SDL_GetHint(SDL_HINT_X11_WINDOW_TYPE);
    const std::string kept = earlier ? earlier : "";
    SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    SDL_Window* window =
        SDL_CreateWindow(utf8Caption.c_str(), at.x, at.y, width, height, SDL_WINDOW_HIDDEN);
    if (earlier)
        SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, kept.c_str());
    else
        SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
    return window;
}

// Copies the drawn box into the window, pixel for pixel.
bool ShowPixels(SDL_Window* window, std::vector<uint32_t>& pixels, int width, int height) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    SDL_Surface* drawn =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (!drawn) return false;
    const bool copied = SDL_BlitSurface(drawn, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(drawn);
    return copied && SDL_UpdateWindowSurface(window) == 0;
}

// The window an event of a window belongs to; 0 for the others. A key's release is no event of the box:
// the key table must see every key go up, also one that went down before the box opened.
Uint32 WindowOfEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_KEYDOWN: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        case SDL_TEXTEDITING: return e.edit.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        default: return 0;
    }
}

void TakeKey(const SDL_KeyboardEvent& key, MessageBoxControl& control) {
    const bool repeat = key.repeat != 0;
    switch (key.keysym.sym) {
        case SDLK_LEFT: control.Key(MessageBoxKey::Left); return;
        case SDLK_RIGHT: control.Key(MessageBoxKey::Right); return;
        case SDLK_UP: control.Key(MessageBoxKey::Up); return;
        case SDLK_DOWN: control.Key(MessageBoxKey::Down); return;
        case SDLK_TAB: control.Key((key.keysym.mod & KMOD_SHIFT) ? MessageBoxKey::ShiftTab : MessageBoxKey::Tab); return;
        default: break;
    }
    // A key held since before the box opened repeats into it: only a new press answers.
    if (repeat) return;
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: control.Key(MessageBoxKey::Enter); return;
        case SDLK_SPACE: control.Key(MessageBoxKey::Space); return;
        case SDLK_ESCAPE: control.Key(MessageBoxKey::Escape); return;
        case SDLK_F4:
            if (key.keysym.mod & KMOD_ALT) control.Close();
            return;
        default: return;
    }
}

// The owner's focus going to its box and back: the box belongs to the program, which stays the active
// one while its box has the focus, as on Windows (the game would otherwise be told it was left and
// came back, and a full-screen picture restored).
bool IsOwnersFocusChange(const SDL_Event& e, Uint32 ownerId) {
    return e.type == SDL_WINDOWEVENT && e.window.windowID == ownerId &&
           (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
}

// The box on top, with the keyboard (without a window manager nobody else hands it over).
void TakeTheKeyboard(SDL_Window* box) {
    SDL_RaiseWindow(box);
    SDL_SetWindowInputFocus(box);
}

// An event that is not the box's, while the box is open. The owner is as a Windows window under its
// modal box: it takes no input, and a click on it brings the box back to the front with the keyboard
// (which a window manager gave the clicked window, and which without one stays where it was).
void TakeOtherEvent(const SDL_Event& e, SDL_Window* box, Uint32 ownerId) {
    if (IsOwnersFocusChange(e, ownerId)) return;
    if (ownerId != 0 && e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == ownerId) TakeTheKeyboard(box);
    if (!DropInputDuringBox(e)) HoldBackEvent(e);
}

// A window of the program's own unmapped: a window destroyed from outside is unmapped first. The
// server is asked at once whether it is still there, before any later event is taken: a key pressed
// after a box's window was destroyed would otherwise answer the box that is gone (the keyboard counts
// as the box's until SDL learns where it went), in place of reaching the program.
bool IsAWindowHidden(const SDL_Event& e) {
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN;
}

// How often a waiting box asks the X server whether its window and the main window are still there (a
// round trip each): a window destroyed from outside tells nothing else when no unmapping of its came
// first, and a server far away answers slowly.
constexpr auto kProbeInterval = std::chrono::milliseconds(500);
// The longest wait on the connection: what other threads queue for the window thread (a frame
// presented meanwhile, a quit) comes through no connection.
constexpr int kLongestWaitMs = 50;

// One event of the box's window; true when the box must be drawn again.
bool TakeBoxEvent(const SDL_Event& e, SDL_Window* box, MessageBoxControl& control) {
    const MessageBoxLook before = control.Look();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SHOWN) TakeTheKeyboard(box);
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) control.Close();
            // A box cannot be minimised: one that a window manager minimised anyway (some draw the
            // button whatever they are asked) comes back at once, rather than leave the program
            // waiting for an answer to a box nobody sees.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SDL_RestoreWindow(box);
            return e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        case SDL_KEYDOWN: TakeKey(e.key, control); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) control.MouseDown(POINT{e.button.x, e.button.y});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) control.MouseUp(POINT{e.button.x, e.button.y});
            break;
        case SDL_MOUSEMOTION: control.MouseMove(POINT{e.motion.x, e.motion.y}); break;
        default: break;
    }
    const MessageBoxLook after = control.Look();
    return after.focus != before.focus || after.pushed != before.pushed;
}

// Keeps what came for the program since the box's last look for the window thread, but for input,
// which came while the box was still on the screen; what is left of the box's own window goes.
void HoldBackTheRest(Uint32 boxId) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (WindowOfEvent(e) != boxId && !DropInputDuringBox(e)) HoldBackEvent(e);
}

// The box's window, once the box is over. A window destroyed from outside is destroyed by SDL only
// when SDL knows it is no longer on the screen: SDL would wait for ever for the X server to say that
// a window that no longer exists was taken off it. Otherwise its remains stay to the end of the process.
void DestroyBoxWindow(SDL_Window* box, bool gone) {
    if (gone) SDL_PumpEvents();
    if (!gone || !(SDL_GetWindowFlags(box) & SDL_WINDOW_SHOWN)) SDL_DestroyWindow(box);
    UnwatchX11BoxWindow();
}

std::atomic<bool> boxWentWithTheWindow{false};
std::atomic<bool> everyBoxClosed{false};

}  // namespace

bool ABoxWentWithTheWindow() { return boxWentWithTheWindow.load(); }

void CloseEveryBox() { everyBoxClosed = true; }

std::optional<int> RunMessageBoxWindow(const MessageBoxContent& content) {
    // A display that is gone can show nothing: a thread that asks for a box then (one that runs on to
    // its quit while the close goes on without the display) gets the answer of a box not shown.
    if (NotedDisplayLoss() == DisplayLoss::Display) return std::nullopt;
    if (everyBoxClosed) return content.EscapeAnswer();
    font::GlyphFont* font = MessageBoxFont();
    if (!font || !VideoShowsBoxes()) return std::nullopt;
    const MessageBoxLayout layout = LayOutMessageBox(content, *font);
    SDL_Window* owner = ShownOwner();
    // The main window the box belongs to, shown or not: when the window system takes it away, the box
    // goes with it.
    const bool hasMain = MainSdlWindow() != nullptr;
    // SDL's own message box is not used: under X it draws with the server's core fonts, and most X
    // servers (every virtual one among them) have none with Japanese characters, so the box's Japanese
    // texts and button labels would show as nothing. The box is drawn with the program's glyphs instead.
    SDL_Window* box = CreateBoxWindow(SjisToUtf8(content.Caption()), BoxPosition(owner, layout.width, layout.height),
                                      layout.width, layout.height);
    if (!box) return std::nullopt;
    WatchX11BoxWindow(box);
    FrameX11Dialog(box);
    const Uint32 boxId = SDL_GetWindowID(box);
    const Uint32 ownerId = owner ? SDL_GetWindowID(owner) : 0;
    // Above its owner, in full screen too; activating the owner brings the box to the front with it.
    if (owner) MakeX11ModalFor(box, owner);
    const int cursorShown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    // Under X the box is put on the screen without waiting for the server's word: the player or the
    // system may destroy it before that word comes, and then it never does. It takes the keyboard once
    // it is shown.
    bool boxGone = X11BoxWindowGone();
    if (!boxGone && !MapX11Window(box)) {
        SDL_ShowWindow(box);
        TakeTheKeyboard(box);
    }

    MessageBoxControl control(content, layout.buttons);
    bool draw = true;
    auto probed = std::chrono::steady_clock::now();
    while (!control.Answer()) {
        HoldIfDisplayLost();
        // The box's window destroyed from outside, or the main window it belongs to taken away: the
        // box is answered as its close button answers it, with what changes nothing.
        if (boxGone || (hasMain && NotedDisplayLoss() == DisplayLoss::Window)) {
            if (!boxGone) boxWentWithTheWindow = true;
            control.Close();
            break;
        }
        if (everyBoxClosed) {
            control.Close();
            break;
        }
        if (draw) {
            std::vector<uint32_t> pixels = DrawMessageBox(content, layout, control.Look(), *font);
            ShowPixels(box, pixels, layout.width, layout.height);
            draw = false;
        }
        SDL_Event e;
        const bool taken = SDL_PollEvent(&e);
        if (taken) {
            if (WindowOfEvent(e) == boxId)
                draw = TakeBoxEvent(e, box, control) || draw;
            else
                TakeOtherEvent(e, box, ownerId);
        }
        const auto now = std::chrono::steady_clock::now();
        if ((taken && IsAWindowHidden(e)) || (!taken && now - probed >= kProbeInterval)) {
            boxGone = X11BoxWindowGone();
            if (hasMain) ProbeX11Window();
            probed = now;
            continue;
        }
        if (taken) continue;
        // As the window thread's own wait: no SDL wait, which another thread's events would wake
        // through a second connection to the display.
        const auto untilProbe = std::chrono::duration_cast<std::chrono::milliseconds>(probed + kProbeInterval - now);
        if (!WaitForX11Input(std::min(kLongestWaitMs, static_cast<int>(untilProbe.count()) + 1))) SDL_Delay(5);
    }
    // The box may have been destroyed from outside since the last look, just before the answer came
    // another way (the main window taken away right after it): the server is asked again.
    DestroyBoxWindow(box, boxGone || X11BoxWindowGone());
    SDL_ShowCursor(cursorShown);
    HoldBackTheRest(boxId);
    // Without a window manager nobody hands the keyboard back to the main window (unless it was taken
    // away meanwhile).
    SDL_Window* main = ShownOwner();
    if (main && NotedDisplayLoss() == DisplayLoss::NoLoss) SDL_SetWindowInputFocus(main);
    return control.Answer();
}

}  // namespace platform
