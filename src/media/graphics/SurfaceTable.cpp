#include "media/graphics/SurfaceTable.h"

DDSURFACEDATA sdBitmap[BITMAP_COUNT];
DDSURFACEDATA sdDigit[DIGIT_COUNT];

void InitSurfaceAliases() {
    for (const SurfaceAlias& a : vecSurfaceAlias) sdBitmap[a.row].lpAlias = &sdBitmap[a.target];
}
