/*
 * Fills the surface definition rows and holds the fixed row lists that go with them. The row
 * number is the link between all parts: the table gives each row its bitmap or empty surface, the
 * alias list pairs a row with the row it views, and the scene lists pick rows by the same numbers.
 * Moving a row therefore means changing every list that names it.
 */
#include "data/BitmapTable.h"

#include "support/StrFormat.h"

namespace {

// Character sheets 2-8 come in rows of four: the sheet (optional), its mirrored alias, and their two
// system-memory views further down.
void SetCharacterSheets() {
    // k = 0 is Character2.bmp in rows 6, 7, 24 and 25; k = 6 is Character8.bmp in rows 18, 19, 36
    // and 37. Sheet 1 has no place in this pattern and is set by the caller.
    for (int k = 0; k < 7; ++k) {
        const std::string file = StrFormat("bmp\\Character%d.bmp", k + 2);
        bmpDesc[6 + 2 * k].Set(file, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
        bmpDesc[7 + 2 * k].Set(file, 1, 0, 0, 1, 0, 1, 32, 0, 0, 0);
        bmpDesc[24 + 2 * k].Set(file, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0);
        bmpDesc[25 + 2 * k].Set(file, 1, 1, 0, 1, 0, 1, 32, 0, 0, 0);
    }
}

}  // namespace

// Runs while the program's global objects are built, before the lists further down exist, so it
// must not read them.
void InitBitmapTable() {
    BitmapDesc* d = bmpDesc;
    d[0].Set("bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    d[1].Set("bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[2].Set("bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[3].Set("bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    d[4].Set("bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[5].Set("bmp\\Character1.bmp", 1, 0, 0, 1, 0, 0, 32, 0, 0, 0);
    SetCharacterSheets();
    d[20].Set("bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[21].Set("bmp\\Shot.bmp", 1, 0, 0, 1, 0, 0, 16, 0, 0, 0);
    d[22].Set("bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    d[23].Set("bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0, 32, 0, 0, 0);
    d[38].Set("bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    d[39].Set("bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 16, 0, 0, 0);
    d[40].Set("bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[41].Set("bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    d[42].Set("bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[43].Set("bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[44].Set("bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0, 0, 0);
    d[45].Set("bmp\\Loading.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    d[46].Set("bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[47].Set("bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[48].Set("bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[49].Set("bmp\\GameMode.bmp", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    d[50].Set("bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[51].Set("bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[52].Set("bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[53].Set("bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    d[54].Set("bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    d[55].Set("bmp\\WorldBack.bmp", 0, 1, 0, 0, 0, 1, 0, 0, 0, 0);
    const char* const backgrounds[8] = {"背景その1.bmp", "背景その2.bmp", "背景その3.bmp", "背景その4.bmp",
                                        "背景その5.bmp", "背景その6.bmp", "背景その7.bmp", "背景その8.bmp"};
    for (int i = 0; i < 8; ++i) d[56 + i].Set(backgrounds[i], 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
    // An empty surface has no bitmap to take a size from, so these rows give width and height; the
    // bitmap rows leave both 0.
    d[64].Set("E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960);
    d[65].Set("E", 1, 1, 0, 0, 0, 0, 0, 0, 256, 960);
    d[66].Set("E", 1, 1, 0, 0, 0, 0, 0, 0, 640, 480);
    d[67].Set("E", 0, 1, 0, 0, 0, 0, 0, 0, 640, 480);
    d[68].Set("E", 1, 0, 0, 0, 0, 0, 0, 0, 640, 480);
    d[69].Set("E", 1, 1, 0, 1, 0, 0, 0, 0, 640, 480);
    d[70].Set("E", 1, 0, 2, 0, 0, 0, 0, 0, 1024, 1024);
    d[71].Set("E", 1, 1, 1, 0, 0, 0, 0, 0, 1024, 1024);
}

void InitDigitDesc() {
    for (BitmapDesc& d : bmpDigitDesc) d.Set("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Each pair is the alias row, then its source. The rows listed are exactly those with the alias
// flag set in the table, so the two must change together.
const std::vector<SurfaceAlias> vecSurfaceAlias = [] {
    std::vector<SurfaceAlias> v{{3, 2}, {5, 4}};
    for (int row = 7; row <= 19; row += 2) v.push_back({row, row - 1});
    v.push_back({21, 20});
    v.push_back({22, 4});
    v.push_back({23, 4});
    for (int k = 0; k < 7; ++k) {
        // Both views, the mirrored one too, name the plain sheet and not its mirrored alias: k = 6
        // gives {36, 18} and {37, 18}.
        v.push_back({24 + 2 * k, 6 + 2 * k});
        v.push_back({25 + 2 * k, 6 + 2 * k});
    }
    // The first element must spell out its type, because the loop deduces the list's type from it.
    for (const SurfaceAlias& a : {SurfaceAlias{38, 20}, {39, 20}, {41, 40}, {44, 43}, {69, 68}}) v.push_back(a);
    return v;
}();

// The loading picture is shown first from its own load; start-up then loads it again with the others.
const std::vector<int> vecStartUpRows{BMP_DEBUG, BMP_SYMBOL, BMP_LOADING};
const std::vector<int> vecPlaySceneRows = [] {
    std::vector<int> v;
    // Leaves out 45, 49, 51 and 53 to 55. Sources have lower numbers than their aliases, so
    // ascending order puts each source first.
    for (int row = 2; row <= 71; ++row)
        if (row == 46 || row == 47 || row == 48 || row == 50 || row == 52 || row <= 44 || row >= 56) v.push_back(row);
    return v;
}();
const std::vector<int> vecStageBackRows{56, 57, 58, 59, 60, 61, 62, 63};
const std::vector<int> vecTitleRows{48, 49, 50, 46};
const std::vector<int> vecWorldMapRows{55, 53, 54, 50, 46, 68};
const std::vector<int> vecMenuRows{50, 46};
const std::vector<int> vecStoryMenuRows{46, 50};
