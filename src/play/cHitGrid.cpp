#include "play/cHitGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/objects/cCharaBase.h"

namespace {

// Coordinates beyond this are brought to it before they are sorted into cells, so that the grid's
// arithmetic stays finite; the rectangles themselves are compared unchanged.
constexpr double FAR_COORD = 1e9;
// At most this many cells a row and a column, however spread out the characters are.
constexpr int MAX_CELLS = 64;

inline double Near(double v) { return std::clamp(v, -FAR_COORD, FAR_COORD); }

inline bool HasNaN(double l, double t, double r, double b) {
    return std::isnan(l) || std::isnan(t) || std::isnan(r) || std::isnan(b);
}

// Bit for bit, so that a snapshot kept for an unchanged rectangle is exactly the one a new one would be.
inline bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// The cell of a coordinate already brought near, on an axis of `count` cells from `first`, `scale`
// cells a pixel; a coordinate before the first cell or past the last falls in it. The index never
// decreases as the coordinate grows: two rectangles that overlap share a point, and the cells of that
// point lie in both their spans, so sorting into cells loses no overlap.
inline int CellOf(double v, double first, double scale, int count) {
    return static_cast<int>(std::clamp((v - first) * scale, 0.0, count - 1.0));
}

}  // namespace

// A rectangle whose right edge lies left of its left edge still overlaps another exactly when it would
// with its edges swapped, so its box runs from the lesser edge to the greater.
inline cHitGrid::BOX cHitGrid::BoxOf(double l, double t, double r, double b) {
    return {Near(std::min(l, r)), Near(std::min(t, b)), Near(std::max(l, r)), Near(std::max(t, b))};
}

inline cHitGrid::CELLSPAN cHitGrid::SpanOf(const BOX& box) const {
    return {CellOf(box.l, m_dMinX, m_dScaleX, m_nCols), CellOf(box.t, m_dMinY, m_dScaleY, m_nRows),
            CellOf(box.r, m_dMinX, m_dScaleX, m_nCols), CellOf(box.b, m_dMinY, m_dScaleY, m_nRows)};
}

void cHitGrid::Build(cList<cCharaBase*>& charas, uint32_t changes) {
    m_nChanges = changes;
    // The triggers of most hits move no character: the snapshot then stands as it is.
    const bool same = TakeEntries(charas) && m_bBuilt;
    m_bBuilt = true;
    if (!same) SortIntoCells();
}

bool cHitGrid::TakeEntries(cList<cCharaBase*>& charas) {
    bool same = true;
    size_t k = 0;
    // The characters lie wherever they were made: each one's rectangle is asked for a few characters
    // before it is read.
    constexpr int kAhead = 4;
    auto ahead = charas.begin();
    for (int i = 0; i < kAhead && ahead != charas.end(); ++i) ++ahead;
    for (auto it = charas.begin(); it != charas.end(); ++it) {
        if (ahead != charas.end()) __builtin_prefetch(&(*ahead++)->m_rcBody);
        const HITRECT& rc = (*it)->m_rcBody;
        // A rectangle with an undefined edge overlaps nothing.
        if (HasNaN(rc.dLeft, rc.dTop, rc.dRight, rc.dBottom)) continue;
        const ENTRY entry{rc.dLeft, rc.dTop, rc.dRight, rc.dBottom, it};
        if (k == m_vEntry.size()) {
            m_vEntry.push_back(entry);
            same = false;
        } else {
            ENTRY& old = m_vEntry[k];
            if (old.node != it || !SameBits(old.dLeft, entry.dLeft) ||
                !SameBits(old.dTop, entry.dTop) || !SameBits(old.dRight, entry.dRight) ||
                !SameBits(old.dBottom, entry.dBottom)) {
                old = entry;
                same = false;
            }
        }
        ++k;
    }
    if (k != m_vEntry.size()) {
        m_vEntry.erase(m_vEntry.begin() + static_cast<std::ptrdiff_t>(k), m_vEntry.end());
        same = false;
    }
    return same;
}

void cHitGrid::SortIntoCells() {
    const size_t n = m_vEntry.size();
    if (n == 0) return;
    m_vBox.resize(n);
    m_vFound.assign((n + 63) / 64, 0);
    double minX = FAR_COORD, minY = FAR_COORD, maxX = -FAR_COORD, maxY = -FAR_COORD;
    double sumW = 0, sumH = 0;
    for (size_t i = 0; i < n; ++i) {
        const ENTRY& e = m_vEntry[i];
        const BOX box = BoxOf(e.dLeft, e.dTop, e.dRight, e.dBottom);
        m_vBox[i] = box;
        minX = std::min(minX, box.l);
        maxX = std::max(maxX, box.r);
        minY = std::min(minY, box.t);
        maxY = std::max(maxY, box.b);
        sumW += box.r - box.l;
        sumH += box.b - box.t;
    }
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
        const CELLSPAN s = SpanOf(m_vBox[i]);
        m_vSpan[i] = s;
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) ++m_vCellStart[static_cast<size_t>(y * m_nCols + x) + 1];
    }
    for (size_t c = 1; c < m_vCellStart.size(); ++c) m_vCellStart[c] += m_vCellStart[c - 1];
    m_vCellEntry.resize(static_cast<size_t>(m_vCellStart.back()));
    m_vFill.assign(m_vCellStart.begin(), m_vCellStart.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const CELLSPAN& s = m_vSpan[i];
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                m_vCellEntry[static_cast<size_t>(m_vFill[static_cast<size_t>(y * m_nCols + x)]++)] = static_cast<int32_t>(i);
    }
}

void cHitGrid::Query(const HITRECT& rect, std::vector<Node>& found) const {
    found.clear();
    if (m_vEntry.empty() || HasNaN(rect.dLeft, rect.dTop, rect.dRight, rect.dBottom)) return;
    const CELLSPAN s = SpanOf(BoxOf(rect.dLeft, rect.dTop, rect.dRight, rect.dBottom));
    auto overlaps = [&](const ENTRY& e) {
        return EdgesOverlap(e.dLeft, e.dTop, e.dRight, e.dBottom, rect.dLeft, rect.dTop, rect.dRight, rect.dBottom);
    };
    if (s.x0 == s.x1 && s.y0 == s.y1) {
        const size_t cell = static_cast<size_t>(s.y0 * m_nCols + s.x0);
        for (int32_t k = m_vCellStart[cell]; k < m_vCellStart[cell + 1]; ++k) {
            const ENTRY& e = m_vEntry[static_cast<size_t>(m_vCellEntry[static_cast<size_t>(k)])];
            if (overlaps(e)) found.push_back(e.node);
        }
        return;
    }
    // A character in several of the cells is met in each: its bit gathers it once, in list order. The
    // bits are cleared as they are read, ready for the next query.
    for (int y = s.y0; y <= s.y1; ++y) {
        for (int x = s.x0; x <= s.x1; ++x) {
            const size_t cell = static_cast<size_t>(y * m_nCols + x);
            for (int32_t k = m_vCellStart[cell]; k < m_vCellStart[cell + 1]; ++k) {
                const size_t i = static_cast<size_t>(m_vCellEntry[static_cast<size_t>(k)]);
                uint64_t& word = m_vFound[i / 64];
                const uint64_t bit = uint64_t{1} << (i % 64);
                if (!(word & bit) && overlaps(m_vEntry[i])) word |= bit;
            }
        }
    }
    for (size_t w = 0; w < m_vFound.size(); ++w) {
        uint64_t bits = m_vFound[w];
        m_vFound[w] = 0;
        for (; bits != 0; bits &= bits - 1) found.push_back(m_vEntry[w * 64 + static_cast<size_t>(std::countr_zero(bits))].node);
    }
}
