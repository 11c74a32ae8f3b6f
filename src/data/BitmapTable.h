#pragma once
// The system's fixed surfaces: the 72 definition rows the display turns into the surface table, the
// rows each scene reloads, and the definitions of the fonts' digit strips.
#include <vector>

#include "data/BitmapDesc.h"

constexpr int BITMAP_COUNT = 72;
constexpr int BMP_DEBUG = 1;
constexpr int BMP_BLOCK = 2;
constexpr int BMP_CHARA1 = 4;
// Character1's rows of the second set of character sheets.
constexpr int BMP_CHARA1_SECOND = 22;
constexpr int BMP_SHOT = 20;
constexpr int BMP_ITEM = 40;
constexpr int BMP_ITEM_MINI = 42;
constexpr int BMP_MARK = 43;
constexpr int BMP_LOADING = 45;
constexpr int BMP_WINDOW = 46;
constexpr int BMP_STATUS_WINDOW = 47;
constexpr int BMP_TITLE = 48;
constexpr int BMP_GAMEMODE = 49;
constexpr int BMP_ACCESSORY = 50;
constexpr int BMP_SYMBOL = 51;
constexpr int BMP_WORD = 52;
constexpr int BMP_MAPCHIP = 53;
constexpr int BMP_EVENT = 54;
constexpr int BMP_WORLDBACK = 55;
constexpr int BMP_BACKGROUND1 = 56;
// The composed chip sheets, one per facing (this row and the next).
constexpr int BMP_SHOT_SHEET = 64;
// The hero's sight mask, rebuilt by the play scene when the hero's sight changes.
constexpr int BMP_SIGHTMASK = 66;
// The screen effects' work surfaces (this row and the next).
constexpr int BMP_SCREENWORK = 68;
constexpr int BMP_STRETCHWORK2 = 69;
constexpr int BMP_EFFECTWORK3D = 71;

extern BitmapDesc bmpDesc[BITMAP_COUNT];
void InitBitmapTable();

// The rows of the surface table whose lpAlias names another row, as {row, row it mirrors}.
struct SurfaceAlias {
    int row;
    int target;
};
extern const std::vector<SurfaceAlias> vecSurfaceAlias;

// The rows each user loads, in the order it loads them.
extern const std::vector<int> vecStartUpRows;
extern const std::vector<int> vecPlaySceneRows;
extern const std::vector<int> vecStageBackRows;
extern const std::vector<int> vecTitleRows;
extern const std::vector<int> vecWorldMapRows;
extern const std::vector<int> vecMenuRows;
extern const std::vector<int> vecStoryMenuRows;

constexpr int DIGIT_COUNT = 3;
extern BitmapDesc bmpDigitDesc[DIGIT_COUNT];
void InitDigitDesc();
