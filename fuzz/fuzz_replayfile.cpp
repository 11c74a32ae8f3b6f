// Loads arbitrary bytes as a replay file, as the replay list and stage set-up read one: the stage
// image with the gates of the header's version, the recording and, from version 173, the play state.
// No input may crash, hang or allocate without bound. A file that does not load changes nothing; one
// that loads leaves a stage play can use, a pristine stage without palettes or placements, and a
// recording whose words pair with runs of at least one frame, which then plays back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "data/ProjectRefs.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"

namespace {

class cFuzzProject : public cProjectRefs {
public:
    int32_t TableSize(DbTable table) const override { return table == DbTable::BmpCharaExc ? 1 : 6; }
    int32_t SwordTime(int32_t) const override { return 30; }
    bool KeepTestPlayFlows() const override { return false; }
};

const cFuzzProject fuzzProject;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsRunList(const cVector<int16_t>& words, const cVector<int32_t>& runs) {
    return words.size() == runs.size() && std::all_of(runs.begin(), runs.end(), [](int32_t run) { return run >= 1; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProjectRefs(&fuzzProject);
    BeginFuzzInput(size & 1);
    cFuzzInputFile file("replay", ".rpl4_967", data, size);
    if (!file.Ok()) return 0;

    cStageData stage;
    stage.m_strName = "before";
    stage.m_strFileName = "user_data\\rpl4\\replay.rpl4_967";
    cStageData pristine;
    cPlayState state;
    state.m_nLife = 3;
    cReplayInput input;
    input.m_nSeed = 77;
    if (!input.LoadReplayFile(file.Path(), stage, pristine, state)) {
        Check(stage.m_strName == "before" && state.m_nLife == 3 && input.m_nSeed == 77 && input.m_vDir.empty());
        return 0;
    }
    Check(stage.m_strFileName == "user_data\\rpl4\\replay.rpl4_967");
    Check(stage.m_vBlockPal.size() >= 2 && stage.m_vCharaPal.size() >= 2 && stage.m_vItemPal.size() >= 2);
    Check(stage.m_nHitLevel >= 1);
    Check(pristine.m_vCharaPal.empty() && pristine.m_vCharaPlace.empty() && pristine.m_vBlockPlace.empty());
    Check(IsRunList(input.m_vDir, input.m_vDirRun) && IsRunList(input.m_vButton, input.m_vButtonRun));

    // Runs may be long; a few thousand frames show that playback walks the lists.
    int16_t words[2] = {};
    for (int frame = 0; frame < 5000 && input.Play(words) == 0; ++frame) {
    }
    return 0;
}
