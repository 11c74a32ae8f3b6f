// Loads arbitrary bytes as data\System.dat: the record body with the gates of the header's version,
// the 17 trailing lists, the upgrade of older versions, the padding of short lists and the clearing
// of menu music; then what the scenes read of it. No input may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "data/ProjectRefs.h"
#include "data/system/SystemData.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

namespace {

// A loaded project with a music table of twelve entries.
class cFuzzProject : public cProjectRefs {
public:
    int32_t TableSize(DbTable table) const override { return 12; }
    int32_t SwordTime(int32_t type) const override { return 0; }
    bool KeepTestPlayFlows() const override { return false; }
};

const cFuzzProject fuzzProject;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProjectRefs(&fuzzProject);
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cSystemData rec;
    rec.Load(*file);
    CloseDataFile(std::move(file));

    for (int kind = GK_STORY; kind < GAME_KIND_COUNT; ++kind) rec.CountRankingKinds(kind);
    rec.CenterMenuX(320, 10, 2, 1);
    rec.CenterMenuX(320, 26, 2, 1);
    for (int item = 0; item < static_cast<int>(rec.m_vStatusItem.size()); ++item) {
        rec.IsStatusLow(item, 33, 100);
        rec.IsStatusLow(item, 1, 0);
    }
    return 0;
}
