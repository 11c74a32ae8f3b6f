#pragma once
// Where the 32-pixel cell of a graphic lies: blocks, characters and items share the chip bitmaps of
// the surface table, the stage's composed chip sheets and the dedicated character bitmaps. Every chip
// bitmap is kept twice (two sets): DirectDraw stretching from video memory draws from the first set
// when the settings allow it, everything else from the second.
#include "media/graphics/DDState.h"

class cGameObj;

// Who draws the graphic.
enum { CHIP_BLOCK = 0, CHIP_CHARA = 1, CHIP_ITEM = 2 };
// The graphic kinds of palette entries.
enum { GRAPHIC_BLOCK = 0, GRAPHIC_CHARA = 1, GRAPHIC_ITEM = 2, GRAPHIC_SHEET = 3, GRAPHIC_DEDICATED = 4 };

struct CHIPSRC {
    // By set: the surface of the drawing facing and the one of the other facing.
    DDSURFACEDATA* lpSD[2] = {};
    DDSURFACEDATA* lpSDOther[2] = {};
    int nSX = 0;
    int nSY = 0;
    // A dedicated bitmap with cells of several blocks: nCellScale blocks square.
    int bCustomSize = 0;
    int nCellScale = 1;
};

// The set chip drawing uses now: 0 the first, 1 the second.
int ChipSet();
// Fills `src` for graphic number n, frame (or column) k; `object` gives a character's facing, `extra`
// is the frame shift of a character or an item.
void ChipLookup(CHIPSRC& src, int ownerKind, int graphicKind, int n, int k, const cGameObj* object, int extra);
// The graphic drawn 16 x 16 at (x, y) with the transparent colour: the item icon over characters.
void DrawChipIcon(DDSURFACEDATA* target, int x, int y, int graphicKind, int n, int k);
// Picks the emblem, stretch-work and effect-work surfaces for the stage.
void SelectStretchSurfaces();

extern DDSURFACEDATA* lpEmblemSD;
extern DDSURFACEDATA* lpStretchWorkSD;
extern DDSURFACEDATA* lpEffectWorkSD;
