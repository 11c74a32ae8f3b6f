#pragma once
// Single pixels and one-pixel circle outlines in a palette colour, built on the fills.
#include "media/graphics/DDState.h"

// Nothing outside the surface.
void DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD dwPalNum);
// Midpoint circle; nothing for a radius below 1.
void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int r, DWORD dwPalNum);
