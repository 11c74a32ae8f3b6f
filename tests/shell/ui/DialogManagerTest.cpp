// The dialog framework and the dialog manager under it: the keyboard hook's copies and what it
// swallows, how long the hook lives, the close boxes, a second modal run, Tab and the default button,
// and the picture the dialogs are drawn into.
#include <SDL.h>

#include <cstring>

#include "DialogFixture.h"
#include "shell/ui/cFileSelectDialog.h"
#include "shell/ui/cNameEntryDialog.h"
#include "shell/ui/cStartupDialog.h"
#include "support/Log.h"

namespace {

using namespace platform;

constexpr LPARAM DOWN = 1;
constexpr LPARAM UP = static_cast<LPARAM>(0xC0000001u);

struct Posted {
    size_t keyDown, keyUp, hookKey;
};

Posted Count() {
    return {CountPostedWindowMessages(WM_KEYDOWN), CountPostedWindowMessages(WM_KEYUP),
            CountPostedWindowMessages(WM_HOOKKEY)};
}

struct HookCase {
    const char* what;
    int vk;
    LPARAM flags;
    LRESULT answer;  // 1: the key is swallowed
    Posted copies;   // what the dialog window is sent
};

void ExpectHookCases(const std::vector<HookCase>& cases) {
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Posted before = Count();
        EXPECT_EQ(KeyboardHookProc(0, static_cast<WPARAM>(c.vk), c.flags), c.answer);
        const Posted after = Count();
        EXPECT_EQ(after.keyDown - before.keyDown, c.copies.keyDown);
        EXPECT_EQ(after.keyUp - before.keyUp, c.copies.keyUp);
        EXPECT_EQ(after.hookKey - before.hookKey, c.copies.hookKey);
    }
}

SDL_Event Composition(const char8_t* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, reinterpret_cast<const char*>(utf8), sizeof e.edit.text - 1);
    return e;
}

SDL_Event Commit(const char8_t* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof e.text.text - 1);
    return e;
}

TEST_F(DialogTest, TheHookCopiesKeysToTheDialogAndKeepsCtrl) {
    const std::vector<HookCase> plain = {
        {"Enter", VK_RETURN, DOWN, 0, {1, 0, 0}},
        {"Tab never", VK_TAB, DOWN, 0, {0, 0, 0}},
        {"Left", VK_LEFT, DOWN, 0, {0, 0, 1}},
        {"Down", VK_DOWN, DOWN, 0, {0, 0, 1}},
        {"Space", VK_SPACE, DOWN, 0, {0, 0, 1}},
        {"Delete", VK_DELETE, DOWN, 0, {0, 0, 1}},
        {"F1", VK_F1, DOWN, 0, {0, 0, 1}},
        {"F8", VK_F1 + 7, DOWN, 0, {0, 0, 1}},
        {"F9 is an ordinary key", VK_F1 + 8, DOWN, 0, {1, 0, 0}},
        {"a letter", 'A', DOWN, 0, {1, 0, 0}},
        {"Escape is not swallowed in the framework's dialog", VK_ESCAPE, DOWN, 0, {1, 0, 0}},
        {"a release", 'A', UP, 0, {0, 1, 0}},
    };
    const std::vector<HookCase> composing = {
        {"Enter confirms the composition", VK_RETURN, DOWN, 0, {0, 0, 0}},
        {"Left moves inside the composition", VK_LEFT, DOWN, 0, {1, 0, 0}},
        {"Space converts", VK_SPACE, DOWN, 0, {1, 0, 0}},
    };
    int ctrlAfterPress = -1, ctrlAfterRelease = -1;
    Script({One(ui::CallWith([&](HWND) {
                ExpectHookCases(plain);
                const Posted before = Count();
                EXPECT_EQ(KeyboardHookProc(-1, 'A', DOWN), 0);
                EXPECT_EQ(KeyboardHookProc(3, 'A', DOWN), 0) << "HC_NOREMOVE";
                EXPECT_EQ(Count().keyDown, before.keyDown) << "no copies for those codes";
                KeyboardHookProc(0, VK_CONTROL, DOWN);
                ctrlAfterPress = bCtrlDown;
                KeyboardHookProc(0, VK_CONTROL, UP);
                ctrlAfterRelease = bCtrlDown;
                InjectSdlEvent(Composition(u8"か"));
            })),
            One(ui::CallWith([&](HWND) { ExpectHookCases(composing); })),
            One(ui::CallWith([&](HWND) { InjectSdlEvent(Commit(u8"か")); })), One(ui::CloseBox())});
    cNameEntryDialog dialog(&wndMain);
    dialog.DoModal(0);
    EXPECT_EQ(ctrlAfterPress, 1);
    EXPECT_EQ(ctrlAfterRelease, 0);
}

TEST_F(DialogTest, EscapeIsSwallowedInTheFileChooserUnlessTheInputMethodComposes) {
    bool openAfterEscape = false;
    const std::vector<HookCase> chooser = {
        {"Escape press", VK_ESCAPE, DOWN, 1, {0, 0, 0}},
        {"Escape release", VK_ESCAPE, UP, 1, {0, 0, 0}},
        {"another key", 'A', DOWN, 0, {0, 0, 0}},
    };
    const std::vector<HookCase> composing = {{"Escape cancels the composition", VK_ESCAPE, DOWN, 0, {0, 0, 0}}};
    // The chooser opens from the file-selection host, a dialog of the framework that installs the hook.
    ui::QueueDialogScript({ui::PressKey(VK_ESCAPE), ui::CallWith([&](HWND chooserWindow) {
                               openAfterEscape = true;
                               EXPECT_EQ(ui::GetActiveWindow(), chooserWindow);
                               ExpectHookCases(chooser);
                               InjectSdlEvent(Composition(u8"か"));
                           }),
                           ui::CallWith([&](HWND) { ExpectHookCases(composing); }),
                           ui::CallWith([&](HWND) { InjectSdlEvent(Commit(u8"")); }), ui::CloseBox()});
    std::string path;
    cFileSelectDialog dialog(&wndMain, &path, cFileSelectDialog::MODE_OPEN_STAGE);
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_TRUE(openAfterEscape);
}

TEST_F(DialogTest, TheHookLivesAsLongAsTheOutermostDialog) {
    bool innerHooked = false, hookedAfterInner = false;
    int secondRun = -1;
    Script({One(ui::CallWith([&](HWND) {
                secondRun = pCurNameEntryDialog->DoModal(0);
                ui::QueueDialogScript({ui::CallWith([&](HWND) { innerHooked = hKeyboardHook != nullptr; }), ui::CloseBox()});
                cStartupDialog inner(&wndMain);
                inner.DoModal(0);
                hookedAfterInner = hKeyboardHook != nullptr;
            })),
            One(ui::CloseBox())});
    cNameEntryDialog outer(&wndMain);
    EXPECT_EQ(outer.DoModal(0), 0);
    EXPECT_EQ(secondRun, 0) << "a dialog that runs already does not run again";
    EXPECT_TRUE(innerHooked);
    EXPECT_TRUE(hookedAfterInner);
    EXPECT_EQ(hKeyboardHook, nullptr);
}

TEST_F(DialogTest, TheMainWindowsCloseBoxClosesTheDialogOnly) {
    Script({One(ui::CallWith([](HWND) { InjectWindowEvent(InjectedEvent::Close); }))});
    cNameEntryDialog dialog(&wndMain);
    EXPECT_EQ(dialog.DoModal(0), 0);
    EXPECT_NE(wndMain.m_hWnd, nullptr);
    EXPECT_EQ(CountPostedWindowMessages(WM_CLOSE), 0u);
}

TEST_F(DialogTest, AFatalStopDuringADialogEndsItAndStillClosesTheProgram) {
    Script({One(ui::CallWith([](HWND) { FatalStop(wndMain.m_hWnd, "stop"); }))});
    cNameEntryDialog dialog(&wndMain);
    EXPECT_EQ(dialog.DoModal(0), 0);
    // The stop's own close, taken by the dialog, and the one handed on to the main window.
    EXPECT_EQ(CountPostedWindowMessages(WM_CLOSE), 2u);
    WindowMessage m;
    ASSERT_TRUE(PeekMainMessage(m));
    EXPECT_EQ(m.msg, WM_CLOSE);
    EXPECT_EQ(m.hwnd, wndMain.m_hWnd);
}

TEST_F(DialogTest, TabGoesRoundTheControlsAndEnterPressesTheDefaultButton) {
    std::vector<int> focus;
    auto note = ui::CallWith([&](HWND) { focus.push_back(ui::GetDlgCtrlID(ui::GetFocus())); });
    Script({One(note), One(ui::PressKey(VK_TAB)), One(note), One(ui::PressKey(VK_TAB)), One(note),
            One(ui::PressKey(VK_TAB)), One(note), One(ui::PressKey(VK_TAB)), One(note),
            One(ui::CallWith([](HWND) { SetKeyDown(VK_SHIFT, true); })), One(ui::PressKey(VK_TAB)),
            One(ui::CallWith([](HWND) { SetKeyDown(VK_SHIFT, false); })), One(note),
            // The radio buttons: Down checks the next one; Space on the check box checks it.
            One(ui::PressKey(VK_TAB)), One(ui::PressKey(VK_DOWN)), One(note), One(ui::PressKey(VK_TAB)),
            One(ui::PressKey(VK_SPACE)), One(ui::PressKey(VK_RETURN))});
    cStartupDialog dialog(&wndMain);
    EXPECT_EQ(dialog.DoModal(0), 1) << "Enter on the check box presses the start button";
    // The checked radio, the check box, start, cancel, round to the radio; Shift+Tab back to cancel;
    // Tab to the radio, Down to DirectDraw.
    EXPECT_EQ(focus, (std::vector<int>{1002, 1004, 1000, 1001, 1002, 1001, 1003}));
    EXPECT_EQ(recBoot.m_nDrawMode, 0);
    EXPECT_EQ(recBoot.m_bNoAsk, 1);
}

// The name entry lies at (130, 70) in the picture (see below), its client area 3 pixels in; its OK
// button at units (30, 35), 50 x 18, is pixels (52, 52) to (139, 79) there: (185, 125) to (272, 152)
// in the picture, which the headless window shows unscaled at its client origin.
TEST_F(DialogTest, AButtonIsPressedWhereTheMouseGoesDownAndUp) {
    const HWND main = wndMain.m_hWnd;
    bool openAfterMovingAway = false;
    Script({One(ui::CallWith([&](HWND) {
                PostWindowMessage(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 140));
                PostWindowMessage(main, WM_LBUTTONUP, 0, MAKELPARAM(100, 140));
            })),
            One(ui::CallWith([&](HWND) {
                openAfterMovingAway = true;
                PostWindowMessage(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(186, 126));
                PostWindowMessage(main, WM_LBUTTONUP, 0, MAKELPARAM(271, 151));
            })),
            One(ui::CloseBox())});
    cNameEntryDialog dialog(&wndMain);
    EXPECT_EQ(dialog.DoModal(0), 1);
    EXPECT_TRUE(openAfterMovingAway) << "a release away from the button does not press it";
}

TEST_F(DialogTest, TheDialogIsDrawnOverTheLastFrameWhichComesBackAfterwards) {
    std::vector<uint32_t> blue(640 * 480, 0x0000FF);
    GetPresenter().PresentFrame(blue.data(), 640, 480, 640);
    // Headless the main window's client area starts at its frame: (100, 100) + (3, 3 + 19) on the
    // desktop. The name entry asks for (233, 192) and so lies at (130, 70) in the picture; it is
    // 110 x 65 units (192 x 97 pixels) inside a 3-pixel frame.
    Frame during;
    Script({One(ui::CallWith([&](HWND) { during = GetPresenter().LastFrame(); })), One(ui::CloseBox())});
    cNameEntryDialog dialog(&wndMain);
    dialog.DoModal(0);
    ASSERT_EQ(during.width, 640);
    EXPECT_EQ(during.At(129, 100), 0x0000FFu) << "left of the dialog";
    EXPECT_EQ(during.At(130, 100), 0xD4D0C8u) << "its frame's outer edge";
    EXPECT_EQ(during.At(131, 100), 0xFFFFFFu) << "its frame's light inner edge";
    EXPECT_EQ(during.At(140, 150), 0xD4D0C8u) << "its face";
    EXPECT_EQ(during.At(130 + 198, 100), 0x0000FFu) << "right of the dialog";
    EXPECT_EQ(during.At(200, 70 + 103), 0x0000FFu) << "below it";
    const Frame after = GetPresenter().LastFrame();
    EXPECT_EQ(after.pixels, blue);
}

TEST_F(DialogTest, AFrameDrawnWhileTheDialogRunsGoesUnderIt) {
    std::vector<uint32_t> blue(640 * 480, 0x0000FF), red(640 * 480, 0xFF0000);
    GetPresenter().PresentFrame(blue.data(), 640, 480, 640);
    Frame during;
    // A game thread that has not parked yet presents one more frame.
    Script({One(ui::CallWith([&](HWND) { GetPresenter().PresentFrame(red.data(), 640, 480, 640); })),
            One(ui::CallWith([&](HWND) { during = GetPresenter().LastFrame(); })), One(ui::CloseBox())});
    cNameEntryDialog dialog(&wndMain);
    dialog.DoModal(0);
    ASSERT_EQ(during.width, 640);
    EXPECT_EQ(during.At(129, 100), 0xFF0000u);
    EXPECT_EQ(during.At(140, 150), 0xD4D0C8u) << "the dialog is on top again";
    EXPECT_EQ(GetPresenter().LastFrame().pixels, red) << "the newer frame stays when the dialog ends";
}

}  // namespace
