#pragma once
// The block map of play: one cell per 32 x 32 tile, row-major with rows of 2^s cells (s = the row
// shift of the horizontal scroll axis), with a border of 10 empty cells on every side. A cell is a
// copy of a block palette entry plus the latch of its once-conditions.
#include <cstdint>
#include <vector>

#include "data/palette/cBlockPalette.h"
#include "support/cVector.h"

class cBlockCell : public cBlockPalette {
public:
    // Only the low byte is used: the cell's once-conditions have held.
    int32_t m_nCondLatch = 0;
};

extern cVector<cBlockCell> vecBlock;

// What block collision reads of each cell of vecBlock, four bytes a cell: the cell's hit (low byte),
// the side it lets through (next byte) and whether it has conditions (kConditions). Moving
// characters and shots test cells many times a sub-step, and whole cells are too large for those
// tests to stay in cache. Whatever hands out a writable cell (BlockCellAt, stage set-up) marks its
// entry, or the whole copy, stale, and the next test brings them up to date.
class cBlockHits {
public:
    static constexpr uint32_t kConditions = 1u << 16;
    void MarkAllStale() { m_bAll = m_bStale = true; }
    void MarkStale(size_t index) {
        if (!m_bAll) m_vStale.push_back(index);
        m_bStale = true;
    }
    // The copy, as many entries as vecBlock has cells.
    const uint32_t* Get() {
        if (m_bStale || m_vHit.size() != vecBlock.size()) [[unlikely]] Update();
        return m_vHit.data();
    }
    // How solid a cell without conditions is for `side` (as cBlockPalette::IsSolidFor).
    static int KindFor(uint32_t entry, int side) {
        return static_cast<int>((entry >> 8) & 0xff) == side ? 0 : static_cast<int8_t>(entry & 0xff);
    }

private:
    void Update();
    cVector<uint32_t> m_vHit;
    std::vector<size_t> m_vStale;
    bool m_bStale = true;
    bool m_bAll = true;
};
extern cBlockHits blockHits;

// The cell at a map column and row (border included); null off the map, where nothing is solid.
// The cell may be changed: the collision copy is marked stale.
cBlockCell* BlockCellAt(int column, int row);
// The same cell to read.
const cBlockCell* FindBlockCell(int column, int row);
// How solid the cell at (column, row) is for `side`; 0 off the map.
int CellHitFor(int column, int row, int side);
// How solid cell `index` of the map (column + (row << shift)) is for `side`.
inline int CellHitAt(int index, int side) { return vecBlock.At(index).IsSolidFor(side); }
