#pragma once
// The system's three fonts made from their descriptor rows, and the digit strips drawn in them.
#include "data/BitmapDesc.h"
#include "data/FontDesc.h"
#include "media/text/Font.h"

// The small, the normal and the large font.
extern Font fontMain[FONT_COUNT];

// Font::Create for each row; the panel and the strip are the surface-table rows the row names.
int CreateFonts(Font* fonts, const FontDesc* rows, int count);
// Per font a strip of ten cells of its descriptor's cell size showing "0123456789".
int CreateDigitSurfaces(DDSURFACEDATA* surfaces, const BitmapDesc* defs, int count, Font* fonts, const FontDesc* rows);
void DrawDigitStrip(DDSURFACEDATA* sd, Font* font);
