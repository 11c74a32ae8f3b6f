/*
 * Creates stage items from palette entries, places them on block cells, copies them and draws them
 * with an optional emblem. InitFromDef must come before PlaceAtBlock, which needs the unit offsets
 * and the scale it sets. Placing starts from the position at scale 1 and then applies the whole
 * scale shift, so it does not depend on where the item was before.
 */
#include "game/objects/cItem.h"

#include "data/stage/cStageData.h"
#include "game/events/FlowSetup.h"
#include "game/objects/ChipGraphics.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"

namespace {

// Items are drawn in one 32 x 32 cell at scale 1.
constexpr int ITEM_CELL = 32;
// Items never fly off on their own: movement mode 1, airborne and passing through blocks.
constexpr int ITEM_MOVE_MODE = 1;
// The emblem bitmap holds 15 cells of 32 x 32 per column.
constexpr int ITEM_EMBLEMS_PER_COLUMN = 15;

const ANIMSRC kItemCells[] = {{0, 15, 1}, {1, 15, 1}, {ANIM_LOOP, 0, 1}};

}  // namespace

const ANIMSRC* const tblItemFrames[] = {kItemCells, nullptr};

// Keeps the lower edge of the drawn cell in place. With an even height of 20 and an offset of 6,
// going from scale 1 to 3 moves the box up 2 * 26 = 52; the cell then starts 18 above the box and
// is 96 tall, so it still ends 26 below the old m_dY.
void cItem::AdjustYOnRescale(int scale, int oldScale, int flag) {
    if (scale == oldScale) return;
    m_dY -= (scale - oldScale) * (m_nUnitHeight + m_nUnitDrawOffY);
    ClampToStageY(2);
}

int cItem::InitFromDef(int id, const cItemPalette& entry, int carried) {
    m_palDef = entry;
    if (m_palDef.m_nScale == 0) m_palDef.m_nScale = 1;
    const int w = recStage.m_nItemW;
    const int h = recStage.m_nItemH;
    // The hit box is centred in the cell: a width of 20 gives an offset of 16 - 10 = 6.
    Init(id, 0, 0, 0, m_palDef.m_nGraphic, tblItemFrames, 0, ITEM_CELL / 2 - (w >> 1), ITEM_CELL / 2 - (h >> 1), w, h,
         ITEM_CELL, ITEM_CELL, 0, ITEM_MOVE_MODE, 0);
    m_bFollowScroll = 0;
    m_bCarried = carried;
    // A carried item is present at once and does not get its scale applied here.
    if (carried) {
        m_bPresent = 1;
    } else {
        SetScale(m_palDef.m_nScale, 1, 1);
    }
    ExpandLoops(m_palDef.m_vCmd);
    return 1;
}

void cItem::PlaceAtBlock(int column, int row, int flag) {
    // With 32 pixel blocks, column 3, no cell offset and a draw offset of 6 this gives 96 + 6 +
    // 0.5 = 102.5.
    m_dX = BLOCK_PIXELS * (column + lpPlayWorld->m_scrX.m_nCellOffset) + m_nUnitDrawOffX + 0.5;
    m_dY = BLOCK_PIXELS * (row + lpPlayWorld->m_scrY.m_nCellOffset) + m_nUnitDrawOffY;
    const int scale = m_palDef.m_nScale;
    if (scale != 1) {
        AdjustXOnRescale(scale, 1);
        AdjustYOnRescale(scale, 1, flag);
    }
    ClampToStageX(2);
    ClampToStageY(2);
}

// CopyObjState covers the members of cGameObj only, so a field added to cItem has to be copied
// here as well.
void cItem::CopyFrom(const cItem& other) {
    if (this == &other) return;
    CopyObjState(other);
    m_palDef = other.m_palDef;
    m_bCarried = other.m_bCarried;
}

void cItem::Draw(DDSURFACEDATA* target, int frozen) {
    // A hidden item returns before Step, so its animation stands still too.
    if (m_palDef.m_bHidden) return;
    const int frame = frozen ? m_seqAnim.GetFrame() : m_seqAnim.Step();
    CHIPSRC src;
    ChipLookup(src, CHIP_ITEM, m_palDef.m_nGraphicKind, m_nGraphicNo, m_palDef.m_nGraphicSub, this, frame);
    const int giant = m_palDef.m_nScale;
    const int x = m_rcScreen[0];
    const int y = m_rcScreen[1];
    if (DDSURFACEDATA* surface = src.lpSD[ChipSet()]) {
        // A custom graphic whose cells already have the item's scale is copied one to one; any
        // other scale is stretched from its larger source cell.
        const bool stretch = src.bCustomSize ? giant != src.nCellScale : giant > 1;
        if (stretch) {
            DDBltStretch(target, x, y, m_nDrawW, m_nDrawH, surface, src.nSX, src.nSY, m_nUnitDrawW * src.nCellScale,
                         m_nUnitDrawH * src.nCellScale, BLT_KEYED);
        } else {
            DDBlt(target, x, y, m_nDrawW, m_nDrawH, surface, src.nSX, src.nSY, BLT_KEYED);
        }
    }
    if (m_palDef.m_nMarkShow != 1 || !lpEmblemSD) return;
    // The emblem number is not checked against the emblem bitmap: a cell off it is clipped away.
    const int n = m_palDef.m_nMark;
    // Emblem 17 lies in column 1, row 2: sx 32, sy 64.
    const int sx = n / ITEM_EMBLEMS_PER_COLUMN * ITEM_CELL;
    const int sy = n % ITEM_EMBLEMS_PER_COLUMN * ITEM_CELL;
    if (giant > 1) {
        DDBltStretch(target, x, y, m_nDrawW, m_nDrawH, lpEmblemSD, sx, sy, m_nUnitDrawW, m_nUnitDrawH, BLT_KEYED);
    } else {
        DDBlt(target, x, y, ITEM_CELL, ITEM_CELL, lpEmblemSD, sx, sy, BLT_KEYED);
    }
}
