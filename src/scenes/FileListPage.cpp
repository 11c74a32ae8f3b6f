/*
 * Works out which rows of a long file list are in view and draws their names and scroll bar,
 * keeping nothing between calls.
 */
#include "scenes/FileListPage.h"

#include <algorithm>

#include "data/BitmapTable.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/Font.h"

namespace {

constexpr int SCROLL_BAR_X = 620;

}  // namespace

int FileListRows(int count, int top) { return std::min(count - top, FILE_LIST_MAX_ROWS); }

// Row 18 of 30 gives min(18, 10) = 10, so the last page stays full; a list of 5 gives -15, raised
// to 0.
int FileListTopFor(int row, int count) { return std::max(std::min(row, count - FILE_LIST_MAX_ROWS), 0); }

void DrawFileListScrollBar(DDSURFACEDATA* page, int count, int top, int rows) {
    if (count < 1) return;
    const int h = FILE_LIST_ROW * rows;
    DDSURFACEDATA* cells = &sdBitmap[BMP_ACCESSORY];
    // The track and the thumb are 16 x 16 cells of the accessory picture, stretched.
    DDBltStretch(page, SCROLL_BAR_X, FILE_LIST_Y, 16, h, cells, 80, 16, 16, 16, BLT_KEYED);
    // With 40 entries, 20 rows and top 10, h is 320 and the thumb starts 80 pixels down and is 160
    // high.
    DDBltStretch(page, SCROLL_BAR_X, FILE_LIST_Y + top * h / count, 16, rows * h / count, cells, 64, 16, 16, 16,
                 BLT_KEYED);
}

void DrawFileNames(DDSURFACEDATA* page, Font& font, int x, int y, int rows,
                   const std::function<const std::string&(int)>& name) {
    const int pitch = font.m_nCellW;
    font.m_nCellW = 0;
    for (int i = 0; i < rows; ++i) font.TextOut(page, x, y + FILE_LIST_ROW * i, name(i));
    font.m_nCellW = pitch;
}
