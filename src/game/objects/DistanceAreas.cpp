/*
 * Draws the areas of distance conditions, as pairs of lines or as circles. One pass over the side
 * lists of the play world takes each character's own conditions and those of its flow runs, and
 * hands the distance conditions on to be drawn one by one. A blink counter kept between calls
 * gives all areas of a pass the same step.
 */
#include "data/event/CondData.h"
#include "data/stage/cScreenArea.h"
#include "data/system/SystemData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/ChipGraphics.h"
#include "game/objects/cHero.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPlot.h"
#include "shell/App.h"
#include "shell/ColorOption.h"

namespace {

enum { AREA_DRAW_NEVER = 0, AREA_DRAW_TEST_PLAY = 2 };
constexpr int AREA_COLOUR_BASE = 208;
constexpr int BLINK_STEPS = 32;
// DirectDraw draws a large circle as a circle of this radius stretched to its size.
constexpr int WORK_CIRCLE_RADIUS = 64;
constexpr int WORK_CIRCLE_SIZE = 2 * WORK_CIRCLE_RADIUS + 1;

int nAreaBlink = 0;

// A circle goes straight to the target up to radius 64, while lpDTCon is set, or without a work
// surface of at least 129 by 129. Otherwise radius 100 stretches the 129-pixel circle to 200 by
// 200 at (cx - 100, cy - 100).
void DrawAreaCircle(DDSURFACEDATA* target, int cx, int cy, int radius, DWORD colour) {
    DDSURFACEDATA* work = lpStretchWorkSD;
    if (lpDTCon || radius <= WORK_CIRCLE_RADIUS || !work || work->nWidth < WORK_CIRCLE_SIZE ||
        work->nHeight < WORK_CIRCLE_SIZE) {
        DDDrawCircle(target, cx, cy, radius, colour);
        return;
    }
    // What an earlier circle left here would otherwise be stretched along with this one.
    DDFillRect(work, 0, 0, WORK_CIRCLE_SIZE, WORK_CIRCLE_SIZE, 0);
    DDDrawCircle(work, WORK_CIRCLE_RADIUS, WORK_CIRCLE_RADIUS, WORK_CIRCLE_RADIUS, colour);
    DDBltStretch(target, cx - radius, cy - radius, 2 * radius, 2 * radius, work, 0, 0, WORK_CIRCLE_SIZE,
                 WORK_CIRCLE_SIZE, BLT_KEYED);
}

void DrawCondList(cCharaBase& chara, DDSURFACEDATA* target, const cVector<cCondData>& list, int blink) {
    for (const cCondData& cond : list) {
        if (cond.m_nKind == COND_DISTANCE) DrawDistanceCondArea(chara, target, cond, blink);
    }
}

}  // namespace

bool AreaDisplayOn() { return bTestPlay != 0; }

void DrawDistanceCondAreas(DDSURFACEDATA* target) {
    // Taken before the counter moves on, which it does once per call, from 31 back to 0, and not
    // while PaletteBlinks() holds.
    const int blink = nAreaBlink;
    if (!PaletteBlinks()) nAreaBlink = (nAreaBlink + 1) % BLINK_STEPS;
    for (const cList<cCharaBase*>& side : lpPlayWorld->m_vSideChara) {
        for (cCharaBase* chara : side) {
            if (chara->m_bDefeated || !chara->m_bOnScreen) continue;
            // A list that held once and is not tested again shows no area.
            if (!(chara->m_palDef.m_bCondOnce && chara->m_bCondLatched))
                DrawCondList(*chara, target, chara->m_palDef.m_vCond, blink);
            for (const cFlowRun& run : chara->m_vFlowRun) {
                if (run.m_pFlow->m_bCondOnce && chara->m_bCondLatched) continue;
                DrawCondList(*chara, target, run.m_pFlow->m_vCond, blink);
            }
        }
    }
}

void DrawDistanceCondArea(cCharaBase& chara, DDSURFACEDATA* target, const cCondData& cond, int blink) {
    const int mode = cond.m_nLeftKind;
    if (mode == AREA_DRAW_NEVER || (mode == AREA_DRAW_TEST_PLAY && !AreaDisplayOn())) return;
    // The shapes are placed by the screen rectangle, so an absent character gets its rectangle
    // worked out first.
    if (!chara.m_bPresent) {
        if (!cond.m_nValueKind) return;
        CalcScreenRectOf(chara);
    }
    if (chara.m_palDef.m_bTransparent && !cond.m_nValueSubject) return;
    // Each status has its own group of four colours: status 2 starts at 208 + 4 * 2 = 216.
    const DWORD colour = BlinkGroupColour(AREA_COLOUR_BASE + 4 * cond.m_nStatus, blink);
    const int d = DistanceOf(cond);
    const int shape = cond.m_nShape;
    // Both range tests rely on the order of the shape constants.
    if (shape >= AREA_HORIZONTAL && shape <= AREA_BACKWARD) {
        const AREAINTERVAL area = DistanceArea(chara, shape, d);
        DDFillRect(target, area.nLow, 0, 1, VIEW_HEIGHT, colour);
        DDFillRect(target, area.nHigh, 0, 1, VIEW_HEIGHT, colour);
    } else if (shape >= AREA_VERTICAL && shape <= AREA_BACKWARD_VERTICAL) {
        const AREAINTERVAL area = DistanceArea(chara, shape, d);
        DDFillRect(target, 0, area.nLow, VIEW_WIDTH, 1, colour);
        DDFillRect(target, 0, area.nHigh, VIEW_WIDTH, 1, colour);
    } else if (shape == AREA_CIRCLE) {
        DrawAreaCircle(target, ScreenCentreX(chara), ScreenCentreY(chara), d, colour);
    }
}
