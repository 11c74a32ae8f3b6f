#include "play/BlockMap.h"

#include "play/cPlayScene.h"

// Empty outside a stage; nothing reads it before stage set-up has filled it.
cVector<cBlockCell> vecBlock;

cBlockCopies blockCopies;

namespace {

// The index of the cell at (column, row), -1 off the map.
int64_t CellIndex(int column, int row) {
    if (!lpPlayScene) return -1;
    const cScrollAxis& x = lpPlayScene->m_scrX;
    const cScrollAxis& y = lpPlayScene->m_scrY;
    if (column < 0 || row < 0 || column >= x.m_nCells || row >= y.m_nCells) return -1;
    const int64_t index = column + (static_cast<int64_t>(row) << x.m_nShift);
    return index < static_cast<int64_t>(vecBlock.size()) ? index : -1;
}

}  // namespace

const cBlockPalette& cBlockCell::EmptyBlock() {
    // A freshly made entry with its graphic, hit kind and protection cleared: what set-up leaves in
    // a cell no block is placed in.
    static const cBlockPalette empty = [] {
        cBlockPalette block;
        block.m_nGraphic = 0;
        block.m_nHit = 0;
        block.m_bFixed = 0;
        return block;
    }();
    return empty;
}

cBlockPalette& cBlockCell::Edit() {
    if (m_nOwn < 0) {
        const cBlockPalette& shown = *m_pEntry;
        cBlockPalette& copy = blockCopies.Take(m_nOwn);
        copy = shown;
        m_pEntry = &copy;
        return copy;
    }
    return const_cast<cBlockPalette&>(*m_pEntry);
}

void cBlockCell::Share(const cBlockPalette& entry) {
    if (m_nOwn >= 0) blockCopies.Give(m_nOwn);
    m_pEntry = &entry;
}

cBlockPalette& cBlockCopies::Take(int32_t& slot) {
    if (!m_vFree.empty()) {
        slot = m_vFree.back();
        m_vFree.pop_back();
        return m_vCopy[static_cast<size_t>(slot)];
    }
    slot = static_cast<int32_t>(m_vCopy.size());
    return m_vCopy.emplace_back();
}

void cBlockCopies::Give(int32_t& slot) {
    m_vFree.push_back(slot);
    slot = -1;
}

void ResetBlockMap(size_t cells) {
    // Cells point into the copies: both go together.
    vecBlock.clear();
    blockCopies.Clear();
    vecBlock.resize(cells);
}

cBlockCell* BlockCellAt(int column, int row) {
    const int64_t index = CellIndex(column, row);
    if (index < 0) return nullptr;
    return &vecBlock[static_cast<size_t>(index)];
}

const cBlockCell* FindBlockCell(int column, int row) {
    const int64_t index = CellIndex(column, row);
    return index < 0 ? nullptr : &vecBlock[static_cast<size_t>(index)];
}

int CellHitFor(int column, int row, int side) {
    const int64_t index = CellIndex(column, row);
    if (index < 0) return 0;
    return vecBlock[static_cast<size_t>(index)].IsSolidFor(side);
}
