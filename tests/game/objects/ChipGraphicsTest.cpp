/*
 * Checks how ChipLookup turns an owner, a graphic kind, a cell number and a frame into a source
 * position and surfaces, and which shared surfaces SelectStretchSurfaces picks. The fixture first
 * puts the global bitmap table, the exception entries and the character surfaces into a known
 * state, and at the end it puts the program's own back. The tests then run small tables of cases
 * against those globals. Surfaces are compared by address, so no pixel is drawn or read.
 */
#include "game/objects/ChipGraphics.h"

#include <gtest/gtest.h>

#include "data/BitmapTable.h"
#include "data/database/cDatabase.h"
#include "game/objects/cGameObj.h"
#include "media/graphics/SurfaceTable.h"
#include "shell/ProgramObjects.h"
#include "shell/SystemIni.h"

namespace {

// Chip bitmaps of their real sizes: characters 640 x 480 in both sets, dedicated bitmaps 1 and 2
// with four surfaces each; exception entry 1 with big cells of `scale` blocks.
class ChipGraphicsTest : public ::testing::Test {
protected:
    // Every row of the bitmap table is kept, not just the eight resized below, so TearDown can
    // write the whole table back without knowing which rows a test touched.
    void SetUp() override {
        for (int row = 0; row < BITMAP_COUNT; ++row) {
            saved_[row] = {sdBitmap[row].nWidth, sdBitmap[row].nHeight, sdBitmap[row].lpAlias};
        }
        // Rows 4-7 are character sheets of the first set and 22-25 those of the second. The lookup
        // compares a cell's position with these sizes: 640 pixels hold 20 frames of 32, numbered
        // 0-19, so frame 20 at x 640 is already outside.
        for (int row : {4, 5, 6, 7, 22, 23, 24, 25}) {
            sdBitmap[row].nWidth = 640;
            sdBitmap[row].nHeight = 480;
        }
        savedDD_ = lpDDCon;
        savedStretch_ = iniSystem.nDD_VideoStretch;
        // DirectDraw and the stretch setting together decide what ChipSet() returns, as the last
        // test shows. Both are fixed here so that values left by other code cannot change a
        // result.
        lpDDCon = nullptr;
        iniSystem.nDD_VideoStretch = 0;
        // The swap leaves the global list empty, so the resize creates three fresh entries. Index
        // 0 is there only because bitmap numbers 1 and 2 are used directly as indexes.
        savedExc_.swap(recDatabase.m_vBmpCharaExc);
        recDatabase.m_vBmpCharaExc.resize(3);
        savedCharaSD_.swap(vecCharaSD);
        // Two dedicated bitmaps of four surfaces each make 8. Bitmap 2 starts at (2 - 1) x 4 = 4.
        vecCharaSD.resize(8);
    }
    void TearDown() override {
        for (int row = 0; row < BITMAP_COUNT; ++row) {
            sdBitmap[row].nWidth = saved_[row].w;
            sdBitmap[row].nHeight = saved_[row].h;
            sdBitmap[row].lpAlias = saved_[row].alias;
        }
        lpDDCon = savedDD_;
        iniSystem.nDD_VideoStretch = savedStretch_;
        // Swapping back returns the program's own entries; those of the test end up in the
        // fixture's members and are destroyed with it.
        recDatabase.m_vBmpCharaExc.swap(savedExc_);
        vecCharaSD.swap(savedCharaSD_);
    }
    // The entry number is the same number that a lookup of a dedicated bitmap passes as its cell
    // number n, so entry 1 governs bitmap 1.
    void SetCellScale(int entry, int bigCell, int size) {
        recDatabase.m_vBmpCharaExc[entry].m_bBigCell = bigCell;
        recDatabase.m_vBmpCharaExc[entry].m_nCellSize = size;
    }

    struct Saved {
        int w = 0, h = 0;
        DDSURFACEDATA* alias = nullptr;
    } saved_[BITMAP_COUNT];
    DDCONTROL* savedDD_ = nullptr;
    int savedStretch_ = 0;
    cVector<cBmpCharaExcData> savedExc_;
    cVector<DDSURFACEDATA> savedCharaSD_;
    DDCONTROL ddControl_;
};

// What a lookup should give: the pixel position of the cell's top left corner, and one surface for
// each of the two sets.
struct Cell {
    int sx, sy;
    DDSURFACEDATA* first;   // the drawing facing in the first set
    DDSURFACEDATA* second;  // and in the second
};

// Compares the surface pointers themselves, so two surfaces of equal size and content still count
// as different.
void ExpectCell(const CHIPSRC& src, const Cell& cell) {
    EXPECT_EQ(src.nSX, cell.sx);
    EXPECT_EQ(src.nSY, cell.sy);
    EXPECT_EQ(src.lpSD[0], cell.first);
    EXPECT_EQ(src.lpSD[1], cell.second);
}

// The cell number n is split by the cells in a column: the quotient gives x and the remainder
// gives y. For the item, 17 = 1 x 15 + 2 gives x 64 and y 64, and its extra of 1 adds 32 to make x
// 96. The same item drawn for a block ignores the extra, and a block ignores both k 5 and extra 3.
TEST_F(ChipGraphicsTest, BlockItemAndSheetCells) {
    cGameObj right;
    right.m_nFacing = 1;
    const struct {
        const char* what;
        int owner, kind, n, k, extra;
        const cGameObj* object;
        Cell cell;
    } cases[] = {
        // Block.bmp: 15 cells to a column; n 17 is column 1, row 2.
        {"block", CHIP_BLOCK, GRAPHIC_BLOCK, 17, 5, 3, nullptr,
         {32, 64, &sdBitmap[BMP_BLOCK], &sdBitmap[BMP_BLOCK + 1]}},
        // Item.bmp: columns 64 wide; an item's extra shifts by 32.
        {"item, item owner", CHIP_ITEM, GRAPHIC_ITEM, 17, 0, 1, nullptr,
         {96, 64, &sdBitmap[BMP_ITEM], &sdBitmap[BMP_ITEM + 1]}},
        {"item, block owner", CHIP_BLOCK, GRAPHIC_ITEM, 17, 0, 1, nullptr,
         {64, 64, &sdBitmap[BMP_ITEM], &sdBitmap[BMP_ITEM + 1]}},
        // The composed sheet: 30 cells to a column, columns 64 wide; a character draws from its
        // facing's sheet.
        {"sheet", CHIP_ITEM, GRAPHIC_SHEET, 31, 0, 0, nullptr,
         {64, 32, &sdBitmap[BMP_SHOT_SHEET], &sdBitmap[BMP_SHOT_SHEET]}},
        {"sheet, right-facing character", CHIP_CHARA, GRAPHIC_SHEET, 31, 0, 0, &right,
         {64, 32, &sdBitmap[BMP_SHOT_SHEET + 1], &sdBitmap[BMP_SHOT_SHEET + 1]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHIPSRC src;
        ChipLookup(src, c.owner, c.kind, c.n, c.k, c.object, c.extra);
        ExpectCell(src, c.cell);
        // These kinds keep the normal cell size, so the flag for a custom size has to be 0 after
        // each lookup.
        EXPECT_EQ(src.bCustomSize, 0);
    }
}

// Here n picks the sheet and the row (17 = 1 x 15 + 2, so y 64), while the frame gives x. A
// character adds its extra to the frame, (3 + 2) x 32 = 160; a block ignores it, and its frame 23
// becomes 23 - 20 = 3 on the second surface, x 96. A cell outside the sheet becomes cell 0, 0 of
// the very first sheet, whichever way the character faces.
TEST_F(ChipGraphicsTest, CharacterCellsFallBackToTheFirstCellOffTheirSheet) {
    cGameObj left, right;
    right.m_nFacing = 1;
    // Character2 is rows 6 (left) and 7 (right) in the first set, 24 and 25 in the second.
    const struct {
        const char* what;
        int owner, n, k, extra;
        const cGameObj* object;
        int sheetHeight;
        Cell cell;
        // The partner of the first set's surface, which shows the opposite facing. After a
        // fallback it has to move to the first sheet as well.
        DDSURFACEDATA* otherFirst;
    } cases[] = {
        // n 17: sheet 1 (Character2), row 2.
        {"right-facing character", CHIP_CHARA, 17, 3, 2, &right, 480,
         {160, 64, &sdBitmap[BMP_CHARA1 + 3], &sdBitmap[BMP_CHARA1_SECOND + 3]}, &sdBitmap[BMP_CHARA1 + 2]},
        {"left-facing character", CHIP_CHARA, 17, 3, 0, &left, 480,
         {96, 64, &sdBitmap[BMP_CHARA1 + 2], &sdBitmap[BMP_CHARA1_SECOND + 2]}, &sdBitmap[BMP_CHARA1 + 3]},
        // Other owners: frames 20 and up lie on the second surface.
        {"block owner, frame 3", CHIP_BLOCK, 17, 3, 2, nullptr, 480,
         {96, 64, &sdBitmap[BMP_CHARA1 + 2], &sdBitmap[BMP_CHARA1_SECOND + 2]}, &sdBitmap[BMP_CHARA1 + 3]},
        {"block owner, frame 23", CHIP_BLOCK, 17, 23, 0, nullptr, 480,
         {96, 64, &sdBitmap[BMP_CHARA1 + 3], &sdBitmap[BMP_CHARA1_SECOND + 3]}, &sdBitmap[BMP_CHARA1 + 2]},
        // 18 + 2 = 20 frames: x 640 is off the 640-wide sheet.
        {"character off its sheet", CHIP_CHARA, 17, 18, 2, &right, 480,
         {0, 0, &sdBitmap[BMP_CHARA1], &sdBitmap[BMP_CHARA1_SECOND]}, &sdBitmap[BMP_CHARA1 + 1]},
        {"row below a short sheet", CHIP_BLOCK, 17, 0, 0, nullptr, 64,
         {0, 0, &sdBitmap[BMP_CHARA1], &sdBitmap[BMP_CHARA1_SECOND]}, &sdBitmap[BMP_CHARA1 + 1]},
        {"row inside a short sheet", CHIP_BLOCK, 16, 0, 0, nullptr, 64,
         {0, 32, &sdBitmap[BMP_CHARA1 + 2], &sdBitmap[BMP_CHARA1_SECOND + 2]}, &sdBitmap[BMP_CHARA1 + 3]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All four surfaces of Character2 get the height anew in each pass, so a short sheet of
        // one case does not reach the next. At height 64 row 2 starts at y 64 and is outside,
        // while row 1 at y 32 still fits.
        for (int row : {BMP_CHARA1 + 2, BMP_CHARA1 + 3, BMP_CHARA1_SECOND + 2, BMP_CHARA1_SECOND + 3})
            sdBitmap[row].nHeight = c.sheetHeight;
        CHIPSRC src;
        ChipLookup(src, c.owner, GRAPHIC_CHARA, c.n, c.k, c.object, c.extra);
        ExpectCell(src, c.cell);
        EXPECT_EQ(src.lpSDOther[0], c.otherFirst);
    }
}

// A scale outside 1 to 16 gives the plain grid with a cell scale of 1. Without that limit, 16 / 17
// would give no cells to a row and a scale of 0 would divide by zero. Scale 1 gives the same
// position as the plain grid, 32, 32 for cell 17, but still reports a custom size.
TEST_F(ChipGraphicsTest, DedicatedBitmapCellsUseTheExceptionsCellScaleFrom1To16) {
    cGameObj right;
    right.m_nFacing = 1;
    const struct {
        const char* what;
        int bigCell, size;
        int owner, k, extra;
        int sx, sy, custom, scale;
    } cases[] = {
        // Scale 2: 16 / 2 = 8 cells of 64 to a row; cell 9 is column 1, row 1.
        {"scale 2", 1, 2, CHIP_ITEM, 9, 0, 64, 64, 1, 2},
        {"scale 2, character extra", 1, 2, CHIP_CHARA, 8, 1, 64, 64, 1, 2},
        {"scale 1", 1, 1, CHIP_ITEM, 17, 0, 32, 32, 1, 1},
        // Scale 16: one cell of 512 to a row.
        {"scale 16", 1, 16, CHIP_ITEM, 3, 0, 0, 1536, 1, 16},
        // The plain grid: 16 cells of 32 to a row.
        {"no big cells", 0, 2, CHIP_ITEM, 9, 0, 288, 0, 0, 1},
        {"scale 17", 1, 17, CHIP_ITEM, 17, 0, 32, 32, 0, 1},
        {"scale 0", 1, 0, CHIP_ITEM, 17, 0, 32, 32, 0, 1},
        {"scale -2", 1, -2, CHIP_ITEM, 17, 0, 32, 32, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCellScale(1, c.bigCell, c.size);
        CHIPSRC src;
        // Only the character case passes an object, since its surface depends on the facing; its
        // extra is added to the frame, so 8 + 1 reaches the same cell 9 as the item case.
        ChipLookup(src, c.owner, GRAPHIC_DEDICATED, 1, c.k, c.owner == CHIP_CHARA ? &right : nullptr, c.extra);
        EXPECT_EQ(src.nSX, c.sx);
        EXPECT_EQ(src.nSY, c.sy);
        EXPECT_EQ(src.bCustomSize, c.custom);
        EXPECT_EQ(src.nCellScale, c.scale);
    }
}

// Within each pair the plain surface comes first and the mirrored one second. A character facing
// right gets the mirrored one as its own and the plain one as the other.
TEST_F(ChipGraphicsTest, DedicatedBitmapSurfacesFollowFacingAndSet) {
    cGameObj right;
    right.m_nFacing = 1;
    CHIPSRC src;
    // Bitmap 2 owns surfaces 4-7: plain and mirrored, then the same pair of the second set.
    ChipLookup(src, CHIP_CHARA, GRAPHIC_DEDICATED, 2, 0, &right, 0);
    EXPECT_EQ(src.lpSD[0], &vecCharaSD[5]);
    EXPECT_EQ(src.lpSDOther[0], &vecCharaSD[4]);
    EXPECT_EQ(src.lpSD[1], &vecCharaSD[7]);
    EXPECT_EQ(src.lpSDOther[1], &vecCharaSD[6]);
    // Any facing of the object is ignored for a block. The same CHIPSRC is used again, and as the
    // expected surfaces differ from those above, values left from the first lookup would fail.
    ChipLookup(src, CHIP_BLOCK, GRAPHIC_DEDICATED, 2, 0, &right, 0);
    EXPECT_EQ(src.lpSD[0], &vecCharaSD[4]);
    EXPECT_EQ(src.lpSD[1], &vecCharaSD[6]);
}

// The stretch setting counts only while DirectDraw is present: the first two cases differ in it
// and expect the same surfaces. With DirectDraw but no stretching, only the effect work surface
// changes, from row 71 to 69.
TEST_F(ChipGraphicsTest, StretchSurfacesDependOnDirectDrawAndVideoStretch) {
    const struct {
        bool directDraw;
        int stretch;
        int emblem, stretchWork, effectWork, chipSet;
    } cases[] = {
        {false, 0, 44, 69, 71, 1},
        {false, 1, 44, 69, 71, 1},
        {true, 0, 44, 69, 69, 1},
        {true, 1, 43, 68, 69, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DirectDraw " << c.directDraw << " stretch " << c.stretch);
        lpDDCon = c.directDraw ? &ddControl_ : nullptr;
        iniSystem.nDD_VideoStretch = c.stretch;
        // The pointers are chosen at this call, so both inputs have to be set before it.
        SelectStretchSurfaces();
        EXPECT_EQ(lpEmblemSD, &sdBitmap[c.emblem]);
        EXPECT_EQ(lpStretchWorkSD, &sdBitmap[c.stretchWork]);
        EXPECT_EQ(lpEffectWorkSD, &sdBitmap[c.effectWork]);
        EXPECT_EQ(ChipSet(), c.chipSet);
    }
}

}  // namespace
