/*
 * Answers questions about the open display from the graphics globals at the moment of each call,
 * so nothing needs updating when the display changes.
 */
#include "media/graphics/DDDisplayHooks.h"

#include "media/graphics/DDBmpText.h"
#include "media/graphics/DDState.h"

bool DDDisplayHooks::HasDirect3D() { return lpDTCon != nullptr; }
bool DDDisplayHooks::HasDirectDraw() { return lpDD != nullptr; }
bool DDDisplayHooks::IsWindowed() { return nWindowMode == 1; }
int DDDisplayHooks::Bpp() { return nBpp; }

unsigned DDDisplayHooks::MonitorFrequency() {
    DWORD hz = 0;
    // Without DirectDraw the frequency stays 0.
    if (lpDD) lpDD->GetMonitorFrequency(&hz);
    return hz;
}

void DDDisplayHooks::BmpTextOut(int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                                const std::string& text) {
    DDBmpTextOut(&BackBuffer, x, y, cellWidth, cellHeight, sheet, text);
}

DDDisplayHooks& GraphicsDisplayHooks() {
    // One shared object, made on first use, that lives until the program ends.
    static DDDisplayHooks hooks;
    return hooks;
}
