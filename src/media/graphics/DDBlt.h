#pragma once
// The one blit everything the program draws from a picture goes through: DDBlt at 1:1, DDBltStretch
// with separate sizes (mirroring when a source size is negative), their colour variants, the clipping
// of both rectangles and the mapping of mirrored alias surfaces. Under DirectDraw a blit is a BltFast
// or Blt with an optional source colour key; under Direct3D a textured quad, queued in the open sprite
// batch or drawn at once, or a pixel copy on locked surfaces when the target is no render target or
// the source lives in system memory.
#include "media/graphics/DDState.h"

// The colour a character effect draws with: the blit colour and the colour operation of texture
// stage 0 (D3DTOP_ADD adds the colour in the software effect blitters).
struct DDCOLORPAIR {
    D3DCOLOR dwColor = 0xFFFFFFFF;
    int nColorOp = D3DTOP_MODULATE;
};

// The blit flags: BLT_KEYED leaves the source's transparent colour out (DirectDraw's source colour key).
enum : int { BLT_OPAQUE = 0, BLT_KEYED = 1 };

int DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags);
int DDBltStretch(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                 int sh, int flags);
// Direct3D: the pair's colour and operation for this one blit; DirectDraw (or no pair): the plain blit.
int DDBltStretchColor(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw,
                      int sh, int flags, const DDCOLORPAIR* color);
int DDBltColor(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int flags,
               const DDCOLORPAIR* color);

// Clips both rectangles in place; 0 when nothing drawable is left.
int DDClipBlt(DDSURFACEDATA* dst, int& dx, int& dy, int& dw, int& dh, DDSURFACEDATA* src, int& sx, int& sy, int& sw,
              int& sh);
// Direct3D: a source rectangle on a cell-mirrored alias becomes the reflected rectangle (negative
// size) on the unmirrored picture it stands for.
void DDMapAliasRect(DDSURFACEDATA* sd, int& sx, int& sy, int& sw, int& sh);

// The Direct3D back buffer of a full-screen display, whose 16-bit layout is that of cmBackBuffer.
BOOL DDIsFullScreenBackBuffer(const DDSURFACEDATA* sd);
