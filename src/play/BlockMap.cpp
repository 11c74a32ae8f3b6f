#include "play/BlockMap.h"

#include "play/cPlayScene.h"

// Empty outside a stage; nothing reads it before stage set-up has filled it.
cVector<cBlockCell> vecBlock;

cBlockHits blockHits;
cBlockCopies blockCopies;

namespace {

uint32_t HitEntry(const cBlockCell& cell) {
    const cBlockPalette& entry = cell.Entry();
    return static_cast<uint8_t>(entry.m_nHit) | static_cast<uint32_t>(entry.m_nPassGroup) << 8 |
           (entry.HasConditions() ? cBlockHits::kConditions : 0);
}

// The index of the cell at (column, row), -1 off the map.
int64_t CellIndex(int column, int row) {
    if (!lpPlayScene) return -1;
    const cScrollAxis& x = lpPlayScene->m_scrX;
    const cScrollAxis& y = lpPlayScene->m_scrY;
    if (column < 0 || row < 0 || column >= x.m_nCells || row >= y.m_nCells) return -1;
    const int64_t index = column + (static_cast<int64_t>(row) << x.m_nShift);
    return index < static_cast<int64_t>(vecBlock.size()) ? index : -1;
}

// A cell of the map whose block changes: its entry in the collision copy is stale.
void MarkChanged(const cBlockCell* cell) {
    if (vecBlock.empty() || cell < vecBlock.data() || cell >= vecBlock.data() + vecBlock.size()) return;
    blockHits.MarkStale(static_cast<size_t>(cell - vecBlock.data()));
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
    MarkChanged(this);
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
    MarkChanged(this);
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
    blockHits.MarkAllStale();
}

void cBlockHits::Update() {
    if (m_bAll || m_vHit.size() != vecBlock.size()) {
        m_vHit.resize(vecBlock.size());
        for (size_t i = 0; i < vecBlock.size(); ++i) m_vHit[i] = HitEntry(vecBlock[i]);
    } else {
        for (size_t i : m_vStale) {
            if (i < m_vHit.size()) m_vHit[i] = HitEntry(vecBlock[i]);
        }
    }
    m_vStale.clear();
    m_bStale = m_bAll = false;
}

cBlockCell* BlockCellAt(int column, int row) {
    const int64_t index = CellIndex(column, row);
    if (index < 0) return nullptr;
    blockHits.MarkStale(static_cast<size_t>(index));
    return &vecBlock[static_cast<size_t>(index)];
}

const cBlockCell* FindBlockCell(int column, int row) {
    const int64_t index = CellIndex(column, row);
    return index < 0 ? nullptr : &vecBlock[static_cast<size_t>(index)];
}

int CellHitFor(int column, int row, int side) {
    const int64_t index = CellIndex(column, row);
    if (index < 0) return 0;
    const uint32_t entry = blockHits.Get()[index];
    if (entry & cBlockHits::kConditions) return vecBlock[static_cast<size_t>(index)].IsSolidFor(side);
    return cBlockHits::KindFor(entry, side);
}
