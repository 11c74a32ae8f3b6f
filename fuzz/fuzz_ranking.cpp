// Loads arbitrary bytes as a ranking file, then ranks and inserts results into every table: no input
// may crash, hang or allocate without bound, and a loaded set always holds five tables of 20 places.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "data/player/cRankingSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cRankingSet set;
    set.Load(*file);
    CloseDataFile(std::move(file));
    if (set.m_vTable.size() != RANKING_KIND_COUNT) __builtin_trap();
    for (cRankingTable& table : set.m_vTable) {
        if (table.m_vEntry.size() != RANKING_PLACES) __builtin_trap();
        const int32_t value = table.m_vEntry[0].m_nScore;
        FindRankPosition(table, value);
        InsertRankEntry(table, "new", value / 2);
        if (table.m_vEntry.size() != RANKING_PLACES) __builtin_trap();
    }
    return 0;
}
