#include "play/BlockMap.h"

#include "play/cPlayScene.h"

// Empty outside a stage; nothing reads it before stage set-up has filled it.
cVector<cBlockCell> vecBlock;

cBlockCell* BlockCellAt(int column, int row) {
    if (!lpPlayScene) return nullptr;
    const cScrollAxis& x = lpPlayScene->m_scrX;
    const cScrollAxis& y = lpPlayScene->m_scrY;
    if (column < 0 || row < 0 || column >= x.m_nCells || row >= y.m_nCells) return nullptr;
    const int64_t index = column + (static_cast<int64_t>(row) << x.m_nShift);
    if (index >= static_cast<int64_t>(vecBlock.size())) return nullptr;
    return &vecBlock[static_cast<size_t>(index)];
}

int CellHitFor(int column, int row, int side) {
    const cBlockCell* cell = BlockCellAt(column, row);
    return cell ? cell->IsSolidFor(side) : 0;
}

