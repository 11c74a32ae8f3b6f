#pragma once
// One entry of the shared menu cursor: column and row are indexes, x and y the pixel position the
// menu draws the cursor at. The world map looks up its events by the cursor's cell, so the entry is a
// plain structure every layer can see.
#include <cstdint>

struct CURSORPOS {
    int32_t nCol = 0;
    int32_t nRow = 0;
    int32_t nX = 0;
    int32_t nY = 0;
};
