#pragma once
// Palette effects: blending palette entries toward a colour, the per-frame fades of the whole
// picture, colour cycling, the DirectDraw picture fade toward a colour and the Direct3D tint.
#include "media/graphics/DDState.h"

// Entries first..last of out become the source's entries blended with the colour; level 256 keeps
// the source, 0 gives the colour.
void DDBlendPalette(PALETTEENTRY* out, int first, int last, int level, BYTE red, BYTE green, BYTE blue,
                    const PALETTEENTRY* source);
// One frame of a fade toward the colour (Direct3D: toward black); TRUE on the call that draws the
// fully faded frame. finish ends the fade at once.
BOOL DDFadeOut(PALETTEENTRY* out, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
               const PALETTEENTRY* source, BYTE finish);
// One frame of the fade back; TRUE on the call that draws the picture fully visible again.
BOOL DDFadeIn(PALETTEENTRY* out, int first, int last, BYTE red, BYTE green, BYTE blue, double step,
              const PALETTEENTRY* source, BYTE finish);
// DirectDraw: every pixel of dst becomes the same pixel of src blended with the colour; 0 when a
// surface cannot be locked.
int DDFade_UnPal(DDSURFACEDATA* dst, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* src);
// Copies the whole source into out (they may be one palette) and rotates entries first..last by step:
// direction 0 toward higher indices, 1 toward lower ones.
void DDCyclePalette(PALETTEENTRY* out, int first, int last, int step, int direction, const PALETTEENTRY* source);
// Direct3D: tints a surface in place, nAlpha 255 leaving it as it was: a texture is multiplied by the
// colour, the back buffer is covered by it (nAlpha 0 gives the full colour).
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue);
// Direct3D: draws src over dst multiplied by the colour; nAlpha 255 leaves dst as it was.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrcSD, int nAlpha,
                  BYTE bRed, BYTE bGreen, BYTE bBlue);

// Both fades back at their start (display set-up; tests).
void DDResetFades();
