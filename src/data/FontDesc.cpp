/*
 * Builds the descriptor rows in two stages: InitFontTable writes the starting values, then
 * ApplyFontChoice overwrites face and cache setting in the rows it is handed.
 */
#include "data/FontDesc.h"

#include "data/system/SystemLabels.h"
#include "support/Log.h"

void InitFontTable() {
    const int32_t heights[FONT_COUNT] = {10, 16, 30}, cells[FONT_COUNT] = {10, 16, 32}, caches[FONT_COUNT] = {2, 2, 0};
    for (int i = 0; i < FONT_COUNT; ++i)
        fdFont[i] = FontDesc{"ＭＳ ゴシック", 0, heights[i], cells[i], cells[i], 241, 1, 46, 1, 240, 51, caches[i]};
}

void ApplyFontChoice(FontDesc* rows, int count, int nFontFace, int nCacheSetting) {
    // The face number comes from the project's system data.
    const bool known = nFontFace >= 0 && nFontFace < FONT_FACE_COUNT && !tblFontFace[nFontFace].empty();
    if (!known) WriteDebugLogF("m_nFontFace = %d Err", nFontFace);
    for (int i = 0; i < count; ++i) {
        if (known) rows[i].szFace = tblFontFace[nFontFace];
        // Replacing 2 uses up the marker: after a 0 or 1, a later call finds nothing to change.
        if (rows[i].nCache == 2) rows[i].nCache = nCacheSetting;
    }
}
