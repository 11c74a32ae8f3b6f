#include "media/graphics/DDDisplayHooks.h"

#include "media/graphics/DDState.h"

bool DDDisplayHooks::HasDirect3D() { return lpDTCon != nullptr; }
bool DDDisplayHooks::HasDirectDraw() { return lpDD != nullptr; }
bool DDDisplayHooks::IsWindowed() { return nWindowMode == 1; }
int DDDisplayHooks::Bpp() { return nBpp; }

unsigned DDDisplayHooks::MonitorFrequency() {
    DWORD hz = 0;
    if (lpDD) lpDD->GetMonitorFrequency(&hz);
    return hz;
}

// The frame-rate overlay is drawn with the bitmap-font text of the batched blits, which the library
// does not have yet: until then the overlay shows nothing.
void DDDisplayHooks::BmpTextOut(int, int, int, int, DDSURFACEDATA*, const std::string&) {}

DDDisplayHooks& GraphicsDisplayHooks() {
    static DDDisplayHooks hooks;
    return hooks;
}
