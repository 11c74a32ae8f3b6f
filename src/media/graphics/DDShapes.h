#pragma once
// Small drawings made only of the back-end-neutral blits (frames are in DDFrame.h): numbers from a
// strip of digit pictures, and the strip distortions of the character and screen effects
// (sine waves, split strips, a four-quarter burst, a card turning over).
#include "media/graphics/DDState.h"

// The digits of a non-negative value from a strip of the ten digit pictures 0 ... 9 side by side,
// right-aligned (or centred) in a field of minDigits digits.
void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int digitW, int digitH, DDSURFACEDATA* strip, int stripX,
                  int stripY, int flags, int value, int minDigits, int center);
// The source cut into strips (columns when vertical), each moved by amplitude x sin of its angle.
void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int frequency, double amplitude, int phase,
               int stripSize, DDSURFACEDATA* src, int sx, int sy, int flags, int vertical);
// Odd strips moved back by the shift, even ones forward.
int DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int stripSize, int shift, DDSURFACEDATA* src, int sx,
               int sy, int flags, int vertical);
// The four quarters pushed away from the centre by the distance in both axes.
int DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int distance,
               int flags);
// A picture turning over like a card about its vertical (mode 0) or horizontal (mode 1) axis; the back
// picture shows during the second half of each turn. Any other mode draws nothing and returns mode - 1.
int DDBltRotateDepth(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* front, int frontX, int frontY,
                     DDSURFACEDATA* back, int backX, int backY, int srcW, int srcH, int flags, int phase, int mode);
