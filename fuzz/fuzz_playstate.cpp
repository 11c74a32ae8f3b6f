// Loads arbitrary bytes as a play-state file (a story slot, Challenge.dat or the last record of a
// replay): the registered block of the header's version, the save time, the carry flags, the carried
// hero slots, clear records, challenge results, switches and variables, the migrations of older
// versions and the padding of short lists; then the progress operations play runs on a loaded state.
// No input may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<cLoadFile> file = OpenFuzzInput(data, size, size & 1);
    if (!file) return 0;
    cPlayState state;
    state.Load(*file);
    CloseDataFile(std::move(file));
    // Play takes these by number.
    if (state.m_vStageSwitch.size() < STAGE_SWITCH_COUNT || state.m_vCommonVar.size() < COMMON_VAR_COUNT ||
        state.m_vCarryFlag.size() < CARRY_PROPERTY_COUNT || state.m_vCarryOver.empty())
        __builtin_trap();

    state.SetStageFile(state.m_strStageName, state.m_bVariation, state.m_nVarNo, state.m_nVarValue);
    state.RecordClearScore(state.m_strStageName, state.m_strStageKey, 0, 0, 0, state.m_nPlayScore);
    state.RecalcTotalScore();
    for (int kind = GK_STORY; kind < GAME_KIND_COUNT; ++kind) state.StepRankingKind(kind, kind - 1);
    state.SaveStageStart();
    state.RestoreStageStart(0, GK_REPLAY, 0);
    cCharaPalette hero = state.m_vCarryOver[0].m_Chara;
    int32_t timeLimit = 0, bgm = 0, hp = 0, sp = 0;
    state.ApplyCarryOver(0, hero, timeLimit, bgm);
    state.ApplyCarryOverHpSp(0, hp, sp);
    state.ResetCarryOver();
    state.StartNextRound();
    cPlayState copy;
    copy = state;
    return 0;
}
