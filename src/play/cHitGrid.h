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
        // Compared with the list's nodes only by address: it may since have been erased, and a node
        // made since at the same address and place in the list stands for it exactly.
        Node node;
    };
    // A rectangle with its edges in order and brought near, as it is sorted into cells.
    struct BOX {
        double l, t, r, b;
    };
    struct CELLSPAN {
        int x0, y0, x1, y1;
    };

    // Takes the entries of the list; whether they are those of the snapshot already.
    bool TakeEntries(cList<cCharaBase*>& charas);
    void SortIntoCells();
    static BOX BoxOf(double l, double t, double r, double b);
    CELLSPAN SpanOf(const BOX& box) const;

    bool m_bBuilt = false;
    uint32_t m_nChanges = 0;
    std::vector<ENTRY> m_vEntry;
    // The entries of cell (x, y) are m_vCellEntry[m_vCellStart[i]] ... [m_vCellStart[i + 1] - 1],
    // i = y * m_nCols + x, in increasing order.
    std::vector<int32_t> m_vCellStart;
    std::vector<int32_t> m_vCellEntry;
    int m_nCols = 1, m_nRows = 1;
    double m_dMinX = 0, m_dMinY = 0;
    double m_dScaleX = 0, m_dScaleY = 0;
    // Working space while building: the entries' boxes and spans, the fill positions of the cells.
    std::vector<BOX> m_vBox;
    std::vector<CELLSPAN> m_vSpan;
    std::vector<int32_t> m_vFill;
    // Working space while querying: one bit an entry, set once the entry is found; clear between queries.
    mutable std::vector<uint64_t> m_vFound;
};
