#pragma once
// The surfaces of the system's fixed bitmaps (one per definition row) and of the fonts' digit strips.
#include "data/BitmapTable.h"
#include "media/graphics/DDState.h"

extern DDSURFACEDATA sdBitmap[BITMAP_COUNT];
extern DDSURFACEDATA sdDigit[DIGIT_COUNT];

// Points the alias rows of sdBitmap at the rows they mirror; before the display is opened.
void InitSurfaceAliases();
