// Loads arbitrary bytes as data\CommonPalette.cplt4 into recCommonPalette: the empty record body, the
// block, character and item entries with their inheritance resolved in index order, conditions, flows
// and commands, the reset of entry 0, the switches turned off and the normalisation. No input may
// crash, hang or allocate without bound, and the palette must keep the invariants stages rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "data/ProjectRefs.h"
#include "data/palette/cCommonPalette.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

namespace {

class cFuzzProject : public cProjectRefs {
public:
    int32_t TableSize(DbTable table) const override { return 4; }
    int32_t SwordTime(int32_t type) const override { return 12; }
    bool KeepTestPlayFlows() const override { return true; }
};

const cFuzzProject fuzzProject;

// At least two entries, none with a switch on, and no reference to an entry that does not exist.
template <class T>
void CheckList(const cVector<T>& list) {
    if (list.size() < 2) std::abort();
    for (const T& entry : list) {
        for (uint8_t on : entry.m_vInherit)
            if (on) std::abort();
        if (entry.m_nInheritFrom == 1 && (entry.m_nInheritIndex < 0 || static_cast<size_t>(entry.m_nInheritIndex) >= list.size()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProjectRefs(size & 2 ? &fuzzProject : nullptr);
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cCommonPalette& palette = recCommonPalette;
    palette.Load(*file);
    CloseDataFile(std::move(file));
    CheckList(palette.m_vBlock);
    CheckList(palette.m_vChara);
    CheckList(palette.m_vItem);
    return 0;
}
