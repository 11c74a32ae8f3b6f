#pragma once
// The block map of play: one cell per 32 x 32 tile, row-major with rows of 2^s cells (s = the row
// shift of the horizontal scroll axis), with a border of 10 empty cells on every side.
//
// A cell keeps only what play can change in it: the block entry it shows and the latch of its
// once-conditions. The cells placed from one body of the stage's placed blocks share one copy of it,
// kept by the map, so that a big map costs a few bytes a cell and never points into the stage record
// (which the next stage's load replaces); a cell that play changes (a put or an erase) first gets
// its own copy of an entry, and only that cell sees the change.
#include <cstdint>
#include <deque>
#include <vector>

#include "data/palette/cBlockPalette.h"
#include "support/cVector.h"

class cBlockCell {
public:
    // The entry of a cell that holds no block: passable, no graphic, not protected.
    static const cBlockPalette& EmptyBlock();

    // The block the cell shows.
    const cBlockPalette& Entry() const { return *m_pEntry; }
    // The cell's own copy of its entry, made on the first change; the cells that shared the entry
    // keep it as it was.
    cBlockPalette& Edit();
    // Shows a shared entry that lives as long as the map (one kept by blockCopies, the empty block);
    // an own copy the cell had is given back.
    void Share(const cBlockPalette& entry);
    bool OwnsEntry() const { return m_nOwn >= 0; }

    // How solid the cell is for an object of `side`: the entry's hit kind, 0 for the side it lets
    // through, and 0 while its conditions do not hold (which may set the latch).
    int IsSolidFor(int side) const {
        if (m_pEntry->HasConditions() && !ExistsInPlay()) return 0;
        return m_pEntry->m_nPassGroup == side ? 0 : m_pEntry->m_nHit;
    }

private:
    bool ExistsInPlay() const;
    const cBlockPalette* m_pEntry = &EmptyBlock();

public:
    // Only the low byte is used: the cell's once-conditions have held.
    int32_t m_nCondLatch = 0;

private:
    // The slot of the cell's own copy, -1 while it shares its entry.
    int32_t m_nOwn = -1;
};
static_assert(sizeof(cBlockCell) == 16, "a cell of a big map stays small");

// The entries of the map: the shared copies of the stage's placed bodies and the own copies of
// changed cells. A slot given back is used again, so a cell changed over and over costs one copy; no
// entry moves while the map lives.
class cBlockCopies {
public:
    // A copy of a placed body for cells to share.
    const cBlockPalette& Keep(const cBlockPalette& body) { return m_vCopy.emplace_back(body); }
    cBlockPalette& Take(int32_t& slot);
    void Give(int32_t& slot);
    void Clear() {
        m_vCopy.clear();
        m_vFree.clear();
    }
    size_t Size() const { return m_vCopy.size(); }

private:
    std::deque<cBlockPalette> m_vCopy;
    std::vector<int32_t> m_vFree;
};
extern cBlockCopies blockCopies;

extern cVector<cBlockCell> vecBlock;

// Empties the map and makes it `cells` empty cells (throws std::bad_alloc when it cannot).
void ResetBlockMap(size_t cells);

// The cell at a map column and row (border included); null off the map, where nothing is solid.
// The cell may be changed.
cBlockCell* BlockCellAt(int column, int row);
// The same cell to read.
const cBlockCell* FindBlockCell(int column, int row);
// How solid the cell at (column, row) is for `side`; 0 off the map.
int CellHitFor(int column, int row, int side);
// How solid cell `index` of the map (column + (row << shift)) is for `side`.
inline int CellHitAt(int index, int side) { return vecBlock.At(index).IsSolidFor(side); }
