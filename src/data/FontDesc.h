#pragma once
// The system's three fonts (small, normal, large) as descriptor rows that start-up turns into fonts.
#include <cstdint>
#include <string>

struct FontDesc {
    // Face name, Shift-JIS.
    std::string szFace;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    // 0: proportional text.
    int32_t nCellW = 0;
    int32_t nCellH = 0;
    int32_t nColorNum = 0;
    int32_t bShadow = 0;
    // Rows of the surface table: the window panel and the lowercase strip.
    int32_t nWindowRow = 0;
    int32_t nFrame = 0;
    int32_t nFrameColor = 0;
    int32_t nLowerRow = 0;
    // Glyph atlases: 0 off, 1 on, 2 as the settings file says.
    int32_t nCache = 0;
};

constexpr int FONT_COUNT = 3;
extern FontDesc fdFont[FONT_COUNT];
void InitFontTable();

// Start-up's choice for every row: the face of row nFontFace of the font-face table (a row outside the
// table keeps the descriptors' face) and the settings file's cache value in place of 2.
void ApplyFontChoice(FontDesc* rows, int count, int nFontFace, int nCacheSetting);
