/*
 * Draws a border as four solid strips just inside a rectangle, gathered in one fill batch, and can
 * put one around a blitted image.
 */
#include "media/graphics/DDFrame.h"

#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"

int DDDrawFrame(DDSURFACEDATA* dst, int x, int y, int w, int h, int thickness, DWORD dwPalNum) {
    DDBeginFillBatch();
    DDFillRect(dst, x, y, w, thickness, dwPalNum);
    DDFillRect(dst, x, y + h - thickness, w, thickness, dwPalNum);
    DDFillRect(dst, x, y, thickness, h, dwPalNum);
    DDFillRect(dst, x + w - thickness, y, thickness, h, dwPalNum);
    DDEndFillBatch();
    return 1;
}

void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int thickness, DWORD dwPalNum) {
    if (src) DDBlt(dst, x, y, w, h, src, 0, 0, BLT_KEYED);
    // The frame lies outside the image: x = 10, w = 50 and thickness 2 give a frame at 8, 54 wide.
    DDDrawFrame(dst, x - thickness, y - thickness, w + 2 * thickness, h + 2 * thickness, thickness, dwPalNum);
}
