#include "play/BlockMap.h"

#include "play/cPlayScene.h"

// Empty outside a stage; nothing reads it before stage set-up has filled it.
cVector<cBlockCell> vecBlock;

cBlockHits blockHits;

namespace {

uint32_t HitEntry(const cBlockCell& cell) {
    return static_cast<uint8_t>(cell.m_nHit) | static_cast<uint32_t>(cell.m_nPassGroup) << 8 |
           (cell.HasConditions() ? cBlockHits::kConditions : 0);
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

}  // namespace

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

