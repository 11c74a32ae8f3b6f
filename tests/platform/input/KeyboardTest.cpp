/*
 * Sends key events to the keyboard table and checks which Windows virtual-key codes it then
 * reports as held. Most tests build SDL events by hand and pass them straight to
 * HandleKeyboardEvent; the last sends them through SDL's queue and on to cInputDevice. The table
 * is shared by the whole process, which is why the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestSupport.h"
#include "media/input/InputDevice.h"
#include "platform/input/Keyboard.h"

using namespace platform;

namespace {

// Scancode (the place of the key) and sym (what the layout puts there) are given apart, so that a
// case can make them disagree.
SDL_Event KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

void Press(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) { HandleKeyboardEvent(KeyEvent(true, sc, sym, mod)); }
void Release(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    HandleKeyboardEvent(KeyEvent(false, sc, sym, mod));
}

// Works from a single snapshot and lists the codes in rising order, so expected lists must be in
// that order too: VK_SHIFT (0x10) comes before VK_LSHIFT (0xA0).
std::vector<int> HeldKeys() {
    KeyStates keys = TakeKeyboardSnapshot();
    std::vector<int> out;
    for (int vk = 0; vk < 256; ++vk)
        if (keys.IsDown(vk)) out.push_back(vk);
    return out;
}

}  // namespace

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseAllKeys(); }
    void TearDown() override { ReleaseAllKeys(); }
};

TEST_F(KeyboardTest, KeysGiveTheirVirtualKeyCodes) {
    // Where layout and place disagree, the sym decides: the Q position with SDLK_a gives 'A'. With
    // no sym, the scancode can still give a code, as INTERNATIONAL3 does. Keypad digits depend on
    // Num Lock: KP_4 is 0x64 with it and VK_LEFT without. Function keys count up from 0x70, so F13
    // is 0x70 + 12 = 0x7C. Shift, Control and Alt set two codes, the general one and the one for
    // their side.
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        std::vector<int> held;
    } cases[] = {
        {SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, {'Z'}},
        {SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, {'A'}},  // the A of an AZERTY keyboard
        {SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, {VK_OEM_COMMA}},
        {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, {'0'}},
        {SDL_SCANCODE_7, SDLK_7, KMOD_NONE, {'7'}},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, {0x70}},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, {0x7B}},
        {SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, {0x7C}},
        {SDL_SCANCODE_F24, SDLK_F24, KMOD_NONE, {0x87}},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, {37}},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, {38}},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, {39}},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, {40}},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, {0x20}},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, {0x0D}},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, {0x0D}},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, {0x1B}},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, {VK_SHIFT, VK_LSHIFT}},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_NONE, {VK_CONTROL, VK_RCONTROL}},
        {SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE, {VK_MENU, VK_RMENU}},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, {0x64}},
        {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, {VK_LEFT}},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, {0x60}},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, {VK_DELETE}},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, {0x6A}},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_NONE, {0xBA}},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, {0xC0}},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, KMOD_NONE, {0xDE}},
        {SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, KMOD_NONE, {0xE2}},
        {SDL_SCANCODE_INTERNATIONAL3, SDLK_UNKNOWN, KMOD_NONE, {0xDC}},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, {0x21}},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, {0x2C}},
        {SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_NONE, {0x5B}},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        Press(c.scancode, c.sym, c.mod);
        EXPECT_EQ(HeldKeys(), c.held);
        Release(c.scancode, c.sym, c.mod);
        EXPECT_EQ(HeldKeys(), std::vector<int>{});
    }
}

TEST_F(KeyboardTest, ReleaseClearsWhatThePressSet) {
    // Num Lock switched off while the key was held.
    Press(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM);
    EXPECT_EQ(HeldKeys(), std::vector<int>{0x68});
    // Translated afresh without Num Lock, this release would mean VK_UP and leave 0x68 held for
    // good. It has to clear the code that the press set.
    Release(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE);
    EXPECT_EQ(HeldKeys(), std::vector<int>{});

    // Two keys that give one code: it stays held until both are up.
    Press(SDL_SCANCODE_LEFT, SDLK_LEFT);
    Press(SDL_SCANCODE_KP_4, SDLK_KP_4);
    Release(SDL_SCANCODE_LEFT, SDLK_LEFT);
    // A held key has the top bit of the 16-bit result set, which makes it negative.
    EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);
    Release(SDL_SCANCODE_KP_4, SDLK_KP_4);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);

    Press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    Press(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    Release(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    // VK_SHIFT belongs to both shift keys, so letting go of the left one takes away VK_LSHIFT
    // alone.
    EXPECT_EQ(HeldKeys(), (std::vector<int>{VK_SHIFT, VK_RSHIFT}));
    Release(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    EXPECT_EQ(HeldKeys(), std::vector<int>{});
}

TEST_F(KeyboardTest, LosingFocusReleasesEveryKey) {
    Press(SDL_SCANCODE_X, SDLK_x);
    Press(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The result is false even though the event has emptied the table.
    EXPECT_FALSE(HandleKeyboardEvent(e));
    EXPECT_EQ(HeldKeys(), std::vector<int>{});
    // The key itself may come up after the focus has gone; this late release finds nothing held
    // and must change nothing.
    Release(SDL_SCANCODE_X, SDLK_x);
    EXPECT_EQ(HeldKeys(), std::vector<int>{});
}

TEST_F(KeyboardTest, CodesOutsideTheTableAreNeverHeld) {
    // The codes run from 0 to 255. Setting one outside must neither fail nor mark another key, and
    // asking for one gives 0.
    SetKeyDown(300, true);
    SetKeyDown(-1, true);
    EXPECT_EQ(HeldKeys(), std::vector<int>{});
    EXPECT_EQ(GetAsyncKeyState(300), 0);
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    SetKeyDown(VK_F1, true);
    // -32768 is 0x8000 as a signed 16-bit number: the top bit alone, with the low bit clear.
    EXPECT_EQ(GetAsyncKeyState(VK_F1), -32768);
}

// The whole way: a key event through SDL's own queue, into the table, into the device.
TEST_F(KeyboardTest, AnSdlKeyEventReachesTheDevice) {
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleKeyboardEvent(e);
    };
    cInputDevice device;
    // The same two keys go down in the first round and up in the second, so the device must also
    // return to rest.
    for (bool down : {true, false}) {
        SDL_Event e = KeyEvent(down, SDL_SCANCODE_Z, SDLK_z);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // SDL copies a pushed event into its queue, so e can be used again at once.
        e = KeyEvent(down, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        pump();
        EXPECT_EQ(GetAsyncKeyState('Z') < 0, down);
        // Poll comes after the pump, since the device can see only what has already reached the
        // table. With Right held m_nDirNum is 6, and with no direction 5.
        device.Poll(3);
        EXPECT_EQ(device.m_wButton, down ? 1 : 0);
        EXPECT_EQ(device.m_wDir, down ? 2 : 0);
        EXPECT_EQ(device.m_nDirNum, down ? 6 : 5);
    }
    SDL_Quit();
}
