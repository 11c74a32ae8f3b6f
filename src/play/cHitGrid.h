#pragma once
// A snapshot of the body rectangles of one side's characters, sorted into a grid of cells, so that an
// attack is compared only with the characters near it instead of with the whole side list. It finds
// the characters whose rectangle overlaps a given one at the moment of the snapshot, in list order;
// whoever uses it takes a new snapshot once anything may have moved a character or changed the list.
#include <cstdint>
#include <vector>

#include "support/cList.h"

class cCharaBase;
struct HITRECT;

// The hit test of play: two rectangles (left, top, right, bottom, edges included) overlap when each
// reaches the other on both axes; edges touching count.
constexpr bool EdgesOverlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2, double b2) {
    return l1 <= r2 && r1 >= l2 && t1 <= b2 && b1 >= t2;
}

class cHitGrid {
public:
    using Node = cList<cCharaBase*>::iterator;

    // Takes the snapshot of the list's characters and their body rectangles, stamped with the user's
    // count of changes.
    void Build(cList<cCharaBase*>& charas, uint32_t changes);
    bool IsCurrent(uint32_t changes) const { return m_bBuilt && m_nChanges == changes; }
    // The nodes of the characters whose snapshot rectangle overlaps `rect`, in list order, into `found`.
    void Query(const HITRECT& rect, std::vector<Node>& found) const;

private:
    struct ENTRY {
        double dLeft, dTop, dRight, dBottom;
        Node node;
    };
    struct CELLSPAN {
        int x0, y0, x1, y1;
    };

    CELLSPAN SpanOf(double l, double t, double r, double b) const;
    int CellX(double x) const;
    int CellY(double y) const;

    bool m_bBuilt = false;
    uint32_t m_nChanges = 0;
    std::vector<ENTRY> m_vEntry;
    // The entries of cell (x, y) are m_vCellEntry[m_vCellStart[i]] ... [m_vCellStart[i + 1] - 1],
    // i = y * m_nCols + x, in increasing order.
    std::vector<int32_t> m_vCellStart;
    std::vector<int32_t> m_vCellEntry;
    std::vector<CELLSPAN> m_vSpan;
    int m_nCols = 1, m_nRows = 1;
    double m_dMinX = 0, m_dMinY = 0;
    double m_dScaleX = 0, m_dScaleY = 0;
    // Working space: the fill positions of the cells while building, the entries found while querying.
    mutable std::vector<int32_t> m_vScratch;
};
