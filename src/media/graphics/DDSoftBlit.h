#pragma once
// The translucent and the tint effect blitters. Under Direct3D they draw a quad when the destination
// is a render target and the source is not a system-memory texture, and otherwise compute every pixel
// on the locked surfaces; under DirectDraw they compute every pixel at 8, 16 and 32 bits, 8-bit
// palette indices through the blend table.
#include "media/graphics/DDBlt.h"

// level 0 ... 255 is the transparency of the Direct3D quad; every other way mixes the two pictures
// evenly (8 bits: table[destination x 256 + source]).
BOOL DDBltAlpha(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                const BYTE* table, int level);
BOOL DDBltTranslucent(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                      const BYTE* table);
// The source tinted toward palette entry palNum. Direct3D: level 1 ... 4 sets the strength, a higher
// level gives the pure tint, 0 or below draws nothing. DirectDraw: the entry is averaged in level
// times; 0 draws nothing and a negative level copies the source.
BOOL DDBltColorChange(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
                      const PALETTEENTRY* palette, const BYTE* table, int palNum, int level, const DDCOLORPAIR* add);
