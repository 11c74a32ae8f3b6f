/*
 * Pins the contents of the bitmap, alias, row-list and font tables, so that an accidental change
 * to a row shows up as a failure. Bitmap rows are sampled and compared as a path plus a vector of
 * ten numbers, while the alias table is checked against every bitmap row. The last test also runs
 * ApplyFontChoice on copies of the font rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/BitmapTable.h"
#include "data/FontDesc.h"
#include "data/system/SystemLabels.h"

namespace {

// One vector lets a single comparison cover all ten fields and print both sides on failure. Its
// order is the order of the numbers in the expected rows.
std::vector<int> Fields(const BitmapDesc& d) {
    return {d.bColorKey, d.nDDMemory, d.nMemType, d.bAlias, d.bIndexMap, d.bOptional,
            d.nMirrorW,  d.nMirrorH,  d.nWidth,   d.nHeight};
}

}  // namespace

TEST(BitmapTableTest, RowsHoldTheirPathAndTenFieldsInOrder) {
    const struct {
        int row;
        const char* path;
        std::vector<int> fields;
    } cases[] = {
        {0, "bmp\\plt\\Palette.bmp", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {5, "bmp\\Character1.bmp", {1, 0, 0, 1, 0, 0, 32, 0, 0, 0}},
        {12, "bmp\\Character5.bmp", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {13, "bmp\\Character5.bmp", {1, 0, 0, 1, 0, 1, 32, 0, 0, 0}},
        {30, "bmp\\Character5.bmp", {1, 1, 0, 1, 0, 1, 0, 0, 0, 0}},
        {37, "bmp\\Character8.bmp", {1, 1, 0, 1, 0, 1, 32, 0, 0, 0}},
        {39, "bmp\\Shot.bmp", {1, 1, 0, 1, 0, 0, 16, 0, 0, 0}},
        {48, "bmp\\Title.bmp", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {55, "bmp\\WorldBack.bmp", {0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {63, "背景その8.bmp", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {65, "E", {1, 1, 0, 0, 0, 0, 0, 0, 256, 960}},
        {69, "E", {1, 1, 0, 1, 0, 0, 0, 0, 640, 480}},
        {70, "E", {1, 0, 2, 0, 0, 0, 0, 0, 1024, 1024}},
        {71, "E", {1, 1, 1, 0, 0, 0, 0, 0, 1024, 1024}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bmpDesc[c.row].szPath, c.path) << c.row;
        EXPECT_EQ(Fields(bmpDesc[c.row]), c.fields) << c.row;
    }
    for (const BitmapDesc& d : bmpDigitDesc) {
        EXPECT_EQ(d.szPath, "");
        EXPECT_EQ(Fields(d), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST(BitmapTableTest, AliasRowsAreExactlyTheRowsMarkedAsAliases) {
    // Gives the target of the first alias entry for a row, or -1 without one; the checks below
    // take any result from 0 up as an alias.
    auto target = [](int row) {
        for (const SurfaceAlias& a : vecSurfaceAlias)
            if (a.row == row) return a.target;
        return -1;
    };
    EXPECT_EQ(target(22), 4);
    EXPECT_EQ(target(39), 20);
    EXPECT_EQ(target(69), 68);
    EXPECT_EQ(target(35), 16);
    // Compares in both directions: an alias entry without the mark fails, and so does a marked row
    // without an entry. An alias must also name the same path as its target.
    for (int row = 0; row < BITMAP_COUNT; ++row) {
        EXPECT_EQ(target(row) >= 0, bmpDesc[row].bAlias == 1) << row;
        if (target(row) >= 0) {
            EXPECT_EQ(bmpDesc[target(row)].szPath, bmpDesc[row].szPath) << row;
        }
    }
}

TEST(BitmapTableTest, PlaySceneLoadsSixtyFourRowsInAscendingOrder) {
    ASSERT_EQ(vecPlaySceneRows.size(), 64u);
    EXPECT_TRUE(std::is_sorted(vecPlaySceneRows.begin(), vecPlaySceneRows.end()));
    for (int row : {2, 44, 46, 47, 48, 50, 52, 56, 71})
        EXPECT_NE(std::find(vecPlaySceneRows.begin(), vecPlaySceneRows.end(), row), vecPlaySceneRows.end()) << row;
    // Rows 1, 45 and 51 are in the start-up list and 53 to 55 in the world map list below, whereas
    // 46 and 50 are in both the play scene and the world map.
    for (int row : {0, 1, 45, 49, 51, 53, 54, 55})
        EXPECT_EQ(std::find(vecPlaySceneRows.begin(), vecPlaySceneRows.end(), row), vecPlaySceneRows.end()) << row;
    EXPECT_EQ(vecWorldMapRows, (std::vector<int>{55, 53, 54, 50, 46, 68}));
    // Start-up: the frame-rate font, the symbols, and the loading picture once more.
    EXPECT_EQ(vecStartUpRows, (std::vector<int>{1, 51, 45}));
}

TEST(BitmapTableTest, FontRowsAndTheStartUpChoice) {
    // Indexed by font row. The third font is 30 high in a cell of 32, so height and cell need
    // separate lists.
    const int32_t heights[] = {10, 16, 30}, cells[] = {10, 16, 32}, caches[] = {2, 2, 0};
    for (int i = 0; i < FONT_COUNT; ++i) {
        const FontDesc& f = fdFont[i];
        EXPECT_EQ(f.szFace, "ＭＳ ゴシック");
        EXPECT_EQ(std::vector<int>({f.nWidth, f.nHeight, f.nCellW, f.nCellH, f.nColorNum, f.bShadow, f.nWindowRow,
                                    f.nFrame, f.nFrameColor, f.nLowerRow, f.nCache}),
                  std::vector<int>({0, heights[i], cells[i], cells[i], 241, 1, 46, 1, 240, 51, caches[i]}))
            << i;
    }
    // Copies, so that the shared fdFont table stays as it is for other tests.
    FontDesc rows[FONT_COUNT] = {fdFont[0], fdFont[1], fdFont[2]};
    // Face 60 and cache setting 1 go to all rows: the cache of row 1 changes from 2 to 1, while
    // row 2 keeps its 0.
    ApplyFontChoice(rows, FONT_COUNT, 60, 1);
    EXPECT_EQ(rows[1].szFace, tblFontFace[60]);
    EXPECT_EQ(rows[1].nCache, 1);
    EXPECT_EQ(rows[2].nCache, 0) << "only 2 follows the settings";
    // A face number outside the table keeps the face.
    for (int bad : {-1, FONT_FACE_COUNT, 100000}) {
        // The cache setting still applies when the face is refused: row 0 goes from 2 to 0. The
        // numbers tried include the nearest ones on either side of the table, -1 and
        // FONT_FACE_COUNT.
        FontDesc row = fdFont[0];
        ApplyFontChoice(&row, 1, bad, 0);
        EXPECT_EQ(row.szFace, "ＭＳ ゴシック") << bad;
        EXPECT_EQ(row.nCache, 0);
    }
}
