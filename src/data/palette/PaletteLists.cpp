/*
 * Applies the same upkeep to the block, character and item lists of a palette: resetting entry 0,
 * growing short lists, clearing bad references and switching inheritance off. Templates carry the
 * steps that are the same for all three entry types.
 */
#include "data/palette/PaletteLists.h"

#include <algorithm>

namespace {

template <class T>
void ResetFirst(cVector<T>& list) {
    if (!list.empty()) list.front().SetDefaults();
}

template <class T>
void GrowToTwo(cVector<T>& list) {
    if (list.size() < 2) list.resize(2);
}

template <class T>
void ClearSwitches(cVector<T>& list) {
    for (T& entry : list) std::fill(entry.m_vInherit.begin(), entry.m_vInherit.end(), 0);
}

}  // namespace

void ResetEmptyEntries(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items) {
    ResetFirst(blocks);
    ResetFirst(charas);
    ResetFirst(items);
}

void GrowPalettes(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items) {
    GrowToTwo(blocks);
    GrowToTwo(charas);
    GrowToTwo(items);
}

// References are looked up through PaletteSourceList, not in the lists passed here, so a stage
// other than recStage needs its cStagePaletteScope alive around this call.
void CheckPaletteRefs(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items) {
    for (cBlockPalette& entry : blocks) {
        entry.CheckRefs();
        entry.CheckItemRef();
    }
    for (cCharaPalette& entry : charas) {
        entry.CheckRefs();
        entry.CheckCmdRefs();
    }
    for (cItemPalette& entry : items) {
        entry.CheckRefs();
        entry.CheckCmdRefs();
    }
}

void ClearInheritSwitches(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas,
                          cVector<cItemPalette>& items) {
    ClearSwitches(blocks);
    ClearSwitches(charas);
    ClearSwitches(items);
}
