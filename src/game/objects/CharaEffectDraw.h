#pragma once
// The drawing of a character through its running character effect: one handler per effect kind, each
// drawing the character's graphic cell through an effect blit of the graphics library and advancing
// the effect by one frame. Cells that need scaling (a giant character) are first drawn into a work
// image at the character's drawn size.
#include "game/objects/ChipGraphics.h"
#include "media/graphics/DDBlt.h"

class cCharaBase;

// A character's graphic cell as the drawing finds it.
struct CHARACELL {
    CHIPSRC src;
    // The Direct3D colour the cell is drawn with, or null.
    const DDCOLORPAIR* lpColor = nullptr;
};

constexpr int CHARA_EFFECT_KINDS = 17;

// draw 0 only advances the effect (a hidden character). 1 when the effect has ended.
using DRAWCHARAEFFECT = int (*)(cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell, int frozen,
                                int draw);
extern const DRAWCHARAEFFECT pfnDrawCharaEffect[CHARA_EFFECT_KINDS];

// The cell at (0, 0) of `target` at the character's drawn size, with the cell's colour.
void DrawCellPlain(const cCharaBase& chara, DDSURFACEDATA* target, const CHARACELL& cell);
// The cell at (0, 0) of a work image at the character's drawn size, stretched when it needs scaling;
// the rest of that rectangle becomes transparent.
void RenderCellToWork(const cCharaBase& chara, DDSURFACEDATA* work, const CHARACELL& cell);
// A giant character whose cell is not drawn at its size.
bool CellNeedsScaling(const cCharaBase& chara, const CHARACELL& cell);
