/*
 * Stores in each alias row the address of its target row.
 */
#include "media/graphics/SurfaceTable.h"


void InitSurfaceAliases() {
    for (const SurfaceAlias& a : vecSurfaceAlias) sdBitmap[a.row].lpAlias = &sdBitmap[a.target];
}
