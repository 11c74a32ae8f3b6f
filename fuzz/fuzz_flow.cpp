// Loads arbitrary bytes as a record file holding a flow list: flows with conditions, key-input steps
// and commands, commands with movement, shot and condition-list settings and flows of their own, at
// whatever data version the header names. No input may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "data/ProjectRefs.h"
#include "data/event/CmdData.h"
#include "data/event/FlowData.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"

namespace {

// A small project, so that every reference check has something to compare with.
class FuzzProject : public cProjectRefs {
public:
    int32_t TableSize(DbTable table) const override { return static_cast<int32_t>(table) % 4; }
    int32_t SwordTime(int32_t type) const override { return 30000 * type; }
    bool KeepTestPlayFlows() const override { return false; }
};

void Clamp(cVector<cFlowData>& flows) {
    const cPaletteSizes common{2, 3, 1}, stage{1, 2, 4};
    for (cFlowData& flow : flows)
        for (cCmdData& cmd : flow.m_vCmd) ClampCmdPaletteRefs(cmd, common, stage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzProject project;
    SetProjectRefs(&project);
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, 1);
    if (!file) return 0;
    cVector<cFlowData> flows;
    LoadFlowList(*file, flows);
    CloseDataFile(std::move(file));
    // What the palettes do with loaded flows: copy them and check their references.
    cVector<cFlowData> copy = flows;
    Clamp(copy);
    for (cFlowData& flow : copy)
        for (cCmdData& cmd : flow.m_vCmd) NormalizeCmdParams(cmd);
    return 0;
}
