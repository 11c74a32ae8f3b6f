#include "media/graphics/DDBmpText.h"

#include <cstdarg>
#include <cstdio>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"

namespace {

// The sheets hold the half-width katakana in the rows that control codes leave free: ｦ to ｿ in rows 0
// and 1, ﾀ to ﾝ in rows 8 and 9.
int SheetRow(unsigned char c) {
    int row = c >> 4;
    if (c >= 0xA6 && c <= 0xBF) return row - 10;
    if (c >= 0xC0 && c <= 0xDD) return row - 4;
    return row;
}

}  // namespace

int DDBmpTextOut(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                 const std::string& text) {
    DDBeginBatch(0);
    int offset = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            y += cellHeight;
            offset = 0;
            continue;
        }
        DDBlt(dst, x + offset, y, cellWidth, cellHeight, sheet, (c & 0x0F) * cellWidth, SheetRow(c) * cellHeight,
              BLT_KEYED);
        offset += cellWidth;
        if (offset >= nScreenWidth) {
            y += cellHeight;
            offset = 0;
        }
    }
    DDEndBatch();
    return 1;
}

int DDBmpPrintf(DDSURFACEDATA* dst, int x, int y, int cellWidth, int cellHeight, DDSURFACEDATA* sheet,
                const char* format, ...) {
    char text[256] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return DDBmpTextOut(dst, x, y, cellWidth, cellHeight, sheet, text);
}
