#pragma once
// Text drawn from a character sheet: a bitmap of 16 columns of cells, a byte's high four bits naming
// the row and its low four bits the column; the blits of one text go through one sprite batch.
#include <string>

#include "media/graphics/DDState.h"
#include "support/StrFormat.h"

int DDBmpTextOut(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                 const std::string& text);
// The text is formatted into 256 bytes at most (longer texts are cut).
int DDBmpPrintf(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                const char* format, ...) RT_PRINTF(7, 8);
