/*
 * Turns a graphic's kind, number and frame into a surface and a pixel position, and draws small
 * chips and icons from the result. A lookup fills in the surfaces of both sets and both facings at
 * once, and the drawing code then picks one by the current set. The set is worked out anew on each
 * request, but the emblem and work-image pointers are stored. SelectStretchSurfaces must therefore
 * run before they are used, and again if the DirectDraw state or the stretch setting changes.
 */
#include "game/objects/ChipGraphics.h"

#include "data/BitmapTable.h"
#include "data/database/cDatabase.h"
#include "data/palette/cBlockPalette.h"
#include "game/objects/cGameObj.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/SurfaceTable.h"
#include "shell/ProgramObjects.h"
#include "shell/SystemIni.h"

DDSURFACEDATA* lpEmblemSD = nullptr;
DDSURFACEDATA* lpStretchWorkSD = nullptr;
DDSURFACEDATA* lpEffectWorkSD = nullptr;

namespace {

constexpr int CHARA_SHEETS = 8;

bool DirectDrawStretch() { return lpDDCon && iniSystem.nDD_VideoStretch; }

// The surface of character sheet `sheet` (0-7) for a set and a facing.
DDSURFACEDATA* CharaSheet(int set, int sheet, int facing) {
    // Each sheet takes two neighbouring entries, one per facing: sheet 3 with facing 1 is entry 7
    // from the set's base.
    return &sdBitmap[(set ? BMP_CHARA1_SECOND : BMP_CHARA1) + 2 * sheet + (facing ? 1 : 0)];
}

// The four surfaces of dedicated bitmap n (1-based): plain and mirrored, then the same two for the
// second set; null when the bitmap has none.
DDSURFACEDATA* Dedicated(int n, int set, int facing) {
    // Four entries per bitmap: n 2, set 1, facing 1 gives 4 + 2 + 1 = 7.
    const int index = 4 * (n - 1) + 2 * set + (facing ? 1 : 0);
    if (n < 1 || index >= static_cast<int>(vecCharaSD.size())) return nullptr;
    return &vecCharaSD[index];
}

void SetPair(CHIPSRC& src, DDSURFACEDATA* first, DDSURFACEDATA* firstOther, DDSURFACEDATA* second,
             DDSURFACEDATA* secondOther) {
    src.lpSD[0] = first;
    src.lpSDOther[0] = firstOther;
    src.lpSD[1] = second;
    src.lpSDOther[1] = secondOther;
}

// A sheet holds 15 graphics, one per row: n 37 is sheet 2, row 7, so nSY is 224. A character
// brings its own facing and frame shift. For other owners columns from 20 on mean the other
// facing, so k 23 reads x 96 of that sheet.
void LookupChara(CHIPSRC& src, int ownerKind, int n, int k, const cGameObj* object, int extra) {
    const int sheet = n / 15;
    int facing = 0;
    src.nSY = (n % 15) * 32;
    if (ownerKind == CHIP_CHARA && object) {
        facing = object->m_nFacing ? 1 : 0;
        src.nSX = (k + extra) * 32;
    } else if (k < 20) {
        src.nSX = k * 32;
    } else {
        facing = 1;
        src.nSX = (k - 20) * 32;
    }
    // Only the surface of the current set and facing is measured; the other three are taken to
    // have the same layout. A negative n such as -1 still divides to sheet 0, but its negative row
    // is caught by the nSY test.
    const DDSURFACEDATA* shown = sheet >= 0 && sheet < CHARA_SHEETS ? CharaSheet(ChipSet(), sheet, facing) : nullptr;
    if (!shown || src.nSX < 0 || src.nSY < 0 || src.nSX >= shown->nWidth || src.nSY >= shown->nHeight) {
        // A cell off its sheet shows the first cell of the first sheet.
        SetPair(src, CharaSheet(0, 0, 0), CharaSheet(0, 0, 1), CharaSheet(1, 0, 0), CharaSheet(1, 0, 1));
        src.nSX = src.nSY = 0;
        return;
    }
    SetPair(src, CharaSheet(0, sheet, facing), CharaSheet(0, sheet, !facing), CharaSheet(1, sheet, facing),
            CharaSheet(1, sheet, !facing));
}

void LookupDedicated(CHIPSRC& src, int ownerKind, int n, int k, const cGameObj* object, int extra) {
    int facing = 0;
    if (ownerKind == CHIP_CHARA && object) {
        facing = object->m_nFacing ? 1 : 0;
        k += extra;
    }
    // The surfaces count n from 1 while the cell table below is indexed by n itself. Surfaces may
    // come out null here, so callers have to test them.
    SetPair(src, Dedicated(n, 0, facing), Dedicated(n, 0, !facing), Dedicated(n, 1, facing), Dedicated(n, 1, !facing));
    const cVector<cBmpCharaExcData>& table = recDatabase.m_vBmpCharaExc;
    if (n >= 0 && n < static_cast<int>(table.size())) {
        const int scale = table[n].GetCellScale();
        table[n].GetCellPos(k, src.nSX, src.nSY);
        src.bCustomSize = scale ? 1 : 0;
        // A scale of 0 in the table means an ordinary cell; 1 is stored so that sizes can be
        // multiplied by it.
        src.nCellScale = scale ? scale : 1;
    } else {
        // Without a table entry the cells lie 16 to a row: k 35 is at (96, 64).
        src.nSX = (k % 16) * 32;
        src.nSY = (k / 16) * 32;
    }
}

}  // namespace

int ChipSet() { return DirectDrawStretch() ? 0 : 1; }

void ChipLookup(CHIPSRC& src, int ownerKind, int graphicKind, int n, int k, const cGameObj* object, int extra) {
    // Clearing first leaves null surfaces for an unknown kind and drops any custom size from an
    // earlier lookup.
    src = CHIPSRC{};
    switch (graphicKind) {
    case GRAPHIC_BLOCK:
        SetPair(src, &sdBitmap[BMP_BLOCK], &sdBitmap[BMP_BLOCK], &sdBitmap[BMP_BLOCK + 1], &sdBitmap[BMP_BLOCK + 1]);
        src.nSX = (n / 15) * 32;
        src.nSY = (n % 15) * 32;
        break;
    case GRAPHIC_CHARA:
        LookupChara(src, ownerKind, n, k, object, extra);
        break;
    case GRAPHIC_ITEM:
        SetPair(src, &sdBitmap[BMP_ITEM], &sdBitmap[BMP_ITEM], &sdBitmap[BMP_ITEM + 1], &sdBitmap[BMP_ITEM + 1]);
        // Each item graphic spans two cells, and `extra` steps between them only when an item is
        // the owner: n 16 with extra 1 is at (96, 32).
        src.nSX = (n / 15) * 64 + (ownerKind == CHIP_ITEM ? extra * 32 : 0);
        src.nSY = (n % 15) * 32;
        break;
    case GRAPHIC_SHEET: {
        const int facing = ownerKind == CHIP_CHARA && object && object->m_nFacing ? 1 : 0;
        // The shot sheets exist once per facing and not per set, so both sets get the same
        // surfaces.
        SetPair(src, &sdBitmap[BMP_SHOT_SHEET + facing], &sdBitmap[BMP_SHOT_SHEET + !facing], &sdBitmap[BMP_SHOT_SHEET + facing],
                &sdBitmap[BMP_SHOT_SHEET + !facing]);
        src.nSX = (n / 30) * 64;
        src.nSY = (n % 30) * 32;
        break;
    }
    case GRAPHIC_DEDICATED:
        LookupDedicated(src, ownerKind, n, k, object, extra);
        break;
    default:
        break;
    }
}

void DrawChipIcon(DDSURFACEDATA* target, int x, int y, int graphicKind, int n, int k) {
    CHIPSRC src;
    int cell = 32;
    DDSURFACEDATA* surface = nullptr;
    switch (graphicKind) {
    case GRAPHIC_ITEM:
        // The small item bitmap holds the icons at their own size.
        DDBlt(target, x, y, 16, 16, &sdBitmap[BMP_ITEM_MINI], (n / 15) * 32, (n % 15) * 16, BLT_KEYED);
        return;
    case GRAPHIC_CHARA: {
        const int sheet = n / 15;
        if (sheet < 0 || sheet >= CHARA_SHEETS) return;
        // Taken straight from the second set, without the lookup's rule for columns from 20 on or
        // its fallback to the first cell.
        surface = CharaSheet(1, sheet, 0);
        src.nSX = k * 32;
        src.nSY = (n % 15) * 32;
        break;
    }
    case GRAPHIC_BLOCK:
    case GRAPHIC_SHEET:
    case GRAPHIC_DEDICATED:
        ChipLookup(src, CHIP_ITEM, graphicKind, n, k, nullptr, 0);
        surface = src.lpSD[ChipSet()];
        // A cell of several blocks is shrunk whole into the icon: scale 3 reads 96 x 96 pixels.
        if (src.bCustomSize) cell = 32 * src.nCellScale;
        break;
    default:
        return;
    }
    if (surface) DDBltStretch(target, x, y, 16, 16, surface, src.nSX, src.nSY, cell, cell, BLT_KEYED);
}

// With DirectDraw but no video stretching, both work pointers name the same image, so a drawing
// must not then read one while writing the other.
void SelectStretchSurfaces() {
    const bool first = DirectDrawStretch();
    lpEmblemSD = &sdBitmap[first ? BMP_MARK : BMP_MARK + 1];
    lpStretchWorkSD = &sdBitmap[first ? BMP_SCREENWORK : BMP_STRETCHWORK2];
    lpEffectWorkSD = &sdBitmap[lpDDCon ? BMP_STRETCHWORK2 : BMP_EFFECTWORK3D];
}

void cBlockPalette::DrawChip(DDSURFACEDATA* target, int x, int y) const {
    CHIPSRC src;
    ChipLookup(src, CHIP_BLOCK, m_nGraphicKind, m_nGraphic, m_nGraphicSub, nullptr, 0);
    if (DDSURFACEDATA* surface = src.lpSD[ChipSet()]) DDBlt(target, x, y, 32, 32, surface, src.nSX, src.nSY, BLT_KEYED);
    // The mark goes on after the chip so that it lies on top; mark 17 is read from (32, 64).
    if (m_nMarkShow == 1 && lpEmblemSD) {
        DDBlt(target, x, y, 32, 32, lpEmblemSD, (m_nMark / 15) * 32, (m_nMark % 15) * 32, BLT_KEYED);
    }
}
