/*
 * Places a picture on the view and draws it. Draw counts the lifetime first, then ScreenPos turns
 * placement, unit and shifts into view coordinates, AnchorOnView takes those over, and the surface
 * handed in by the caller is drawn at the result. For placements on a character, ScreenPos can go
 * through GetAnchorPos, which keeps the last centre it found in the object. The scroll position is
 * read from lpPlayWorld, so that must be set before Draw.
 */
#include "game/presentation/cPicture.h"

#include <cmath>

#include "data/system/BehaviourSwitches.h"
#include "game/objects/cCharaBase.h"
#include "game/presentation/ViewAnchor.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "support/MathConst.h"

namespace {

// size x zoom / 100 to the nearest whole number, halves away from zero.
int32_t Zoomed(int size, int zoom) { return TruncInt(std::round(size * static_cast<double>(zoom) * 0.01)); }

// Sums are made in 64 bits and cut to their low 32 here, so an extreme coordinate wraps instead of
// overflowing a signed int.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

// The stored size is already zoomed (64 pixels at zoom 150 give 96), so all centring works with
// the shown size.
cPicture::cPicture(int picture, int place, int unit, int x, int y, int shiftX, int shiftY, int bitmapW, int bitmapH,
                   int screenFixed, int layer, int zoom, int duration, int timeLeft, int stopsGame, int charaId,
                   int hasId, int picId)
    : m_nPicture(static_cast<int16_t>(picture)),
      m_nPlace(place),
      m_nUnit(unit),
      m_nX(x),
      m_nY(y),
      m_nShiftX(shiftX),
      m_nShiftY(shiftY),
      m_nW(Zoomed(bitmapW, zoom)),
      m_nH(Zoomed(bitmapH, zoom)),
      m_bStretch(zoom != 100 ? 1 : 0),
      m_nLayer(layer),
      m_nDuration(duration),
      m_nCharaId(charaId),
      m_nTimeLeft(timeLeft),
      m_bStopsGame(stopsGame),
      m_bScreenFixed(screenFixed),
      m_bHasId(hasId),
      m_nPicId(picId) {}

void cPicture::GetAnchorPos(int& x, int& y) {
    if (m_nPlace != SHOW_ON_SELF && m_nPlace != SHOW_ON_HERO) return;
    // When the character is gone the stored centre stays, and the picture remains where the
    // character was last found.
    if (const cCharaBase* chara = FindObjectById(m_nCharaId)) {
        m_dAnchorX = chara->m_dX + (chara->m_nWidth >> 1);
        m_dAnchorY = chara->m_dY + (chara->m_nHeight >> 1);
    }
    // A character at 100 and 32 wide has its centre at 116; a 64 wide picture shifted by 10 starts
    // at 116 - 32 + 10 = 94.
    x = Wrap(int64_t{TruncInt(m_dAnchorX - (m_nW >> 1))} + m_nShiftX);
    y = Wrap(int64_t{TruncInt(m_dAnchorY - (m_nH >> 1))} + m_nShiftY);
}

void cPicture::ScreenPos(int& x, int& y) {
    const cPlayWorld& scene = *lpPlayWorld;
    const double sx = scene.m_scrX.m_dPos, sy = scene.m_scrY.m_dPos;
    const int64_t cx = scene.m_scrX.m_nCellOffset, cy = scene.m_scrY.m_nCellOffset;
    const int64_t X = m_nX, Y = m_nY, dx = m_nShiftX, dy = m_nShiftY, hw = m_nW >> 1, hh = m_nH >> 1;
    x = y = 0;
    switch (m_nPlace) {
    case SHOW_SCREEN_CENTRE:
        x = Wrap(dx - hw + 320);
        y = Wrap(dy - hh + 240);
        return;
    case SHOW_ON_SELF:
    case SHOW_ON_HERO: {
        int px = m_nX, py = m_nY;
        // Without following, m_nX and m_nY serve unchanged as the stage position, and the shifts
        // are not added.
        if (PictureFollow()) GetAnchorPos(px, py);
        x = Wrap(int64_t{px} - TruncInt(sx));
        y = Wrap(int64_t{py} - TruncInt(sy));
        return;
    }
    default:
        break;
    }
    // A unit the authoring tool does not offer has no position: the corner of the view.
    if (m_nUnit != SHOW_UNIT_BLOCKS && m_nUnit != SHOW_UNIT_PIXELS) return;
    const bool blocks = m_nUnit == SHOW_UNIT_BLOCKS;
    switch (m_nPlace) {
    case SHOW_VIEW_CORNER:
        x = Wrap(dx + (blocks ? 32 * X : X));
        y = Wrap(dy + (blocks ? 32 * Y : Y));
        break;
    case SHOW_VIEW_CENTRE:
        // The 16 aims at the middle of a 32 pixel block: block 3 with a 64 wide picture gives 96 -
        // 32 + 16 = 80, centred on 112.
        x = Wrap(blocks ? 32 * X + dx - hw + 16 : dx + X - hw);
        y = Wrap(blocks ? 32 * Y + dy - hh + 16 : dy + Y - hh);
        break;
    case SHOW_STAGE_CORNER:
    case SHOW_STAGE_CENTRE: {
        const bool centre = m_nPlace == SHOW_STAGE_CENTRE;
        const int64_t ox = centre ? hw - (blocks ? 16 : 0) : 0, oy = centre ? hh - (blocks ? 16 : 0) : 0;
        // The cell offset counts in blocks, so it is multiplied by 32 in both units.
        const double ax = blocks ? 32.0 * static_cast<double>(X + cx) + dx : dx + 32.0 * cx + X;
        const double ay = blocks ? 32.0 * static_cast<double>(Y + cy) + dy : 32.0 * cy + Y + dy;
        x = TruncInt(ax - sx - ox);
        y = TruncInt(ay - sy - oy);
        break;
    }
    default:
        break;
    }
}

int cPicture::Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int frozen) {
    if (m_nDuration == PICTURE_FOR_TIME) {
        // With 2 left the picture is drawn at 1 and at 0, and ends on the third counted call.
        if (!frozen || m_bStopsGame) --m_nTimeLeft;
        if (m_nTimeLeft < 0) return 1;
    }
    int x = 0, y = 0;
    ScreenPos(x, y);
    const bool byView = m_nPlace == SHOW_SCREEN_CENTRE || m_nPlace == SHOW_VIEW_CORNER || m_nPlace == SHOW_VIEW_CENTRE;
    AnchorOnView(x, y, byView, m_bScreenFixed, m_bPosStored, m_nStoredX, m_nStoredY);
    // Tested after the countdown, so a picture without a surface still runs out.
    if (!surface) return 0;
    if (m_bStretch)
        DDBltStretch(target, x, y, m_nW, m_nH, surface, 0, 0, surface->nWidth, surface->nHeight, BLT_KEYED);
    else
        DDBlt(target, x, y, m_nW, m_nH, surface, 0, 0, BLT_KEYED);
    return 0;
}
