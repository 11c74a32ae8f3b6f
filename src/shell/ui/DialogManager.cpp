/*
 * Runs modal dialogs inside the game's own picture: dialogs and controls are records found by
 * handle, painted over the last game frame and fed from the main window's messages. DialogBoxParam
 * builds the records from a template, initialises the dialog and stays in a nested loop until
 * EndDialog has marked it ended, then destroys it and restores what lay beneath. Nested dialogs
 * form a stack whose last entry is active. Queued scripts can answer dialogs in place of a player,
 * one script for each loop that starts. Many of the window functions pass handles they do not know
 * on to the platform.
 */
#include "shell/ui/DialogManager.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "media/graphics/DDState.h"
#include "platform/input/Keyboard.h"
#include "platform/sdl/Headless.h"
#include "platform/system/Clock.h"
#include "platform/text/Sjis.h"
#include "platform/window/MainWindow.h"
#include "platform/window/Presenter.h"
#include "shell/AppInit.h"
#include "shell/cMainWindow.h"
#include "shell/end/RunEnd.h"
#include "shell/ui/DialogWindows.h"
#include "support/Log.h"

namespace ui {
namespace detail {
namespace {

// Dialogs are always composed on a picture of this size; a background of another size is replaced
// by a blank one.
constexpr int PICTURE_W = 640;
constexpr int PICTURE_H = 480;
// GetDialogMetric reports these sizes too, so a dialog procedure that computes a layout gets the
// same numbers as the code here.
constexpr int CAPTION = 19;
constexpr int DIALOG_FRAME = 3;
constexpr int SIZING_FRAME = 4;
constexpr int SCROLL_BAR = 17;
// Window handles of dialogs and controls lie far from any address the platform hands out.
constexpr uintptr_t FIRST_HANDLE = 0x7F000000u;

// Owns every dialog and control. The pointers in running, controls, focus and dialog are borrowed
// and stay valid until DestroyWnd, since the records themselves do not move when the map grows.
std::map<HWND, std::unique_ptr<Wnd>> windows;
uintptr_t nextHandle = FIRST_HANDLE;
// The open dialogs, outermost first.
std::vector<Wnd*> running;
std::deque<std::vector<DialogInput>> scripts;
KeyFilter keyFilter = nullptr;

// What lies under the dialogs: the last picture someone else presented.
platform::Frame background;
// The presenter's frame count just after the dialogs were last presented. A different count means
// that someone else has drawn since.
uint64_t ownSerial = 0;

Wnd* NewWnd() {
    auto w = std::make_unique<Wnd>();
    w->handle = reinterpret_cast<HWND>(nextHandle);
    // Handles only count upwards and are not given out again, so a late message for a closed
    // dialog cannot reach a newer one.
    nextHandle += 16;
    Wnd* raw = w.get();
    windows.emplace(raw->handle, std::move(w));
    return raw;
}

void DestroyWnd(Wnd* dialog) {
    ForgetDialog(*dialog);
    // The controls go first because their list lives in the dialog's own record.
    for (Wnd* c : dialog->controls) windows.erase(c->handle);
    windows.erase(dialog->handle);
}

// In full screen the dialogs' screen is the picture itself; in a window it is the desktop.
bool OnPicture() { return !bWindowed && (lpDTCon || lpDDCon); }

HWND MainHandle() { return wndMain.m_hWnd; }

POINT ScreenToPicture(POINT p) {
    if (OnPicture()) return p;
    const HWND main = MainHandle();
    return platform::ClientToFrame(main, platform::ScreenToClient(main, p));
}

POINT PictureToDesktop(POINT p) {
    const HWND main = MainHandle();
    const POINT client = platform::FrameToClient(main, p);
    // The desktop's origin in client coordinates is the client area's position negated. With the
    // client area at (100, 50) it is (-100, -50), and client point (10, 10) becomes (110, 60).
    const POINT origin = platform::ScreenToClient(main, POINT{0, 0});
    return POINT{client.x - origin.x, client.y - origin.y};
}

POINT PictureToScreen(POINT p) { return OnPicture() ? p : PictureToDesktop(p); }

LRESULT DefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Wnd* d = FindWnd(hwnd);
    if (!d || !d->dlgProc) return 0;
    const INT_PTR r = d->dlgProc(hwnd, msg, wParam, lParam);
    // A WM_CLOSE that the dialog procedure leaves unanswered turns into the cancel command, the
    // same one Escape sends. Using d after the call is sound because EndDialog only marks the
    // record.
    if (!r && msg == WM_CLOSE) SendCommand(*d, IDCANCEL_COMMAND, BN_CLICKED);
    return r;
}

Wnd* CreateDialogWindow(const DLGTEMPLATE& t, HWND owner, DLGPROC proc) {
    Wnd* d = NewWnd();
    d->isDialog = true;
    d->style = t.style;
    d->text = std::string(t.caption);
    d->owner = owner;
    d->proc = DefDialogProc;
    d->dlgProc = proc;
    const int w = DluToPixelsX(t.cx) + 2 * FrameX(t.style);
    // CaptionHeight already holds the top frame, so one more frame is added for the bottom. A
    // client height of 100 with caption and modal frame gives 100 + 22 + 3 = 125.
    const int h = DluToPixelsY(t.cy) + CaptionHeight(t.style) + FrameX(t.style);
    // Until the dialog places itself it sits in the middle of the picture.
    const POINT corner = PictureToScreen(POINT{(PICTURE_W - w) / 2, (PICTURE_H - h) / 2});
    d->rect = RECT{corner.x, corner.y, corner.x + w, corner.y + h};
    for (const DLGITEM& item : t.items) {
        Wnd* c = NewWnd();
        c->cls = item.cls;
        c->id = item.id;
        c->style = item.style;
        c->exStyle = item.exStyle;
        c->text = std::string(item.text);
        // From here on the flag decides; EnableWindow changes it and leaves WS_DISABLED in the
        // style as it was.
        c->enabled = !(item.style & WS_DISABLED);
        c->dialog = d;
        const int x = DluToPixelsX(item.x);
        const int y = DluToPixelsY(item.y);
        c->rect = RECT{x, y, x + DluToPixelsX(item.cx), y + DluToPixelsY(item.cy)};
        // Template order matters later: it sets the Tab order, the extent of radio groups and
        // which of two overlapping controls gets the mouse.
        d->controls.push_back(c);
    }
    return d;
}

void PresentDialogs() {
    platform::Presenter& presenter = platform::GetPresenter();
    // The last frame is taken as background only if it is not the dialogs' own. Otherwise the
    // painted dialogs would become part of the background and leave traces when they move or
    // close.
    if (presenter.FramesPresented() != ownSerial || background.pixels.empty()) {
        background = presenter.LastFrame();
        if (background.width != PICTURE_W || background.height != PICTURE_H) {
            background.width = PICTURE_W;
            background.height = PICTURE_H;
            background.pixels.assign(PICTURE_W * PICTURE_H, 0);
        }
    }
    // Painting works on a copy, so background keeps the picture without dialogs for the next
    // repaint and for RestoreBackground.
    std::vector<uint32_t> picture = background.pixels;
    PaintDialogs(picture.data());
    presenter.PresentFrame(picture.data(), PICTURE_W, PICTURE_H, PICTURE_W);
    // Read after presenting, so that the count includes this very frame.
    ownSerial = presenter.FramesPresented();
}

// The picture as it was before the dialogs, unless the game drew a newer one meanwhile.
void RestoreBackground() {
    platform::Presenter& presenter = platform::GetPresenter();
    // If the count has moved on, a newer picture is already showing and the old one must not cover
    // it.
    if (presenter.FramesPresented() == ownSerial && !background.pixels.empty())
        presenter.PresentFrame(background.pixels.data(), PICTURE_W, PICTURE_H, PICTURE_W);
    background = platform::Frame{};
    ownSerial = 0;
}

// A key on its way to the active dialog: the filter may take it; a release goes no further.
void DeliverKey(Wnd& d, int vk, LPARAM flags) {
    // The filter comes first and sees presses and releases alike, even during composition; a
    // nonzero answer takes the key away from the dialog.
    if (keyFilter && keyFilter(0, static_cast<WPARAM>(vk), flags)) return;
    // Bit 31 of the flags marks a release, as in the lParam of a Windows key message.
    if (flags & static_cast<LPARAM>(0x80000000u)) return;
    // While the input method composes, the keys are its own.
    if (!platform::GetCompositionString().empty()) return;
    HandleDialogKey(d, vk);
}

// Belongs to one modal loop, so a nested dialog has its own script and its own pending quit or
// close.
struct LoopState {
    std::deque<DialogInput> script;
    // Set once the automatic Enter has been played in headless mode; after that the close box is
    // tried.
    bool enterGiven = false;
    bool quit = false;
    WPARAM quitCode = 0;
    bool closeMain = false;
};

// A message taken while a dialog runs: input goes to the dialog, the rest to its window.
void Route(Wnd& d, const platform::WindowMessage& m, LoopState& state) {
    // Messages for a dialog or control record go straight to it, even when that dialog is not the
    // active one.
    if (Wnd* target = FindWnd(m.hwnd)) {
        SendMessage(target->handle, m.msg, m.wParam, m.lParam);
        return;
    }
    if (m.msg == WM_QUIT) {
        // Taking the message removed it from the queue, so it is remembered and posted again after
        // the loop. With nested dialogs each loop in turn ends this way, until the program's own
        // loop gets the quit.
        state.quit = true;
        state.quitCode = m.wParam;
        EndDialog(d.handle, 0);
        return;
    }
    // What was posted to a dialog that has gone goes nowhere.
    if (m.hwnd != MainHandle()) {
        platform::DispatchMainMessage(m);
        return;
    }
    switch (m.msg) {
        case platform::WM_KEYDOWN:
        case platform::WM_KEYUP: DeliverKey(d, static_cast<int>(m.wParam), m.lParam); return;
        case platform::WM_CHAR: HandleDialogChar(d, static_cast<int>(m.wParam)); return;
        case platform::WM_IME_COMPOSITION: return;
        case platform::WM_MOUSEMOVE:
        case platform::WM_LBUTTONDOWN:
        case platform::WM_LBUTTONUP:
        case platform::WM_LBUTTONDBLCLK: {
            const POINT client{platform::GET_X_LPARAM(m.lParam), platform::GET_Y_LPARAM(m.lParam)};
            // Mouse positions arrive in window client pixels, while the dialogs are hit-tested in
            // picture coordinates.
            HandleDialogMouse(d, m.msg, platform::ClientToFrame(m.hwnd, client));
            return;
        }
        case platform::WM_MOUSEWHEEL: {
            const POINT client{platform::GET_X_LPARAM(m.lParam), platform::GET_Y_LPARAM(m.lParam)};
            // The high word is signed and counts 120 to a notch: 0xFF88 is -120 and gives -1,
            // which scrolls down. Less than a full notch gives 0.
            ScrollList(d, platform::ClientToFrame(m.hwnd, client), static_cast<int16_t>(HIWORD(m.wParam)) / 120);
            return;
        }
        // Swallowed, so that a right click does not reach the main window beneath a dialog.
        case platform::WM_RBUTTONDOWN:
        case platform::WM_RBUTTONUP:
        case platform::WM_RBUTTONDBLCLK: return;
        case WM_CLOSE:
            // The main window's close box closes the dialog. A close the program asked for after a
            // fatal error, the close of a window the window system took away (the only close that
            // window will ever send) and the close the player asked for from the terminal end the
            // dialog and reach the main window once it is gone.
            if (bForceQuit || platform::IsMainWindowLost(m.hwnd) || RunInterrupted()) {
                state.closeMain = true;
                EndDialog(d.handle, 0);
            } else {
                // Goes through the window procedure, so the dialog may answer the close itself or
                // let it become a cancel.
                SendMessage(d.handle, WM_CLOSE, 0, 0);
            }
            return;
        // Everything else still reaches the main window while the dialog is up.
        default: platform::DispatchMainMessage(m); return;
    }
}

void PauseScripted(Wnd& d, LoopState& state, int ms) {
    // A headless run does not wait; the script goes straight on.
    if (platform::IsHeadless()) return;
    const uint32_t start = platform::CurrentClock().NowMs();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32. The pause also stops as soon as the dialog has ended.
    while (!d.ended && platform::CurrentClock().NowMs() - start < static_cast<uint32_t>(ms)) {
        platform::WindowMessage m;
        if (platform::PeekMainMessage(m)) {
            // Real input still works during a pause, so the player can answer or close the dialog
            // before the script does.
            Route(d, m, state);
            PresentDialogs();
        } else {
            platform::CurrentClock().SleepMs(5);
        }
    }
}

void PlayInput(Wnd& d, const DialogInput& input, LoopState& state) {
    switch (input.kind) {
        case DialogInput::Kind::Key:
            // A press with repeat count 1, then a release with bit 31 set, both by way of
            // DeliverKey, so the key filter sees the pair as it would from a keyboard.
            DeliverKey(d, input.value, 1);
            DeliverKey(d, input.value, static_cast<LPARAM>(0xC0000001u));
            return;
        case DialogInput::Kind::Char: HandleDialogChar(d, input.value); return;
        case DialogInput::Kind::Click:
            for (Wnd* c : d.controls) {
                // The first enabled, visible control with the id is clicked; if there is none, the
                // step is dropped without a sound.
                if (c->id != input.value || !c->enabled || !(c->style & WS_VISIBLE)) continue;
                if (TakesFocus(*c)) FocusControl(d, c, false);
                ClickControl(*c);
                return;
            }
            return;
        case DialogInput::Kind::Close: SendMessage(d.handle, WM_CLOSE, 0, 0); return;
        case DialogInput::Kind::Pause: PauseScripted(d, state, input.value); return;
        case DialogInput::Kind::Call:
            if (input.call) input.call(d.handle);
            return;
    }
}

// One step of the scripted answer; false when there is nothing to play.
bool PlayScripted(Wnd& d, LoopState& state) {
    if (!state.script.empty()) {
        // Copied out before the pop, which destroys the element.
        const DialogInput input = state.script.front();
        state.script.pop_front();
        PlayInput(d, input, state);
        return true;
    }
    // With a real window, an exhausted script leaves the dialog to the player. Headless, nobody
    // can answer, so Enter is played once and then a close at each further step until the dialog
    // ends.
    if (!platform::IsHeadless()) return false;
    if (!state.enterGiven) {
        state.enterGiven = true;
        PlayInput(d, PressKey(platform::VK_RETURN), state);
    } else {
        PlayInput(d, CloseBox(), state);
    }
    return true;
}

void RunModalLoop(Wnd& d) {
    LoopState state;
    // The script is taken when the loop starts, so a dialog opened from within this one gets the
    // next script in the queue.
    if (!scripts.empty()) {
        state.script.assign(scripts.front().begin(), scripts.front().end());
        scripts.pop_front();
    }
    PresentDialogs();
    // Waiting messages come before the script, which moves only when the queue is empty and nobody
    // has drawn over the dialog. Each turn but a wait ends with a repaint.
    while (!d.ended) {
        platform::WindowMessage m;
        if (platform::PeekMainMessage(m)) {
            Route(d, m, state);
        } else if (platform::GetPresenter().FramesPresented() != ownSerial) {
            // A game thread that had not yet parked drew over the dialog: it goes on top again.
        } else if (!PlayScripted(d, state)) {
            platform::WaitMainMessage();
            // Nothing has changed yet, so the repaint is skipped and the next turn fetches the
            // message.
            continue;
        }
        PresentDialogs();
    }
    // Posted only now: posted inside the loop, this same loop could take the message again.
    if (state.quit) platform::PostQuitMessage(static_cast<int>(state.quitCode));
    if (state.closeMain) platform::PostWindowMessage(MainHandle(), WM_CLOSE, 0, 0);
}

}  // namespace

Wnd* FindWnd(HWND hwnd) {
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

Wnd* ActiveDialog() { return running.empty() ? nullptr : running.back(); }

const std::vector<Wnd*>& RunningDialogs() { return running; }

int FrameX(DWORD style) { return (style & (DS_MODALFRAME | platform::WS_DLGFRAME)) ? DIALOG_FRAME : 0; }

// The distance from the dialog's top edge to its client area, top frame included: 19 + 3 = 22 with
// a caption and a dialog frame.
int CaptionHeight(DWORD style) { return ((style & platform::WS_CAPTION) ? CAPTION : 0) + FrameX(style); }

int ClientWidth(const Wnd& d) { return d.rect.right - d.rect.left - 2 * FrameX(d.style); }

int ClientHeight(const Wnd& d) { return d.rect.bottom - d.rect.top - CaptionHeight(d.style) - FrameX(d.style); }

RECT PictureRect(const Wnd& d) {
    const int w = d.rect.right - d.rect.left;
    const int h = d.rect.bottom - d.rect.top;
    // The middle of the dialog keeps its place over the game however the picture is scaled.
    const POINT centre = ScreenToPicture(POINT{d.rect.left + w / 2, d.rect.top + h / 2});
    // The dialog keeps its pixel size and is held inside the picture: 200 wide and centred on 620,
    // its left edge would be 520 and is clamped to 440. The inner max keeps the range valid for a
    // dialog larger than the picture, which then starts at 0.
    const int x = std::clamp(static_cast<int>(centre.x) - w / 2, 0, std::max(0, PICTURE_W - w));
    const int y = std::clamp(static_cast<int>(centre.y) - h / 2, 0, std::max(0, PICTURE_H - h));
    return RECT{x, y, x + w, y + h};
}

POINT ClientOriginInPicture(const Wnd& d) {
    const RECT r = PictureRect(d);
    return POINT{r.left + FrameX(d.style), r.top + CaptionHeight(d.style)};
}

void SendCommand(Wnd& dialog, int id, WORD code) {
    HWND control = nullptr;
    // The command goes out even when no control has the id, with a null handle, so Escape works in
    // a dialog without a cancel button.
    for (Wnd* c : dialog.controls)
        if (c->id == id) control = c->handle;
    SendMessage(dialog.handle, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void NotifyParent(Wnd& control, WORD code) {
    if (control.dialog) SendCommand(*control.dialog, control.id, code);
}

}  // namespace detail

using detail::FindWnd;
using detail::Wnd;

INT_PTR DialogBoxParam(int resId, HWND owner, DLGPROC proc, LPARAM param) {
    const DLGTEMPLATE* t = FindDialogTemplate(resId);
    // An unknown template gives -1, and the dialog procedure is never called.
    if (!t) return -1;
    Wnd* d = detail::CreateDialogWindow(*t, owner, proc);
    // Listed as running before WM_INITDIALOG, so that GetActiveWindow and GetFocus already refer
    // to this dialog while the procedure sets it up.
    detail::running.push_back(d);
    const LRESULT init = SendMessage(d->handle, WM_INITDIALOG, 0, param);
    // A zero answer keeps a focus the procedure set itself. A nonzero answer, or no focus at all,
    // gives it to the first control that takes Tab, with an edit's text selected.
    if (!d->focus || init) {
        for (Wnd* c : d->controls) {
            if (!detail::TakesFocus(*c)) continue;
            detail::FocusControl(*d, c, true);
            break;
        }
    }
    // The procedure may end the dialog during WM_INITDIALOG. The loop is then skipped, and a
    // queued script stays in the queue for the next one.
    if (!d->ended) detail::RunModalLoop(*d);
    const INT_PTR result = d->result;
    // The focus disappears with the record rather than through FocusControl, so text input has to
    // be stopped here.
    if (d->focus && d->focus->cls == CtrlClass::Edit) platform::StopTextInput();
    // Sent while the records still exist, so the procedure can still read its controls.
    SendMessage(d->handle, platform::WM_DESTROY, 0, 0);
    // Off the stack before the repaint below, so the closed dialog is no longer among those
    // running.
    detail::running.pop_back();
    detail::DestroyWnd(d);
    if (detail::running.empty())
        detail::RestoreBackground();
    else
        detail::PresentDialogs();
    return result;
}

bool EndDialog(HWND dialog, INT_PTR result) {
    Wnd* d = FindWnd(dialog);
    // The first result stands: a second call returns false and changes nothing.
    if (!d || !d->isDialog || d->ended) return false;
    // The record stays alive, so a dialog procedure can call this and go on using its handles;
    // DialogBoxParam destroys it after the loop.
    d->ended = true;
    d->result = result;
    return true;
}

// True for controls as well as for the dialogs themselves.
bool IsDialogWindow(HWND hwnd) { return FindWnd(hwnd) != nullptr; }

HWND GetDlgItem(HWND dialog, int id) {
    Wnd* d = FindWnd(dialog);
    if (!d) return nullptr;
    for (Wnd* c : d->controls)
        if (c->id == id) return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Wnd* c = FindWnd(control);
    return c ? c->id : 0;
}

HWND GetParent(HWND control) {
    Wnd* c = FindWnd(control);
    if (!c) return nullptr;
    // A control's parent is its dialog; a dialog's is the owner given to DialogBoxParam.
    return c->dialog ? c->dialog->handle : c->owner;
}

void SetWindowText(HWND hwnd, std::string_view text) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return;
    if (w->isDialog)
        w->text = std::string(text);
    else
        detail::SetControlText(*w, text);
}

std::string GetWindowText(HWND hwnd) {
    Wnd* w = FindWnd(hwnd);
    return w ? w->text : std::string();
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const std::string text = GetWindowText(hwnd);
    size_t n = 0;
    platform::ForEachSjisChar(text, [&](size_t i, size_t len) {
        // Only whole characters are copied, with one byte kept for the terminator. The n == i test
        // stops at the first that does not fit, so a shorter one after it cannot slip in. Two
        // double-byte characters with size 4 give 2.
        if (n == i && i + len <= static_cast<size_t>(size - 1)) n = i + len;
    });
    std::copy(text.begin(), text.begin() + static_cast<long>(n), buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

bool SetDlgItemText(HWND dialog, int id, std::string_view text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return false;
    SetWindowText(control, text);
    return true;
}

bool EnableWindow(HWND hwnd, bool enable) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return false;
    const bool was = w->enabled;
    w->enabled = enable;
    // A control that is switched off gives the focus on.
    if (!enable && w->dialog && w->dialog->focus == w) {
        // Goes through the controls from the first, not from the one being disabled.
        for (Wnd* c : w->dialog->controls) {
            if (c == w || !detail::TakesFocus(*c)) continue;
            detail::FocusControl(*w->dialog, c, false);
            break;
        }
        if (w->dialog->focus == w) w->dialog->focus = nullptr;
    }
    // As in Windows, the result says whether the window was disabled before the call.
    return !was;
}

bool IsWindowEnabled(HWND hwnd) {
    Wnd* w = FindWnd(hwnd);
    return w && w->enabled;
}

HWND SetFocus(HWND control) {
    Wnd* c = FindWnd(control);
    if (!c || !c->dialog) return nullptr;
    Wnd* previous = c->dialog->focus;
    // Leaves the edit's caret and selection where they were, unlike Tab, which selects the whole
    // text.
    detail::FocusControl(*c->dialog, c, false);
    return previous ? previous->handle : nullptr;
}

HWND GetFocus() {
    Wnd* d = detail::ActiveDialog();
    // Only the innermost dialog is asked; an outer one keeps its focus in its own record until it
    // is active again.
    return d && d->focus ? d->focus->handle : nullptr;
}

HWND GetActiveWindow() {
    Wnd* d = detail::ActiveDialog();
    return d ? d->handle : nullptr;
}

void SetProp(HWND hwnd, std::string_view name, void* value) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return;
    for (auto& p : w->props) {
        if (p.first == name) {
            // A name is held once, so setting it again replaces the value. The pointer is only
            // stored; whatever it points to stays the caller's to free.
            p.second = value;
            return;
        }
    }
    w->props.emplace_back(std::string(name), value);
}

void* GetProp(HWND hwnd, std::string_view name) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return nullptr;
    for (const auto& p : w->props)
        if (p.first == name) return p.second;
    return nullptr;
}

// Returns the old procedure so that the new one can pass on what it does not handle through
// CallWindowProc. Without that the dialog procedure behind DefDialogProc gets no more messages.
WNDPROC SetWindowProc(HWND dialog, WNDPROC proc) {
    Wnd* d = FindWnd(dialog);
    if (!d || !d->isDialog) return nullptr;
    WNDPROC previous = d->proc;
    d->proc = proc;
    return previous;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Runs the receiver at once, before returning: ControlMessage for a control, the current window
// procedure for a dialog, the platform for other handles.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return platform::SendWindowMessage(hwnd, msg, wParam, lParam);
    if (!w->isDialog) return detail::ControlMessage(*w, msg, wParam, lParam);
    return w->proc ? w->proc(hwnd, msg, wParam, lParam) : 0;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Posted messages share the platform's queue; Route recognises a dialog's handle when the
    // message comes out.
    return platform::PostWindowMessage(hwnd, msg, wParam, lParam);
}

std::string GetListText(HWND listBox, int index) {
    Wnd* w = FindWnd(listBox);
    if (!w || index < 0 || index >= static_cast<int>(w->items.size())) return {};
    return w->items[static_cast<size_t>(index)];
}

bool GetWindowRect(HWND hwnd, RECT& out) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return platform::GetWindowRect(hwnd, out);
    out = w->rect;
    return true;
}

bool GetClientRect(HWND hwnd, RECT& out) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return platform::GetClientRect(hwnd, out);
    out = w->isDialog ? RECT{0, 0, detail::ClientWidth(*w), detail::ClientHeight(*w)}
                      : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int outerWidth, int outerHeight) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return platform::MoveWindow(hwnd, x, y, outerWidth, outerHeight);
    if (!w->isDialog) return false;
    // A dialog can be moved but not resized: the given width and height are ignored and the
    // current size is kept. Controls stay where the template put them.
    w->rect = RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
    return true;
}

DWORD GetWindowStyle(HWND hwnd) {
    Wnd* w = FindWnd(hwnd);
    return w ? w->style : platform::GetWindowStyle(hwnd);
}

void SetWindowStyle(HWND hwnd, DWORD style) {
    Wnd* w = FindWnd(hwnd);
    if (!w) {
        platform::SetWindowStyle(hwnd, style);
        return;
    }
    w->style = style;
}

POINT ScreenToClient(HWND hwnd, POINT point) {
    Wnd* w = FindWnd(hwnd);
    if (!w) return platform::ScreenToClient(hwnd, point);
    if (!w->isDialog) return point;
    return POINT{point.x - w->rect.left - detail::FrameX(w->style),
                 point.y - w->rect.top - detail::CaptionHeight(w->style)};
}

RECT GetWorkArea() {
    return detail::OnPicture() ? RECT{0, 0, detail::PICTURE_W, detail::PICTURE_H} : platform::GetWorkArea();
}

void SetCursorPos(int x, int y) {
    const POINT p{x, y};
    // In full screen the caller's coordinates are picture pixels, while the platform expects
    // desktop ones.
    platform::SetCursorPos(detail::OnPicture() ? detail::PictureToDesktop(p) : p);
}

int GetDialogMetric(int metric) {
    using namespace platform;
    switch (metric) {
        case SM_CYCAPTION: return detail::CAPTION;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return detail::DIALOG_FRAME;
        case SM_CXFRAME:
        case SM_CYFRAME: return detail::SIZING_FRAME;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return detail::SCROLL_BAR;
        default: return platform::GetSystemMetrics(static_cast<SystemMetric>(metric));
    }
}

void SetKeyFilter(KeyFilter filter) { detail::keyFilter = filter; }

KeyFilter GetKeyFilter() { return detail::keyFilter; }

DialogInput PressKey(int vk) { return DialogInput{DialogInput::Kind::Key, vk, {}}; }

std::vector<DialogInput> TypeText(std::string_view sjis) {
    std::vector<DialogInput> out;
    platform::ForEachSjisChar(sjis, [&](size_t i, size_t n) {
        // Going through uint8_t avoids sign extension where char is signed: the bytes 0x82 and
        // 0xA0 must give 0x82A0, not a negative code.
        int code = static_cast<uint8_t>(sjis[i]);
        if (n == 2) code = code << 8 | static_cast<uint8_t>(sjis[i + 1]);
        out.push_back(DialogInput{DialogInput::Kind::Char, code, {}});
    });
    return out;
}

DialogInput ClickItem(int id) { return DialogInput{DialogInput::Kind::Click, id, {}}; }

DialogInput CloseBox() { return DialogInput{DialogInput::Kind::Close, 0, {}}; }

DialogInput PauseFor(int milliseconds) { return DialogInput{DialogInput::Kind::Pause, milliseconds, {}}; }

DialogInput CallWith(std::function<void(HWND dialog)> call) {
    return DialogInput{DialogInput::Kind::Call, 0, std::move(call)};
}

// Scripts are used in the order they were queued, so one for a nested dialog goes after its
// parent's.
void QueueDialogScript(std::vector<DialogInput> script) { detail::scripts.push_back(std::move(script)); }

// A script that a running dialog has already taken plays on, since the loop holds its own copy.
void ClearDialogScripts() { detail::scripts.clear(); }

}  // namespace ui
