#pragma once
// The block map of play: one cell per 32 x 32 tile, row-major with rows of 2^s cells (s = the row
// shift of the horizontal scroll axis), with a border of 10 empty cells on every side. A cell is a
// copy of a block palette entry plus the latch of its once-conditions.
#include <cstdint>

#include "data/palette/cBlockPalette.h"
#include "support/cVector.h"

class cBlockCell : public cBlockPalette {
public:
    // Only the low byte is used: the cell's once-conditions have held.
    int32_t m_nCondLatch = 0;
};

extern cVector<cBlockCell> vecBlock;

// The cell at a map column and row (border included); null off the map, where nothing is solid.
cBlockCell* BlockCellAt(int column, int row);
// How solid the cell at (column, row) is for `side`; 0 off the map.
int CellHitFor(int column, int row, int side);
// How solid cell `index` of the map (column + (row << shift)) is for `side`.
inline int CellHitAt(int index, int side) { return vecBlock.At(index).IsSolidFor(side); }
