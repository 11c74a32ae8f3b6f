// Loads arbitrary bytes as data\WorldMap.dat: the map body, chips, cells, events with their stage
// entries, extra events, the rebuild of older chip lists, the check of the grid against the size and
// the normalisation; then what the world-map scene asks of a loaded map. No input may crash, hang or
// allocate without bound.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "data/world/cWorldMapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cWorldMapData map;
    map.Load(*file);
    if (!CloseDataFile(std::move(file))) return 0;

    // A loaded map's grid fits its size: every visible cell is addressable and names a chip.
    for (int y = 0; y < map.m_nHeight; ++y)
        for (int x = 0; x < map.m_nWidth; ++x) {
            const int32_t cell = map.m_vCell.at(static_cast<size_t>(x) + (static_cast<size_t>(y) << map.m_nPitch_Shift));
            if (cell != 0 && static_cast<size_t>(cell) >= map.m_vChip.size()) __builtin_trap();
        }
    const cVector<int32_t> switches(1000), vars(1001);
    for (const cWorldEvent& event : map.m_vEvent) {
        map.FindEvent(event.m_nX, event.m_nY);
        event.FindActiveStage(switches, vars, 0);
        for (const cWorldStage& stage : event.m_vStage)
            map.IsStageLinked(stage.m_strStageFile, stage.m_bVariation, stage.m_nVarNo, stage.m_nVarValue);
    }
    map.Normalize();
    return 0;
}
