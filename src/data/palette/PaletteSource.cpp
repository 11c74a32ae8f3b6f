/*
 * Decides which palette lists a source number refers to: 1 gives the common palette, 2 the stage
 * of the innermost scope on the calling thread, or recStage when no scope is alive. The list
 * lookups and the stage size query share that choice, so they agree on the stage. Small helpers
 * also tell whether a database index exists and whether a load should stop, and renumber old shot
 * graphics.
 */
#include <algorithm>
#include <limits>

#include "data/palette/PaletteFile.h"
#include "data/palette/PaletteInherit.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "platform/system/ThreadHost.h"

namespace {

template <class T>
const cVector<T>* ChooseList(int from, const cVector<T>& common, const cVector<T>& stage) {
    if (from == PAL_COMMON) return &common;
    if (from == PAL_STAGE) return &stage;
    return nullptr;
}

int32_t Count(size_t size) { return static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max())); }

// Per thread: the stage-loading thread and the game thread each check the stage they work on.
thread_local const cStageData* tlsScopedStage = nullptr;

const cStageData& SourceStage() { return tlsScopedStage ? *tlsScopedStage : recStage; }

}  // namespace

// Only the address is kept, so the stage must outlive the scope. With a scope for stage A and then
// one for B open, closing B brings back A, and closing A brings back recStage.
cStagePaletteScope::cStagePaletteScope(const cStageData& stage) : m_pOuter(tlsScopedStage) { tlsScopedStage = &stage; }

cStagePaletteScope::~cStagePaletteScope() { tlsScopedStage = m_pOuter; }

template <>
const cVector<cBlockPalette>* PaletteSourceList<cBlockPalette>(int from) {
    return ChooseList(from, recCommonPalette.m_vBlock, SourceStage().m_vBlockPal);
}

template <>
const cVector<cCharaPalette>* PaletteSourceList<cCharaPalette>(int from) {
    return ChooseList(from, recCommonPalette.m_vChara, SourceStage().m_vCharaPal);
}

template <>
const cVector<cItemPalette>* PaletteSourceList<cItemPalette>(int from) {
    return ChooseList(from, recCommonPalette.m_vItem, SourceStage().m_vItemPal);
}

cPaletteSizes CommonPaletteSizes() {
    const cCommonPalette& pal = recCommonPalette;
    return {Count(pal.m_vBlock.size()), Count(pal.m_vChara.size()), Count(pal.m_vItem.size())};
}

cPaletteSizes StagePaletteSizes() {
    const cStageData& stage = SourceStage();
    return {Count(stage.m_vBlockPal.size()), Count(stage.m_vCharaPal.size()), Count(stage.m_vItemPal.size())};
}

bool DbRefExists(DbTable table, int32_t index) {
    const cProjectRefs* refs = GetProjectRefs();
    if (!refs) return true;
    return index >= 0 && index < refs->TableSize(table);
}

bool PaletteLoadCancelled() { return platform::IsQuitPending(); }

// The sum is an int, so it cannot overflow before the cap: 10 becomes 11, 118 becomes 119 and 119
// stays.
void MigrateShotGraphic(int8_t kind, int16_t& graphic) {
    if (kind == 3) graphic = static_cast<int16_t>(std::min(graphic + 1, 119));
}
