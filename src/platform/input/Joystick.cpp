/*
 * Keeps a table of joystick slots that is written from two sides and read by copy.
 * HandleJoystickEvent turns SDL's events into Added, Removed and Moved, which open, close and
 * re-read the devices; AttachJoystick and its companions write slots directly, with no device
 * behind them. Everything goes through joyMutex, so a reader gets one whole position and not a
 * mixture of two. SDL's handles live in a map of their own, apart from the slots, because a slot
 * can be overwritten or emptied while its device is still open.
 */
#include "platform/input/Joystick.h"

#include "platform/sdl/SdlLibrary.h"

#include <array>
#include <map>
#include <mutex>

namespace platform {
namespace {

// As many slots as the Windows joystick driver offers.
constexpr int kSlots = 16;
// SDL gives real joysticks instance numbers from 0 up, so no device event finds a scripted slot.
constexpr SDL_JoystickID kScripted = -1;

// The caps are read once, when the joystick is plugged in; the position is replaced whole at each
// change.
struct Slot {
    bool present = false;
    SDL_JoystickID instance = kScripted;
    JoystickCaps caps;
    JoystickPosition position;
};

std::mutex joyMutex;
std::array<Slot, kSlots> slots;
// The open SDL joysticks by instance; only the thread that pumps SDL's events touches them.
std::map<SDL_JoystickID, SDL_Joystick*> opened;

bool ValidSlot(int id) { return id >= 0 && id < kSlots; }

DWORD AxisPosition(SDL_Joystick* joystick, int axis) {
    // An axis the device lacks reads as centred. Otherwise SDL's -32768 to 32767 is moved up to 0
    // to 65535, and 0 lands on 32768.
    if (axis >= SDL_JoystickNumAxes(joystick)) return JOY_AXISCENTER;
    return static_cast<DWORD>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

DWORD HatAngle(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return JOY_POVCENTERED;
    }
}

JoystickPosition ReadSdlPosition(SDL_Joystick* joystick) {
    JoystickPosition p;
    p.dwXpos = AxisPosition(joystick, 0);
    p.dwYpos = AxisPosition(joystick, 1);
    int buttons = SDL_JoystickNumButtons(joystick);
    // The button word has 32 bits, so further buttons are left out; a shift by 32 or more would be
    // undefined.
    for (int i = 0; i < buttons && i < 32; ++i)
        if (SDL_JoystickGetButton(joystick, i)) p.dwButtons |= 1u << i;
    if (SDL_JoystickNumHats(joystick) > 0) p.dwPOV = HatAngle(SDL_JoystickGetHat(joystick, 0));
    return p;
}

JoystickCaps SdlCaps(SDL_Joystick* joystick) {
    JoystickCaps caps;
    int buttons = SDL_JoystickNumButtons(joystick);
    // Clipped to the same 32 buttons that ReadSdlPosition can report.
    caps.wNumButtons = static_cast<UINT>(buttons < 32 ? buttons : 32);
    // SDL's hats have eight positions, which is what a four-direction hat reports.
    if (SDL_JoystickNumHats(joystick) > 0) caps.wCaps = JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return caps;
}

// The caller holds joyMutex.
int SlotOfInstance(SDL_JoystickID instance) {
    for (int i = 0; i < kSlots; ++i)
        if (slots[i].present && slots[i].instance == instance) return i;
    return -1;
}

// The device index is good only for opening; the instance number identifies the joystick from then
// on.
void Added(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) return;
    SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    std::lock_guard<std::mutex> lock(joyMutex);
    if (opened.count(instance) || SlotOfInstance(instance) >= 0) {
        // SDL counts the opens of a device, so this gives back only the extra one and the first
        // handle stays good.
        SDL_JoystickClose(joystick);
        return;
    }
    for (Slot& slot : slots) {
        if (slot.present) continue;
        slot = Slot{true, instance, SdlCaps(joystick), ReadSdlPosition(joystick)};
        opened[instance] = joystick;
        return;
    }
    // All slots are taken: the joystick is let go, and a slot that empties later does not bring it
    // in without a new event.
    SDL_JoystickClose(joystick);
}

void Removed(SDL_JoystickID instance) {
    std::lock_guard<std::mutex> lock(joyMutex);
    // Slot and handle are looked up separately: a script may have taken over or emptied the slot,
    // and the handle must still be closed.
    int id = SlotOfInstance(instance);
    if (id >= 0) slots[id] = Slot{};
    auto it = opened.find(instance);
    if (it == opened.end()) return;
    SDL_JoystickClose(it->second);
    opened.erase(it);
}

// Reads the whole device again instead of applying the one value in the event, so axes, buttons
// and hat share one path.
void Moved(SDL_JoystickID instance) {
    std::lock_guard<std::mutex> lock(joyMutex);
    auto it = opened.find(instance);
    int id = SlotOfInstance(instance);
    if (it != opened.end() && id >= 0) slots[id].position = ReadSdlPosition(it->second);
}

}  // namespace

UINT JoystickSlots() { return kSlots; }

bool ReadJoystickPosition(int id, JoystickPosition& out) {
    std::lock_guard<std::mutex> lock(joyMutex);
    if (!ValidSlot(id) || !slots[id].present) return false;
    out = slots[id].position;
    return true;
}

bool ReadJoystickCaps(int id, JoystickCaps& out) {
    std::lock_guard<std::mutex> lock(joyMutex);
    if (!ValidSlot(id) || !slots[id].present) return false;
    out = slots[id].caps;
    return true;
}

bool AttachJoystick(int id, const JoystickCaps& caps) {
    std::lock_guard<std::mutex> lock(joyMutex);
    if (!ValidSlot(id)) return false;
    // Replaces whatever the slot held. A real joystick that was there stays open, but its
    // movements no longer find a slot.
    slots[id] = Slot{true, kScripted, caps, JoystickPosition{}};
    return true;
}

// Works on a real joystick's slot too, until that device's next event overwrites the position.
bool SetJoystickPosition(int id, const JoystickPosition& position) {
    std::lock_guard<std::mutex> lock(joyMutex);
    if (!ValidSlot(id) || !slots[id].present) return false;
    slots[id].position = position;
    return true;
}

void DetachJoystick(int id) {
    std::lock_guard<std::mutex> lock(joyMutex);
    if (ValidSlot(id)) slots[id] = Slot{};
}

// Empties only the table; SDL's handles stay open until their removal events.
void DetachAllJoysticks() {
    std::lock_guard<std::mutex> lock(joyMutex);
    slots.fill(Slot{});
}

bool HandleJoystickEvent(const SDL_Event& event) {
    switch (event.type) {
        // For this event SDL's "which" is a device index; for the others below it is an instance
        // number.
        case SDL_JOYDEVICEADDED: Added(event.jdevice.which); return true;
        case SDL_JOYDEVICEREMOVED: Removed(event.jdevice.which); return true;
        case SDL_JOYAXISMOTION: Moved(event.jaxis.which); return true;
        case SDL_JOYHATMOTION: Moved(event.jhat.which); return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: Moved(event.jbutton.which); return true;
        default: return false;
    }
}

}  // namespace platform
