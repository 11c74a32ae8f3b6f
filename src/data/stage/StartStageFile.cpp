/*
 * Sets up a play of one stage file: progress is reset, the stage and hero are loaded, and then
 * stage number, lives and file name are filled in.
 */
#include "data/stage/StartStageFile.h"

#include "data/player/cPlayState.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "support/FileUtil.h"

std::atomic<int> bDirectPlay{0};
std::atomic<int> bFreeStageBoot{0};

int StartStageFile(const std::string& path, int versioned) {
    std::string name = path;
    cPlayState& state = recPlayState;
    // The reset comes before the load, so it stands even when the load fails.
    state.Reset(recSystem.m_nChallengeStages);
    if (!LoadStageForPlay(name.c_str(), versioned, &recStageOrg, &recHero)) return 0;
    state.m_nStageNo = 1;
    state.m_nArea = 1;
    if (bDirectPlay || recSystem.m_vUnlimitedLives.At(GK_FREE)) {
        state.m_nStartLife = state.m_nLife = UNLIMITED_LIVES;
    } else {
        state.m_nStartLife = recSystem.m_vStartLives.At(GK_FREE);
        // A start count of 3 gives m_nStartLife 3 and m_nLife 2.
        state.m_nLife = state.m_nStartLife - 1;
    }
    MakeRelativePath(name, 0);
    state.SetStageFile(name, 0, 0, 0);
    return 1;
}
