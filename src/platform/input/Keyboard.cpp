/*
 * Turns SDL key events into a table of Windows virtual-key codes that other threads can ask at any
 * time. An event goes through HandleKey, which has VirtualKeyOf translate the physical key and
 * notes in heldAs which code that key set; the release then works from the note. SetKeyDown
 * changes the table without a physical key behind it. One mutex guards both the table and the
 * notes, and the two are cleared together when the window loses focus.
 */
#include "platform/input/Keyboard.h"

#include <SDL.h>

#include <mutex>

namespace platform {
namespace {

// Guards table and heldAs. It is not recursive, so code that already holds it calls the functions
// ending in Locked, which do not take it again.
std::mutex keyMutex;
KeyStates table;
// The code each physical key set when it went down, so that its release clears the same code even
// when the layout or Num Lock changed in between.
std::array<uint8_t, SDL_NUM_SCANCODES> heldAs{};

// Several scancodes may share one code, but a scancode belongs in the list once: a later entry
// would overwrite the earlier one in BuildScanTable.
struct ScanToVk {
    SDL_Scancode scancode;
    uint8_t vk;
};

// Keys other than letters, by position on the US layout, as Windows' US layout names them; the JIS
// keys by the codes the Japanese layout gives them.
constexpr ScanToVk kScanToVk[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_RETURN2, VK_RETURN}, {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK}, {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL}, {SDL_SCANCODE_CANCEL, VK_CANCEL},
    {SDL_SCANCODE_CLEAR, VK_CLEAR}, {SDL_SCANCODE_PAUSE, VK_PAUSE}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_INSERT, VK_INSERT}, {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END}, {SDL_SCANCODE_PAGEUP, VK_PRIOR}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_LEFT, VK_LEFT}, {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_SELECT, VK_SELECT}, {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_HELP, VK_HELP}, {SDL_SCANCODE_CRSEL, VK_CRSEL}, {SDL_SCANCODE_EXSEL, VK_EXSEL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_LALT, VK_LMENU}, {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_LGUI, VK_LWIN}, {SDL_SCANCODE_RGUI, VK_RWIN}, {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_MENU, VK_APPS}, {SDL_SCANCODE_SLEEP, VK_SLEEP},
    {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_2, '2'}, {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'}, {SDL_SCANCODE_6, '6'}, {SDL_SCANCODE_7, '7'}, {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'}, {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS}, {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4}, {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7}, {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_INTERNATIONAL1, VK_OEM_102}, {SDL_SCANCODE_INTERNATIONAL2, VK_OEM_COPY},
    {SDL_SCANCODE_INTERNATIONAL3, VK_OEM_5}, {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT}, {SDL_SCANCODE_LANG1, VK_KANA}, {SDL_SCANCODE_LANG2, VK_KANJI},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VK_ADD}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE}, {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_SEPARATOR, VK_SEPARATOR}, {SDL_SCANCODE_KP_EQUALS, VK_OEM_NEC_EQUAL},
    {SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE}, {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN}, {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK}, {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP}, {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL}, {SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDL_SCANCODE_COMPUTER, VK_LAUNCH_APP1}, {SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2},
    {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK}, {SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH}, {SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP},
    {SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH}, {SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME},
};

// The numeric keypad without Num Lock works as the cursor block, as on Windows.
constexpr uint8_t kKeypadNumLock[11] = {VK_NUMPAD0, VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3,
                                        VK_NUMPAD0 + 4, VK_NUMPAD0 + 5, VK_NUMPAD0 + 6, VK_NUMPAD0 + 7,
                                        VK_NUMPAD0 + 8, VK_NUMPAD0 + 9, VK_DECIMAL};
// Same order as kKeypadNumLock, so that one index serves both: 4 is the keypad's 4 there and the
// left arrow here, 10 is the decimal point there and Delete here.
constexpr uint8_t kKeypadCursor[11] = {VK_INSERT, VK_END,  VK_DOWN, VK_NEXT, VK_LEFT,  VK_CLEAR,
                                       VK_RIGHT,  VK_HOME, VK_UP,   VK_PRIOR, VK_DELETE};

// Positions that nothing names stay 0, which the callers take as "no code".
std::array<uint8_t, SDL_NUM_SCANCODES> BuildScanTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const ScanToVk& e : kScanToVk) t[e.scancode] = e.vk;
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = static_cast<uint8_t>('A' + i);
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(VK_F1 + i);
    // SDL's scancodes for F13 to F24 do not follow on from F12, hence a second loop, while the
    // Windows codes run on: F13 is VK_F1 + 12.
    for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F13 + i] = static_cast<uint8_t>(VK_F1 + 12 + i);
    return t;
}

// SDL orders the keypad 1 ... 9, 0, period.
int KeypadIndex(SDL_Scancode sc) {
    // Gives the digit itself as the index: KP_7 is six places after KP_1, and 6 + 1 = 7.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return sc - SDL_SCANCODE_KP_1 + 1;
    if (sc == SDL_SCANCODE_KP_0) return 0;
    if (sc == SDL_SCANCODE_KP_PERIOD) return 10;
    return -1;
}

// The punctuation that a layout may put where the US layout has a letter (the M position of an
// AZERTY keyboard is the comma).
uint8_t PunctuationKey(SDL_Keycode sym) {
    // SDL's key symbol for a printing key is its character without Shift, so it can be compared
    // with plain characters.
    static constexpr struct { char c; uint8_t vk; } kMarks[] = {
        {';', VK_OEM_1}, {'=', VK_OEM_PLUS}, {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS}, {'.', VK_OEM_PERIOD},
        {'/', VK_OEM_2}, {'`', VK_OEM_3}, {'[', VK_OEM_4}, {'\\', VK_OEM_5}, {']', VK_OEM_6}, {'\'', VK_OEM_7}};
    for (const auto& m : kMarks)
        if (sym == m.c) return m.vk;
    // 0 sends the caller back to naming the key by its position.
    return 0;
}

// Letters follow the keyboard layout, as Windows' letter codes do (the Q position of an AZERTY
// keyboard is "A"); every other key is named by its position.
uint8_t VirtualKeyOf(const SDL_Keysym& key) {
    // Built at the first call. The language makes that safe between threads, which matters because
    // VirtualKeyOfEvent comes here without the mutex.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> scanTable = BuildScanTable();
    // The symbol is asked before the position, so a letter counts wherever the layout puts it: M
    // on an AZERTY keyboard, at the US semicolon, gives "M".
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<uint8_t>('A' + (key.sym - SDLK_a));
    // Only letter positions are asked for punctuation. A symbol that is neither a Latin letter nor
    // a listed mark, as on a Cyrillic layout, falls through to the US letter of that position.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        uint8_t mark = PunctuationKey(key.sym);
        if (mark != 0) return mark;
    }
    int pad = KeypadIndex(key.scancode);
    // Num Lock is taken from the event itself, so the same key can give two codes at different
    // times; HandleKey deals with a change while it is held.
    if (pad >= 0) return (key.mod & KMOD_NUM) ? kKeypadNumLock[pad] : kKeypadCursor[pad];
    if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES) return 0;
    return scanTable[key.scancode];
}

// The code without a side is worked out from both sides: with both Shift keys down, letting go of
// the left one leaves VK_SHIFT held by the right one.
void SetSideless(int sideless, int left, int right) {
    table.down[sideless] = (table.down[left] || table.down[right]) ? 1 : 0;
}

// The caller holds keyMutex. Codes outside 0 to 255 are ignored. The link runs one way: setting a
// sided code updates the sideless one, but setting VK_SHIFT itself leaves left and right alone.
void SetKeyDownLocked(int vk, bool down) {
    if (vk < 0 || vk >= 256) return;
    table.down[vk] = down ? 1 : 0;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetSideless(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetSideless(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU) SetSideless(VK_MENU, VK_LMENU, VK_RMENU);
}

// Two physical keys may give one code (the keypad's 4 without Num Lock and the left arrow): the code
// stays held while either is.
bool HeldByAnotherKey(uint8_t vk) {
    // The caller clears its own key's entry first, or the search would find that very key. It must
    // not ask for 0 either, which matches every key that is up.
    for (uint8_t held : heldAs)
        if (held == vk) return true;
    return false;
}

void HandleKey(const SDL_KeyboardEvent& key) {
    SDL_Scancode sc = key.keysym.scancode;
    // The scancode is used as an index into heldAs below, so anything outside the array is dropped
    // here.
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    std::lock_guard<std::mutex> lock(keyMutex);
    if (key.state == SDL_PRESSED) {
        uint8_t vk = VirtualKeyOf(key.keysym);
        if (vk == 0) return;
        // A key still down may repeat under another code: the keypad's 4 is held and Num Lock goes
        // off, so the digit's code is released before the left arrow's is set. Without this the
        // digit would stay held for good, as the note in heldAs is about to be replaced.
        if (heldAs[sc] != 0 && heldAs[sc] != vk) {
            uint8_t before = heldAs[sc];
            heldAs[sc] = 0;
            if (!HeldByAnotherKey(before)) SetKeyDownLocked(before, false);
        }
        heldAs[sc] = vk;
        // A repeat with the same code comes here too and changes nothing.
        SetKeyDownLocked(vk, true);
        return;
    }
    // Without a note, for instance when the focus was lost while the key was down, the release is
    // translated as the key reads now.
    uint8_t vk = heldAs[sc] != 0 ? heldAs[sc] : VirtualKeyOf(key.keysym);
    heldAs[sc] = 0;
    if (vk != 0 && !HeldByAnotherKey(vk)) SetKeyDownLocked(vk, false);
}

// The caller holds keyMutex. Both go together: a note left in heldAs would make HeldByAnotherKey
// keep its code down after other keys are released.
void ReleaseAllLocked() {
    table = KeyStates{};
    heldAs.fill(0);
}

}  // namespace

// Leaves no note in heldAs, so a physical key with the same code clears it when released.
void SetKeyDown(int vk, bool down) {
    std::lock_guard<std::mutex> lock(keyMutex);
    SetKeyDownLocked(vk, down);
}

void ReleaseAllKeys() {
    std::lock_guard<std::mutex> lock(keyMutex);
    ReleaseAllLocked();
}

// A copy made under the lock: all keys as of one moment, untouched by later events.
KeyStates TakeKeyboardSnapshot() {
    std::lock_guard<std::mutex> lock(keyMutex);
    return table;
}

int16_t GetAsyncKeyState(int vk) {
    std::lock_guard<std::mutex> lock(keyMutex);
    // -32768 is the 16-bit value with only the top bit set, the "down now" bit of the Windows
    // call. The low bit, pressed since the last call, is not reported here.
    return table.IsDown(vk) ? static_cast<int16_t>(-32768) : 0;
}

bool HandleKeyboardEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            return true;
        case SDL_WINDOWEVENT:
            // The releases of keys held now will go to another window, so without this they would
            // read as held after the focus returns. The answer is still false, since this is no
            // key event.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys();
            return false;
        default:
            return false;
    }
}

// Translates the event alone and leaves the table as it is. For a release this is what the key
// means now, which can differ from the code its press set if Num Lock or the layout changed in
// between.
int VirtualKeyOfEvent(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return 0;
    return VirtualKeyOf(event.key.keysym);
}

}  // namespace platform
