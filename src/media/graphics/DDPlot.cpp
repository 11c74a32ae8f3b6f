/*
 * Draws pixels as clipped 1 x 1 fills, and circles by stepping through one eighth and mirroring
 * each point.
 */
#include "media/graphics/DDPlot.h"

#include "media/graphics/DDFill.h"

void DDPutPixel(DDSURFACEDATA* sd, int x, int y, DWORD dwPalNum) {
    if (!sd || x < 0 || y < 0 || x >= sd->nWidth || y >= sd->nHeight) return;
    DDFillRect(sd, x, y, 1, 1, dwPalNum);
}

void DDDrawCircle(DDSURFACEDATA* sd, int cx, int cy, int r, DWORD dwPalNum) {
    if (r < 1) return;
    int x = 0, y = r, d = 3 - 2 * r;
    do {
        const int points[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                                  {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
        for (const auto& p : points) DDPutPixel(sd, p[0], p[1], dwPalNum);
        // Radius 3 starts with d = -3: y stays 3 and d becomes 3, so the next step lowers y to 2.
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    } while (x <= y);
}
