#pragma once
// What the support code needs from the display, which belongs to the graphics library above it: the
// frame pacing asks whether Direct3D draws and draws its overlay, the display report asks how the
// display was set up. The graphics library installs its hooks once the display is up; until then the
// support code behaves as before display initialisation (no Direct3D, no DirectDraw, no lines).
#include <string>

struct DDSURFACEDATA;

class DisplayHooks {
public:
    virtual ~DisplayHooks() = default;
    // A Direct3D control record exists.
    virtual bool HasDirect3D() = 0;
    // A DirectDraw object exists.
    virtual bool HasDirectDraw() = 0;
    virtual bool IsWindowed() = 0;
    // The colour depth given to the display.
    virtual int Bpp() = 0;
    // The monitor's refresh rate in Hz.
    virtual unsigned MonitorFrequency() = 0;
    // Text from a 16-column character sheet onto the back buffer.
    virtual void BmpTextOut(int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                            const std::string& text) = 0;
};

// nullptr while no display is up.
DisplayHooks* CurrentDisplayHooks();
void SetDisplayHooks(DisplayHooks* hooks);
