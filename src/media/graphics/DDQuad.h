#pragma once
// One textured quad drawn at once onto a render-target surface from the source's own vertex buffer,
// with the blit colour and texture-stage operations in force: the immediate drawing of the Direct3D
// blits. Both surfaces are already resolved (aliases, virtual back buffer) and the rectangles clipped.
#include "media/graphics/DDState.h"

int DDDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int flags);
