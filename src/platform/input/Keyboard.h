#pragma once
// The key-state table: which keys are held, indexed by Windows virtual-key code, because that is the
// code the key configuration file stores and the game asks about. The window thread writes it from
// its keyboard events (or a test or a script writes it directly); the game thread reads it, either one
// key at a time or as a snapshot taken once per poll, so that one poll sees one consistent keyboard.
#include <array>
#include <cstdint>

union SDL_Event;

namespace platform {

// Virtual-key codes of the keys that have names; letters and digits are their upper-case ASCII codes.
// The mouse buttons have codes in the same table (the window code reads them as keys).
enum : int {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_KANA = 0x15, VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SELECT = 0x29, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F24 = 0x87,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_NEC_EQUAL = 0x92,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_BROWSER_BACK = 0xA6, VK_BROWSER_FORWARD = 0xA7, VK_BROWSER_REFRESH = 0xA8, VK_BROWSER_STOP = 0xA9,
    VK_BROWSER_SEARCH = 0xAA, VK_BROWSER_FAVORITES = 0xAB, VK_BROWSER_HOME = 0xAC,
    VK_VOLUME_MUTE = 0xAD, VK_VOLUME_DOWN = 0xAE, VK_VOLUME_UP = 0xAF,
    VK_MEDIA_NEXT_TRACK = 0xB0, VK_MEDIA_PREV_TRACK = 0xB1, VK_MEDIA_STOP = 0xB2, VK_MEDIA_PLAY_PAUSE = 0xB3,
    VK_LAUNCH_MAIL = 0xB4, VK_LAUNCH_MEDIA_SELECT = 0xB5, VK_LAUNCH_APP1 = 0xB6, VK_LAUNCH_APP2 = 0xB7,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2, VK_OEM_COPY = 0xF2, VK_CRSEL = 0xF7, VK_EXSEL = 0xF8,
};

// The keys held at one moment.
struct KeyStates {
    std::array<uint8_t, 256> down{};
    // A code outside the table (the configuration file stores 16-bit codes) is never held.
    bool IsDown(int vk) const { return vk >= 0 && vk < 256 && down[vk] != 0; }
};

// Presses or releases a key. Pressing or releasing a left or right Shift, Ctrl or Alt also sets the
// side-less code (VK_SHIFT ...) to whether either side is held, as Windows reports them.
void SetKeyDown(int vk, bool down);
void ReleaseAllKeys();

// A copy of the whole table, taken in one step.
KeyStates TakeKeyboardSnapshot();

// The state of one key now: negative while it is held, 0 otherwise.
int16_t GetAsyncKeyState(int vk);
inline bool IsKeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The window thread hands every SDL event to this. Key presses and releases update the table; losing
// the keyboard focus releases every key, since the releases that follow go to another window. Returns
// true when the event was a keyboard event.
bool HandleKeyboardEvent(const SDL_Event& event);

// The virtual-key code a key press or release event stands for (what WM_KEYDOWN carries); 0 for
// another event or a key without a code.
int VirtualKeyOfEvent(const SDL_Event& event);

}  // namespace platform
