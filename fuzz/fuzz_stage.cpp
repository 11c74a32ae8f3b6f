// Loads arbitrary bytes as a stage file into recStage: the record body with the gates of the header's
// version, the result switches, removal areas, palettes and placements with their inheritance,
// conditions, flows and commands, background layers and variable names, the trailer, the migrations
// and the normalisation; then what play reads of the stage. No input may crash, hang or allocate
// without bound, and the loaded stage must keep the invariants play relies on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "data/ProjectRefs.h"
#include "data/palette/cItemPalette.h"
#include "data/stage/cStageData.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

namespace {

// A loaded project with a few entries in every table.
class cFuzzProject : public cProjectRefs {
public:
    int32_t TableSize(DbTable table) const override { return table == DbTable::BmpCharaExc ? 1 : 6; }
    int32_t SwordTime(int32_t type) const override { return 30; }
    bool KeepTestPlayFlows() const override { return false; }
};

const cFuzzProject fuzzProject;

void Check(bool condition) {
    if (!condition) std::abort();
}

template <class T>
void CheckPalette(const cVector<T>& palette) {
    Check(palette.size() >= 2);
    for (uint8_t on : palette[0].m_vInherit) Check(on == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProjectRefs(&fuzzProject);
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cStageData& stage = recStage;
    stage.Load(*file);
    CloseDataFile(std::move(file));

    CheckPalette(stage.m_vBlockPal);
    CheckPalette(stage.m_vCharaPal);
    CheckPalette(stage.m_vItemPal);
    Check(stage.m_vShowResult.size() >= SHOW_RESULT_COUNT);
    Check(stage.m_nHitLevel >= 1 && stage.m_dSpeedStep > 0);
    const int32_t hero = stage.FindHero();
    Check(hero == -1 || stage.m_vCharaPlace.At(hero).m_nOperate == 0);
    for (const cBlockPalette& block : stage.m_vBlockPlace) {
        if (!stage.IsCellOnMap(block.m_nX, block.m_nY)) continue;
        GetItemPaletteEntry(block.m_nItemFrom, block.m_nItemIndex);
    }
    for (const cCharaPalette& chara : stage.m_vCharaPlace) chara.HasDrawableGraphic();
    const auto extent = [](int32_t stored) { return static_cast<int>(std::min<int64_t>(int64_t{stored} + 640, INT32_MAX)); };
    for (const cScreenArea& area : stage.m_aRemoveArea)
        area.IsOutside(stage.m_nExtentX, stage.m_nExtentY, 0, 1, 32, 33, extent(stage.m_nExtentX), extent(stage.m_nExtentY));
    return 0;
}
