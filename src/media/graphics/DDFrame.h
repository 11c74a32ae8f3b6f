#pragma once
// Frames of filled bars, and a picture framed on its outside.
#include "media/graphics/DDState.h"

// Four bars inside the rectangle: top, bottom, left, right (the corners twice).
int DDDrawFrame(DDSURFACEDATA* dst, int x, int y, int w, int h, int thickness, DWORD dwPalNum);
// The source from (0, 0) with transparency, and a frame around it.
void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int thickness, DWORD dwPalNum);
