#pragma once
// The joysticks, in the units the game was written for: numbered slots, axes from 0 to 65535 with the
// centre at 32768, the hat in hundredths of a degree clockwise from up (JOY_POVCENTERED when let go),
// and a word with bit i set while button i + 1 is held. The window thread keeps the table from SDL's
// joystick events (plugging in and out included); a test or a script may plug in joysticks of its own.
// The game thread only reads the table.
#include <cstdint>

#include "platform/Types.h"

union SDL_Event;

namespace platform {

constexpr UINT JOYCAPS_HASPOV = 0x10;
constexpr UINT JOYCAPS_POV4DIR = 0x20;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;
constexpr DWORD JOY_AXISCENTER = 32768;

struct JoystickCaps {
    UINT wXmin = 0, wXmax = 65535, wYmin = 0, wYmax = 65535;
    UINT wNumButtons = 0;
    UINT wCaps = 0;
};

struct JoystickPosition {
    DWORD dwXpos = JOY_AXISCENTER, dwYpos = JOY_AXISCENTER;
    DWORD dwButtons = 0;
    DWORD dwPOV = JOY_POVCENTERED;
};

// The number of joystick slots; a slot may be empty.
UINT JoystickSlots();

// false when no joystick is in that slot (never plugged in, or pulled out).
bool ReadJoystickPosition(int id, JoystickPosition& out);
bool ReadJoystickCaps(int id, JoystickCaps& out);

// A joystick plugged into a slot by a test or a script, centred; SetJoystickPosition moves it.
// false when the slot number is outside the slots, or (for a position) the slot is empty.
bool AttachJoystick(int id, const JoystickCaps& caps);
bool SetJoystickPosition(int id, const JoystickPosition& position);
void DetachJoystick(int id);
void DetachAllJoysticks();

// The window thread hands every SDL event to this (SDL's joystick subsystem must be running for the
// joystick events to come). A new joystick takes the lowest empty slot; a pulled one leaves its slot
// empty, so that the game sees the failure and looks again. Returns true for a joystick event.
bool HandleJoystickEvent(const SDL_Event& event);

}  // namespace platform
