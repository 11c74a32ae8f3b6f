#pragma once
// The palette and the transparent colour: palette numbers as drawing colours, the palette read from
// the project's palette bitmap, the transparent colour in the forms each back end and depth needs,
// and the channel layout of the DirectDraw display.
#include <string>

#include "media/graphics/DDState.h"

// The drawing colour of a palette number for the back end and depth in use.
DWORD PalNumToRGB(DWORD dwPalNum);

// Fills the 256 entries from a bitmap: its colour table, or the 16 x 16 block of pixels below its
// top eight rows; FALSE only when the file cannot be loaded.
BOOL DDLoadPaletteFromFile(PALETTEENTRY* palette, const std::string& file);
// Reads the palette from the 16 x 16 block of pixels at column 0, row 8 of a surface.
int DDSetPalette_UnPal(PALETTEENTRY* palette, DDSURFACEDATA* sd);

// The transparent colour becomes the top-left pixel of a bitmap file; 0 when it cannot be read.
int DDSetTransmit(const std::string& file);
// The transparent colour from red, green and blue.
void DDSetTransmit(BYTE red, BYTE green, BYTE blue);

// DirectDraw: fills the record from the primary surface's pixel format.
void DDReadColorMasks(DDCOLORMASK& mask);
// DirectDraw: a palette entry (in the surface's own channel precision) as a 16-bit pixel.
WORD DDPalToRGB16(const PALETTEENTRY& entry);
