#pragma once
// Effect blitters that move or filter pixels: a box blur, a mosaic, a spherical lens, a rotation and a
// circular cut-out. Blur, mosaic and lens always compute pixels on the locked surfaces; the rotation
// draws a Direct3D quad when the destination is a render target and the source is not a system-memory
// texture; the circle is made of strips drawn with the ordinary blits. add is the character effects'
// colour pair: D3DTOP_ADD adds its colour in the Direct3D software ways, anything else is ignored.
#include "media/graphics/DDBlt.h"

// Each pixel becomes the average of the 2 x radius window that reaches one pixel further up and left
// than down and right, inside the rectangle. No way at 8 bits.
BOOL DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int radiusX, int radiusY, DDSURFACEDATA* src, int sx,
               int sy, int flags, const DDCOLORPAIR* add);
// Blocks of block x block pixels from the rectangle's top-left corner, each of one colour.
BOOL DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int block, DDSURFACEDATA* src, int sx, int sy,
                 int flags, const DDCOLORPAIR* add);
// The source magnified through a sphere: the centre K / depth times, K = trunc(sqrt(depth^2 +
// radius^2)); FALSE for a negative or degenerate lens. clear (Direct3D 32 bits): the square around the
// circle, and pixels with no source, become transparent black.
BOOL DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int radius, int depth, DDSURFACEDATA* src, int scx, int scy,
               int flags, int clear, const DDCOLORPAIR* add);
// The image turned by whole degrees about the pivot (relative to its top-left corner), its centre
// placed at (x, y) when the pivot is the centre, as every caller passes it.
BOOL DDBltRotate(DDSURFACEDATA* dst, int x, int y, int w, int h, int pivotX, int pivotY, int angle,
                 DDSURFACEDATA* src, int sx, int sy, int flags);
// The source around (scx, scy) seen through a circular hole, drawn around (cx, cy) in strips of
// stripH rows; 0 when the radius or the strip height is not positive.
int DDBltCircle(DDSURFACEDATA* dst, int cx, int cy, int halfW, int halfH, int radius, int stripH, DDSURFACEDATA* src,
                int scx, int scy, int flags);
