#pragma once
// The answers the support code gets about the open display (frame pacing, the display report).
#include "support/DisplayHooks.h"

class DDDisplayHooks : public DisplayHooks {
public:
    bool HasDirect3D() override;
    bool HasDirectDraw() override;
    bool IsWindowed() override;
    int Bpp() override;
    unsigned MonitorFrequency() override;
    void BmpTextOut(int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet, const std::string& text) override;
};

// Installed by DDInit once the display is open, removed by DDRelease.
DDDisplayHooks& GraphicsDisplayHooks();
