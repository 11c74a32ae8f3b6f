#include <algorithm>
#include <cstdlib>

#include "data/stage/cScreenArea.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cHero.h"
#include "game/events/cFlowRun.h"
#include "play/BlockMap.h"
#include "play/cPlayScene.h"

namespace {

// Hit kinds of a cell for an object.
enum { HIT_NONE = 0, HIT_SOLID = 1, HIT_DEADLY = 2 };
// An object stopped by blocks is pushed out of a wall and then nudged clear of it in steps of this
// size, at most this many times.
constexpr double kNudge = 0.1;
constexpr int kNudgeCount = 15;

bool PassesThrough(const cGameObj& obj) { return obj.m_bAirborne && obj.m_byBlockHit == 0; }
bool Vanishes(const cGameObj& obj) { return obj.m_bAirborne && obj.m_byBlockHit == 2; }
bool Collides(const cGameObj& obj) { return obj.m_bAirborne && obj.m_byBlockHit == 1; }

int KindOf(int cell, const cGameObj& obj) { return CellHitAt(cell, obj.m_nSide); }

// The character stands on `cell`.
void SetGround(cCharaBase& obj, int cell) {
    obj.m_pGround = &vecBlock.At(cell);
    obj.m_nGround = cell;
}

// Keeps the best cell of a scan: the most solid, and of equals, when the nearer one wins, the one
// nearest the middle (otherwise the first).
struct BestCell {
    int cell = 0;
    int kind = -1;
    int distance = 0;
    void Offer(int c, int k, int d, bool nearerWins) {
        if (k > kind || (nearerWins && k == kind && d < distance)) {
            cell = c;
            kind = k;
            distance = d;
        }
    }
};

void NudgeClear(cCharaBase& obj, double step) {
    for (int i = 0; i < kNudgeCount && obj.HitsSolidBlock(); ++i) {
        obj.m_dX += step;
        obj.ClampX();
    }
}

// How a scan samples its points: clamped to the stage, a column (x1 = x2) every unit height, a row
// (y1 = y2) every unit width.
struct ScanPoints {
    int x1, y1, x2, y2;
    int points, pw, ph, shift, side;
    ScanPoints(const cScrollAxis& ax, const cScrollAxis& ay, const cCharaBase& obj, int x1, int y1, int x2, int y2)
        : points(obj.m_palDef.m_nScale + 1),
          pw(ax.m_nPixelSize - 1),
          ph(ay.m_nPixelSize - 1),
          shift(ax.m_nShift),
          side(obj.m_nSide) {
        this->x1 = std::clamp(x1, 0, pw);
        this->x2 = std::clamp(x2, 0, pw);
        this->y1 = std::clamp(y1, 0, ph);
        this->y2 = std::clamp(y2, 0, ph);
    }
    // Offers every point's cell and kind to `best`; false as soon as `kindOf` gives up on a cell.
    template <class CellKind>
    [[gnu::always_inline]] bool Scan(const cCharaBase& obj, BestCell& best, CellKind kindOf) const {
        if (x1 == x2) {
            const int column = x1 >> 5;
            const int step = obj.m_nUnitHeight - 1;
            for (int i = 0, y = y1; i < points; ++i) {
                const int cell = column + ((y >> 5) << shift);
                const int kind = kindOf(cell);
                if (kind == kGiveUp) return false;
                best.Offer(cell, kind, 0, false);
                y = std::min(y + step, ph);
            }
        } else if (y1 == y2) {
            const int middle = (x1 + x2) >> 1;
            const int row = (y1 >> 5) << shift;
            const int step = obj.m_nUnitWidth - 1;
            for (int i = 0, x = x1; i < points; ++i) {
                const int cell = (x >> 5) + row;
                const int kind = kindOf(cell);
                if (kind == kGiveUp) return false;
                best.Offer(cell, kind, std::abs(x - middle), true);
                x = std::min(x + step, pw);
            }
        }
        return true;
    }
    static constexpr int kGiveUp = INT32_MIN;
};

}  // namespace

int cPlayScene::FindHitCell(const cCharaBase& obj, int x1, int y1, int x2, int y2) const {
    const cBlockCell* cells = vecBlock.data();
    const int count = static_cast<int>(vecBlock.size());
    const int side = obj.m_nSide;
    BestCell best;
    ScanPoints(m_scrX, m_scrY, obj, x1, y1, x2, y2).Scan(obj, best, [&](int cell) {
        return cell < count ? cells[cell].IsSolidFor(side) : CellHitAt(cell, side);
    });
    return best.cell;
}

[[gnu::always_inline]] inline bool cPlayScene::FindPlainHit(const cCharaBase& obj, int x1, int y1, int x2, int y2, cHitCell& out) const {
    // Every collision test of every moving character comes here, several times a sub-step. Most
    // scans meet only plain cells, whose kind is fixed: they are read here without a call, and the
    // kind of the best one is known. A cell with conditions, or past the map, sends the scan from
    // its first point the general way, which tests conditions in the same order as always.
    const cBlockCell* cells = vecBlock.data();
    const unsigned count = static_cast<unsigned>(vecBlock.size());
    const int side = obj.m_nSide;
    BestCell best;
    const bool plain = ScanPoints(m_scrX, m_scrY, obj, x1, y1, x2, y2).Scan(obj, best, [&](int cell) {
        if (static_cast<unsigned>(cell) >= count) return ScanPoints::kGiveUp;
        const cBlockPalette& entry = cells[cell].Entry();
        if (entry.HasConditions()) return ScanPoints::kGiveUp;
        return entry.m_nPassGroup == side ? 0 : entry.m_nHit;
    });
    if (!plain || best.kind < 0) return false;
    out = {best.cell, best.kind};
    return true;
}

cPlayScene::cHitCell cPlayScene::FindHit(const cCharaBase& obj, int x1, int y1, int x2, int y2) const {
    cHitCell hit;
    if (FindPlainHit(obj, x1, y1, x2, y2, hit)) [[likely]] return hit;
    return FindHitSlowly(obj, x1, y1, x2, y2);
}

cPlayScene::cHitCell cPlayScene::ScanSideAfresh(int which, const cCharaBase& obj, int x1, int y1, int x2, int y2) {
    cHitCell hit;
    if (!FindPlainHit(obj, x1, y1, x2, y2, hit)) return FindHitSlowly(obj, x1, y1, x2, y2);
    if (m_pScanOwner == &obj) m_aScanMemo[which] = {x1, y1, x2, y2, m_nScanGen, hit};
    return hit;
}

cPlayScene::cHitCell cPlayScene::FindHitSlowly(const cCharaBase& obj, int x1, int y1, int x2, int y2) const {
    const int cell = FindHitCell(obj, x1, y1, x2, y2);
    return {cell, KindOf(cell, obj)};
}

int cPlayScene::FindFootCell(const cCharaBase& obj) const {
    // The points are always odd in number, so that one lies in the middle; a giant factor below 1
    // (outside what the authoring tool stores) samples as factor 1.
    const int g = std::max<int>(obj.m_palDef.m_nScale, 1);
    const int count = (g & 1) ? g + 2 : g + 1;
    const int step = obj.m_nWidth / (count - 1);
    const int left = TruncInt(obj.m_dX);
    const int right = TruncInt(obj.m_dRight);
    const int y = TruncInt(obj.m_dBottom);
    const int middle = (left + right) >> 1;
    const int pw = m_scrX.m_nPixelSize - 1;
    BestCell best;
    for (int i = 0; i < count; ++i) {
        const int x = std::min(i == count - 1 ? right : left + i * step, pw);
        const int cell = (x >> 5) + ((y >> 5) << m_scrX.m_nShift);
        best.Offer(cell, KindOf(cell, obj), std::abs(x - middle), true);
    }
    return best.cell;
}

namespace {

// The most solid corner of a rectangle of cells; a corner off the map is not solid.
BestCell CornerCell(int shift, int left, int top, int right, int bottom, int side) {
    const int corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    BestCell best;
    for (const auto& c : corners) best.Offer(c[0] + (c[1] << shift), CellHitFor(c[0], c[1], side), 0, false);
    return best;
}

}  // namespace

int cPlayScene::FindCornerCell(int left, int top, int right, int bottom, int side) const {
    return CornerCell(m_scrX.m_nShift, left, top, right, bottom, side).cell;
}

bool cPlayScene::IsCharaBlocked(const cCharaBase& obj) const {
    if (PassesThrough(obj)) return false;
    return CornerCell(m_scrX.m_nShift, obj.m_nCellL, obj.m_nCellT, obj.m_nCellR, obj.m_nCellB, obj.m_nSide).kind > 0 ||
           OverlapsBlockChara(obj);
}

int cPlayScene::CollideX(cCharaBase& obj) {
    if (PassesThrough(obj)) return 0;
    const bool rightFirst = Collides(obj) || obj.m_dSpeedX > 0;
    if ((rightFirst ? CollideRight(obj) : CollideLeft(obj)) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    return rightFirst ? CollideLeft(obj) : CollideRight(obj);
}

int cPlayScene::CollideLeft(cCharaBase& obj) {
    const int x = TruncInt(obj.m_dX);
    const int kind = ScanSide(SCAN_LEFT, obj, x, TruncInt(obj.m_dY), x, TruncInt(obj.m_dBottom)).kind;
    if (kind == HIT_SOLID) {
        if (Vanishes(obj)) return PLAY_HERO_DIES;
        obj.m_bTouchLeft = 1;
        obj.m_dTouchSpeedLeft = 0;
        // To the next block boundary, keeping the fraction.
        obj.m_dX += 32 - x % 32;
        if (!NoTouchSpeed()) {
            obj.ClampX();
            NudgeClear(obj, kNudge);
        }
        obj.m_dMoveX = 0;
        obj.ClampX();
    } else if (kind == HIT_DEADLY) {
        // Deadly to the player; a wall to the computer's characters.
        if (!obj.m_bComputer || Vanishes(obj)) return PLAY_HERO_DIES;
        obj.m_bTouchLeft = 1;
        obj.m_dTouchSpeedLeft = 0;
        obj.m_dMoveX = 0;
        obj.m_dX += 32 - x % 32;
        obj.ClampX();
    } else {
        return PLAY_GO_ON;
    }
    obj.m_nLastBlockSide = 0;
    obj.FireTrigger(TRIGGER_BLOCK);
    obj.FireTrigger(TRIGGER_BLOCK_SIDES);
    obj.FireTrigger(TRIGGER_BLOCK_LEFT);
    return PLAY_GO_ON;
}

int cPlayScene::CollideRight(cCharaBase& obj) {
    const int x = TruncInt(obj.m_dRight);
    const int kind = ScanSide(SCAN_RIGHT, obj, x, TruncInt(obj.m_dY), x, TruncInt(obj.m_dBottom)).kind;
    if (kind == HIT_SOLID) {
        if (Vanishes(obj)) return PLAY_HERO_DIES;
        obj.m_bTouchRight = 1;
        obj.m_dTouchSpeedRight = 0;
        if (NoTouchSpeed()) {
            obj.m_dX -= x % 32 + 1;
        } else {
            // Onto the wall's first column, then nudged out of it.
            obj.m_dX -= x % 32;
            obj.ClampX();
            NudgeClear(obj, -kNudge);
        }
        obj.m_dMoveX = 0;
        obj.ClampX();
    } else if (kind == HIT_DEADLY) {
        if (!obj.m_bComputer || Vanishes(obj)) return PLAY_HERO_DIES;
        obj.m_bTouchRight = 1;
        obj.m_dTouchSpeedRight = 0;
        obj.m_dMoveX = 0;
        obj.m_dX -= x % 32 + 1;
        obj.ClampX();
    } else {
        return PLAY_GO_ON;
    }
    obj.m_nLastBlockSide = 1;
    obj.FireTrigger(TRIGGER_BLOCK);
    obj.FireTrigger(TRIGGER_BLOCK_SIDES);
    obj.FireTrigger(TRIGGER_BLOCK_RIGHT);
    return PLAY_GO_ON;
}

int cPlayScene::CollideXBoth(cCharaBase& obj) {
    if (PassesThrough(obj)) return PLAY_GO_ON;
    if (CollideRight(obj) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    return CollideLeft(obj) == PLAY_HERO_DIES ? PLAY_HERO_DIES : PLAY_GO_ON;
}

int cPlayScene::CollideY(cCharaBase& obj) {
    if (PassesThrough(obj)) return PLAY_GO_ON;
    obj.m_pGround = nullptr;
    const bool bottomFirst = Collides(obj) || obj.m_dSpeedY > 0;
    if ((bottomFirst ? CollideBottom(obj) : CollideTop(obj)) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    return bottomFirst ? CollideTop(obj) : CollideBottom(obj);
}

int cPlayScene::CollideTop(cCharaBase& obj) {
    const int y = TruncInt(obj.m_dY);
    const int kind = ScanSide(SCAN_TOP, obj, TruncInt(obj.m_dX), y, TruncInt(obj.m_dRight), y).kind;
    if (kind == HIT_DEADLY && !obj.m_bComputer) return PLAY_HERO_DIES;
    if (kind == HIT_SOLID || kind == HIT_DEADLY) {
        if (Vanishes(obj)) return PLAY_HERO_DIES;
        obj.BumpBlockAbove();
    }
    return PLAY_GO_ON;
}

int cPlayScene::CollideBottom(cCharaBase& obj) {
    const int y = TruncInt(obj.m_dBottom);
    const auto [cell, kind] = ScanSide(SCAN_BOTTOM, obj, TruncInt(obj.m_dX), y, TruncInt(obj.m_dRight), y);
    obj.m_pGround = &vecBlock.At(cell);
    // A walking character lands only while it does not rise, unless the project lands it anyway.
    const bool lands = LandRising() || obj.m_bAirborne || obj.m_dSpeedY >= 0;
    switch (kind) {
    case HIT_NONE:
        obj.m_pGround = nullptr;
        // Eight frames without ground make the character fall (a riding player stays as it is), once:
        // the counter goes on, and what clears the flags in the air later is not undone by it.
        if (++obj.m_bJumpCmd2 == recStage.m_nHitLevel8) {
            if (obj.m_bComputer) {
                obj.m_bFalling = 1;
            } else if (!obj.m_bRiding) {
                if (auto* hero = dynamic_cast<cHero*>(&obj)) hero->m_bJumpAllowed = 1;
                obj.m_bFalling = 1;
            }
        }
        break;
    case HIT_SOLID:
        if (Vanishes(obj)) return PLAY_HERO_DIES;
        if (!lands) break;
        SetGround(obj, obj.m_bComputer ? cell : FindFootCell(obj));
        obj.LandOnBlock();
        break;
    case HIT_DEADLY:
        obj.m_nGround = cell;
        if (!obj.m_bComputer || Vanishes(obj)) return PLAY_HERO_DIES;
        if (lands) obj.LandOnBlock();
        break;
    default:
        break;
    }
    return PLAY_GO_ON;
}

int cPlayScene::CollideYBoth(cCharaBase& obj) {
    if (PassesThrough(obj)) return PLAY_GO_ON;
    const int bottom = TruncInt(obj.m_dBottom);
    const int left = TruncInt(obj.m_dX);
    const int right = TruncInt(obj.m_dRight);
    const auto [below, kindBelow] = ScanSide(SCAN_BOTTOM, obj, left, bottom, right, bottom);
    const bool lands = LandRising() || obj.m_bAirborne || obj.m_dSpeedY >= 0;
    if (kindBelow == HIT_SOLID || kindBelow == HIT_DEADLY) {
        if (kindBelow == HIT_SOLID && Vanishes(obj)) return PLAY_HERO_DIES;
        if (kindBelow == HIT_SOLID && !lands) return PLAY_GO_ON;
        SetGround(obj, obj.m_bComputer ? below : FindFootCell(obj));
        if (kindBelow == HIT_DEADLY) {
            if (!obj.m_bComputer || Vanishes(obj)) return PLAY_HERO_DIES;
            if (!lands) return PLAY_GO_ON;
        }
        obj.LandOnBlock();
    }
    const int top = TruncInt(obj.m_dY);
    const int kindAbove = ScanSide(SCAN_TOP, obj, TruncInt(obj.m_dX), top, TruncInt(obj.m_dRight), top).kind;
    if (kindAbove == HIT_SOLID || (kindAbove == HIT_DEADLY && obj.m_bComputer)) {
        if (Vanishes(obj)) return PLAY_HERO_DIES;
        obj.BumpBlockAbove();
    } else if (kindAbove == HIT_DEADLY) {
        return PLAY_HERO_DIES;
    }
    return PLAY_GO_ON;
}

void cPlayScene::ClampToScreenX(cCharaBase& obj) {
    if (!m_scrX.m_bAuto && !obj.m_bAirborne) return;
    CalcScreenRectOf(obj);
    if (obj.m_rcScreen[0] + obj.m_nDrawOffX < 0) {
        obj.m_bTouchLeft = 1;
        obj.m_dTouchSpeedLeft = 0;
        obj.m_dX = m_scrX.m_dPos;
        obj.ClampX();
    } else if (obj.m_rcScreen[2] - obj.m_nDrawOffX + 1 >= VIEW_WIDTH) {
        obj.m_bTouchRight = 1;
        obj.m_dTouchSpeedRight = 0;
        obj.m_dX = m_scrX.m_dPos + VIEW_WIDTH - obj.m_nWidth - 1;
        obj.ClampX();
    }
}

int cPlayScene::ClampToScreenY(cCharaBase& obj) {
    if (!m_scrY.m_bAuto && !obj.m_bAirborne) return PLAY_GO_ON;
    CalcScreenRectOf(obj);
    if (obj.m_rcScreen[1] + obj.m_nDrawOffY < 0) {
        obj.m_bTouchAbove = 1;
        obj.m_dTouchSpeedAbove = 0;
        obj.m_dY = m_scrY.m_dPos;
        obj.ClampY();
        return PLAY_GO_ON;
    }
    if (obj.m_rcScreen[3] - obj.m_nDrawOffY + 1 >= VIEW_HEIGHT) {
        obj.m_bTouchBelow = 1;
        obj.m_dTouchSpeedBelow = 0;
        obj.m_dY = m_scrY.m_dPos + VIEW_HEIGHT - obj.m_nHeight - 1;
        obj.ClampY();
        // Pressed out of the bottom of the view.
        if (!obj.m_bAirborne) return PLAY_HERO_DIES;
    }
    return PLAY_GO_ON;
}
