/*
 * Creates fonts from descriptor rows and paints each digit strip with its own font. CreateFonts
 * has to run before CreateDigitSurfaces, since the strips are drawn with the fonts' glyphs;
 * surface, font and row of the same index belong together.
 */
#include "media/text/FontSetup.h"

#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"


namespace {
// A row number outside the table, such as -1, means no surface.
DDSURFACEDATA* TableRow(int row) { return row >= 0 && row < BITMAP_COUNT ? &sdBitmap[row] : nullptr; }
}  // namespace

int CreateFonts(Font* fonts, const FontDesc* rows, int count) {
    for (int i = 0; i < count; ++i) {
        const FontDesc& d = rows[i];
        fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nCellW, d.nCellH, d.nColorNum, d.bShadow,
                        TableRow(d.nWindowRow), d.nFrame, d.nFrameColor, TableRow(d.nLowerRow), d.nCache);
    }
    return 1;
}

int CreateDigitSurfaces(DDSURFACEDATA* surfaces, const BitmapDesc* defs, int count, Font* fonts, const FontDesc* rows) {
    for (int i = 0; i < count; ++i) {
        const BitmapDesc& d = defs[i];
        // A 16 x 24 cell gives a strip of 160 x 24, with digit 3 at x 48.
        DDCreateSurface(&surfaces[i], rows[i].nCellW * 10, rows[i].nCellH, d.bColorKey, d.nDDMemory, d.nMemType,
                        d.bAlias, 0);
        DrawDigitStrip(&surfaces[i], &fonts[i]);
    }
    return 1;
}

void DrawDigitStrip(DDSURFACEDATA* sd, Font* font) {
    DDClearSurface(sd, 0);
    font->TextOut(sd, 0, 0, "0123456789");
}
