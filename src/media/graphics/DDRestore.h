#pragma once
// Bringing every surface, font and palette back after the display lost its video memory: the
// Direct3D device reset and the DirectDraw surface restore. The application shell calls them; the
// library never does.
#include "media/graphics/DDState.h"

// Direct3D: 1 when the device was reset and everything rebuilt; 0 while the device cannot be reset
// yet or the reset failed, so that a later call tries again.
int DDRestoreSurface();
// DirectDraw: restores the lost surfaces of the surface table and the palette; always TRUE.
BOOL DDRestore();
