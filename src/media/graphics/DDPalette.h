#pragma once
// Palette numbers as drawing colours, and the channel layout of the DirectDraw display.
#include "media/graphics/DDState.h"

// The drawing colour of a palette number for the back end and depth in use.
DWORD PalNumToRGB(DWORD dwPalNum);
// DirectDraw: fills the record from the primary surface's pixel format.
void DDReadColorMasks(DDCOLORMASK& mask);
// DirectDraw: a palette entry (in the surface's own channel precision) as a 16-bit pixel.
WORD DDPalToRGB16(const PALETTEENTRY& entry);
