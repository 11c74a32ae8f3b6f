#pragma once
// Finding a joystick for the devices. Looking is slow on some systems, so it happens when a bound
// joystick went away, and otherwise, while none is bound, after four seconds without any input.
#include "platform/Types.h"
#include "support/cVector.h"

class cInputDevice;

// Called by the frame tick the first time and then, while the player wants joysticks looked for,
// every frame outside the main step of stage play. The first device gets the first joystick that
// answers (thresholds at a third and two thirds of each axis) or is left unbound.
void ScanJoysticks(HWND window, int frameRate, cVector<cInputDevice>& devices);

// Back to the state before the first call (the next call looks at once).
void ResetJoystickScan();
