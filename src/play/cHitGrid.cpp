#include "play/cHitGrid.h"

#include <algorithm>
#include <cmath>

#include "game/objects/cCharaBase.h"

namespace {

// Coordinates beyond this are brought to it before they are sorted into cells, so that the grid's
// arithmetic stays finite; the rectangles themselves are compared unchanged.
constexpr double FAR_COORD = 1e9;
// At most this many cells a row and a column, however spread out the characters are.
constexpr int MAX_CELLS = 64;

double Near(double v) { return std::clamp(v, -FAR_COORD, FAR_COORD); }

bool HasNaN(double l, double t, double r, double b) { return std::isnan(l) || std::isnan(t) || std::isnan(r) || std::isnan(b); }

}  // namespace

// A cell index that never decreases as the coordinate grows: two rectangles that overlap share a point,
// and the cells of that point lie in both their spans, so sorting into cells loses no overlap. A
// rectangle whose right edge lies left of its left edge still overlaps another exactly when it would
// with its edges swapped, so its span runs from the lesser edge to the greater.
int cHitGrid::CellX(double x) const {
    const double v = (Near(x) - m_dMinX) * m_dScaleX;
    if (!(v >= 0)) return 0;
    return v >= m_nCols ? m_nCols - 1 : static_cast<int>(v);
}

int cHitGrid::CellY(double y) const {
    const double v = (Near(y) - m_dMinY) * m_dScaleY;
    if (!(v >= 0)) return 0;
    return v >= m_nRows ? m_nRows - 1 : static_cast<int>(v);
}

cHitGrid::CELLSPAN cHitGrid::SpanOf(double l, double t, double r, double b) const {
    return {CellX(std::min(l, r)), CellY(std::min(t, b)), CellX(std::max(l, r)), CellY(std::max(t, b))};
}

void cHitGrid::Build(cList<cCharaBase*>& charas, uint32_t changes) {
    m_bBuilt = true;
    m_nChanges = changes;
    m_vEntry.clear();
    double minX = FAR_COORD, minY = FAR_COORD, maxX = -FAR_COORD, maxY = -FAR_COORD;
    double sumW = 0, sumH = 0;
    for (auto it = charas.begin(); it != charas.end(); ++it) {
        const HITRECT& rc = (*it)->m_rcBody;
        // A rectangle with an undefined edge overlaps nothing.
        if (HasNaN(rc.dLeft, rc.dTop, rc.dRight, rc.dBottom)) continue;
        m_vEntry.push_back({rc.dLeft, rc.dTop, rc.dRight, rc.dBottom, it});
        const double l = Near(std::min(rc.dLeft, rc.dRight)), r = Near(std::max(rc.dLeft, rc.dRight));
        const double t = Near(std::min(rc.dTop, rc.dBottom)), b = Near(std::max(rc.dTop, rc.dBottom));
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, t);
        maxY = std::max(maxY, b);
        sumW += r - l;
        sumH += b - t;
    }
    const size_t n = m_vEntry.size();
    if (n == 0) return;
    // Cells twice the average size: most characters lie in one to four cells.
    const double spanX = maxX - minX, spanY = maxY - minY;
    const double cellW = std::max({2 * sumW / n, spanX / MAX_CELLS, 1.0});
    const double cellH = std::max({2 * sumH / n, spanY / MAX_CELLS, 1.0});
    m_dMinX = minX;
    m_dMinY = minY;
    m_dScaleX = 1 / cellW;
    m_dScaleY = 1 / cellH;
    m_nCols = std::min(static_cast<int>(spanX * m_dScaleX) + 1, MAX_CELLS);
    m_nRows = std::min(static_cast<int>(spanY * m_dScaleY) + 1, MAX_CELLS);

    // Counted, then filled in list order, so that each cell lists its entries in increasing order.
    m_vCellStart.assign(static_cast<size_t>(m_nCols * m_nRows) + 1, 0);
    m_vSpan.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const ENTRY& e = m_vEntry[i];
        const CELLSPAN s = SpanOf(e.dLeft, e.dTop, e.dRight, e.dBottom);
        m_vSpan[i] = s;
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) ++m_vCellStart[static_cast<size_t>(y * m_nCols + x) + 1];
    }
    for (size_t c = 1; c < m_vCellStart.size(); ++c) m_vCellStart[c] += m_vCellStart[c - 1];
    m_vCellEntry.resize(static_cast<size_t>(m_vCellStart.back()));
    std::vector<int32_t>& fill = m_vScratch;
    fill.assign(m_vCellStart.begin(), m_vCellStart.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const CELLSPAN& s = m_vSpan[i];
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                m_vCellEntry[static_cast<size_t>(fill[static_cast<size_t>(y * m_nCols + x)]++)] = static_cast<int32_t>(i);
    }
}

void cHitGrid::Query(const HITRECT& rect, std::vector<Node>& found) const {
    found.clear();
    if (m_vEntry.empty() || HasNaN(rect.dLeft, rect.dTop, rect.dRight, rect.dBottom)) return;
    const CELLSPAN s = SpanOf(rect.dLeft, rect.dTop, rect.dRight, rect.dBottom);
    auto overlaps = [&](int32_t i) {
        const ENTRY& e = m_vEntry[static_cast<size_t>(i)];
        return EdgesOverlap(e.dLeft, e.dTop, e.dRight, e.dBottom, rect.dLeft, rect.dTop, rect.dRight, rect.dBottom);
    };
    m_vScratch.clear();
    for (int y = s.y0; y <= s.y1; ++y) {
        for (int x = s.x0; x <= s.x1; ++x) {
            const size_t cell = static_cast<size_t>(y * m_nCols + x);
            for (int32_t k = m_vCellStart[cell]; k < m_vCellStart[cell + 1]; ++k) {
                const int32_t i = m_vCellEntry[static_cast<size_t>(k)];
                if (overlaps(i)) m_vScratch.push_back(i);
            }
        }
    }
    // A character in several of the cells was gathered from each.
    if (s.x0 != s.x1 || s.y0 != s.y1) {
        std::sort(m_vScratch.begin(), m_vScratch.end());
        m_vScratch.erase(std::unique(m_vScratch.begin(), m_vScratch.end()), m_vScratch.end());
    }
    for (const int32_t i : m_vScratch) found.push_back(m_vEntry[static_cast<size_t>(i)].node);
}
