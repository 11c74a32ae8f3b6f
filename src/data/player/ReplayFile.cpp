#include <memory>

#include "data/LoadFailure.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "support/FileUtil.h"
#include "support/RecordFile.h"

namespace {

// Replay files carry the play state from this version on.
constexpr uint32_t REPLAY_STATE_VERSION = 173;

// A stage record takes another's content but stays the stage it is: the loader's run-time members
// (which file it came from) are not part of a replay.
void AssignKeepingFile(cStageData& target, const cStageData& source) {
    const std::string fileName = target.m_strFileName;
    const int32_t findLatest = target.m_bFindLatest;
    const int32_t loadOk = target.m_bLoadOk;
    target = source;
    target.m_strFileName = fileName;
    target.m_bFindLatest = findLatest;
    target.m_bLoadOk = loadOk;
}

}  // namespace

int cReplayInput::SaveReplayFile(const std::string& path, cStageData& stage, cStageData& pristine,
                                 cPlayState& snapshot) {
    std::unique_ptr<cSaveFile> file = OpenSaveFile(path);
    if (!file) return 0;
    stage.SaveReplayImage(*file, pristine);
    Save(*file);
    snapshot.Save(*file);
    if (!CloseDataFile(std::move(file))) return 0;
    // Replays are shared between players as they were played: nothing overwrites one.
    SetFileReadOnly(path);
    return 1;
}

int cReplayInput::LoadReplayFile(const std::string& path, cStageData& stage, cStageData& pristine,
                                 cPlayState& liveState) {
    // The report tells a newer file from a missing one by what this open found, not by an earlier one.
    bNewerFile = 0;
    std::unique_ptr<cLoadFile> file = OpenLoadFile(path);
    if (!file) {
        ReportLoadFailure(path);
        return 0;
    }
    cStageData image;
    image.Load(*file);
    cReplayInput input;
    input.Load(*file);
    const bool hasState = dwFileVersion >= REPLAY_STATE_VERSION;
    cPlayState state = liveState;
    if (hasState) state.Load(*file);
    if (!CloseDataFile(std::move(file))) {
        ReportLoadFailure(path);
        return 0;
    }
    AssignKeepingFile(stage, image);
    AssignKeepingFile(pristine, image);
    pristine.FreeRecordVector();
    *this = input;
    if (hasState) liveState = state;
    return 1;
}
