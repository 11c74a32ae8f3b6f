#include "play/cBlockScan.h"

#include <algorithm>
#include <cstdlib>

#include "game/objects/cCharaBase.h"
#include "game/world/BlockMap.h"
#include "game/world/cScrollAxis.h"

namespace {

// How a scan samples its points: clamped to the stage, a column (x1 = x2) every unit height, a row
// (y1 = y2) every unit width.
struct cScanPoints {
    int x1, y1, x2, y2;
    int points, pw, ph, shift;
    cScanPoints(const cScrollAxis& ax, const cScrollAxis& ay, const cCharaBase& obj, int x1, int y1, int x2, int y2)
        : points(obj.m_palDef.m_nScale + 1), pw(ax.m_nPixelSize - 1), ph(ay.m_nPixelSize - 1), shift(ax.m_nShift) {
        this->x1 = std::clamp(x1, 0, pw);
        this->x2 = std::clamp(x2, 0, pw);
        this->y1 = std::clamp(y1, 0, ph);
        this->y2 = std::clamp(y2, 0, ph);
    }
    // Offers every point's cell and kind to `best`; false as soon as `kindOf` gives up on a cell.
    template <class CellKind>
    [[gnu::always_inline]] bool Scan(const cCharaBase& obj, cBlockScan::cBest& best, CellKind kindOf) const {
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

[[gnu::always_inline]] inline bool cBlockScan::FindPlainHit(const cCharaBase& obj, int x1, int y1, int x2, int y2,
                                                             cHitCell& out) const {
    // Most scans meet only plain cells, whose kind is fixed: they are read here without a call, and
    // the kind of the best one is known. A cell with conditions, or past the map, sends the scan from
    // its first point the general way, which tests conditions in the same order as always.
    const cBlockCell* cells = vecBlock.data();
    const unsigned count = static_cast<unsigned>(vecBlock.size());
    const int side = obj.m_nSide;
    cBest best;
    const bool plain = cScanPoints(m_axisX, m_axisY, obj, x1, y1, x2, y2).Scan(obj, best, [&](int cell) {
        if (static_cast<unsigned>(cell) >= count) return cScanPoints::kGiveUp;
        const cBlockPalette& entry = cells[cell].Entry();
        if (entry.HasConditions()) return cScanPoints::kGiveUp;
        return entry.m_nPassGroup == side ? 0 : entry.m_nHit;
    });
    if (!plain || best.kind < 0) return false;
    out = {best.cell, best.kind};
    return true;
}

cBlockScan::cHitCell cBlockScan::FindHitSlowly(const cCharaBase& obj, int x1, int y1, int x2, int y2) const {
    // Every point's conditions are tested as the scan meets them, and the best cell's once more for
    // its kind.
    const cBlockCell* cells = vecBlock.data();
    const int count = static_cast<int>(vecBlock.size());
    const int side = obj.m_nSide;
    cBest best;
    cScanPoints(m_axisX, m_axisY, obj, x1, y1, x2, y2).Scan(obj, best, [&](int cell) {
        return cell < count ? cells[cell].IsSolidFor(side) : CellHitAt(cell, side);
    });
    return {best.cell, CellHitAt(best.cell, side)};
}

cBlockScan::cHitCell cBlockScan::FindHitCell(const cCharaBase& obj, int x1, int y1, int x2, int y2) const {
    cHitCell hit;
    if (FindPlainHit(obj, x1, y1, x2, y2, hit)) [[likely]] return hit;
    return FindHitSlowly(obj, x1, y1, x2, y2);
}

cBlockScan::cHitCell cBlockScan::ScanSideAfresh(int which, const cCharaBase& obj, int x1, int y1, int x2, int y2) {
    cHitCell hit;
    if (!FindPlainHit(obj, x1, y1, x2, y2, hit)) return FindHitSlowly(obj, x1, y1, x2, y2);
    if (m_pMover == &obj) m_aMemo[which] = {x1, y1, x2, y2, m_nGen, hit};
    return hit;
}
