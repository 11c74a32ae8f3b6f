/*
 * Closes a finished stage and settles what is played or shown next. EndStage first has the stage's
 * results added to the running totals in recPlayState, then looks up which totals earn a ranking
 * position. It leaves totals and positions in the scene, where MakeRankingEntry later picks them
 * up to ask for a name and write the tables. DecideNextScene chooses the following scene from the
 * play mode, trying the next area of a series before it treats the series as over. Replays take
 * their own path, in which StepReplayList picks the file for both DecideNextScene and NextReplay.
 */
#include <algorithm>

#include "data/DataPath.h"
#include "data/player/RankingFile.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "platform/window/WindowMessages.h"
#include "play/PauseLoop.h"
#include "play/SwitchList.h"
#include "play/WindowWait.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFileList.h"
#include "shell/App.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "shell/ui/cMenuCursor.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MathConst.h"
#include "support/StrFormat.h"

namespace {

constexpr int MAX_EARNED_LIVES = 99;
// The extra-life notice: a plain wait of 30 frames.
constexpr int EXTRA_LIFE_WAIT_MODE = 4;
constexpr int EXTRA_LIFE_WAIT_FRAMES = 30;
// The registration options that take the fixed name of the options instead of asking.
constexpr int RANK_ENTRY_FIXED_NAME[] = {1, 3};
// After a story series: the title, the next round, or the world map.
enum { AFTER_LAST_WORLD_NONE, AFTER_LAST_WORLD_NEXT_ROUND, AFTER_LAST_WORLD_TITLE };

}  // namespace

// Finds the file of a series' next area. With the stored stage name "cave." and area 2 it looks
// for "cave-2." plus the stage extension; a stored next stage "boss." gives "boss." plus the
// extension, and the area number plays no part.
bool cPlayScene::BuildAreaFileName(std::string& out, int area, int keepOnFail) {
    out.clear();
    const cPlayState& state = recPlayState;
    if (!state.m_bSeries || state.m_nNextArea == 0) return false;
    // Both stored names end with the dot that comes before the extension.
    auto withoutDot = [](const std::string& name) { return name.empty() ? name : name.substr(0, name.size() - 1); };
    const std::string& ext = strFileExt[FE_STAGE];
    const std::string candidate =
        state.m_strNextStage.empty()
            ? StrFormat("%s-%d.%s", withoutDot(state.m_strStageName).c_str(), area, ext.c_str())
            : StrFormat("%s.%s", withoutDot(state.m_strNextStage).c_str(), ext.c_str());
    // The search leaves out as it was when nothing is found: empty, with or without keepOnFail.
    return FindVersionedFileStr(out, candidate, ext.c_str()) != 0;
}

// An area is the last one when no file for a next one can be found. This also holds outside a
// series, where BuildAreaFileName answers false at once.
bool cPlayScene::IsLastArea(int area) {
    std::string scratch;
    return !BuildAreaFileName(scratch, area, 0);
}

void cPlayScene::EndStage() {
    RequestSe(SE_STAGE_END);
    const cPlayState& state = recPlayState;
    if (state.m_bCountAsClear) recReplayInput.m_bCleared = 1;
    TallyStageEnd();
    m_bRankEntered = 0;
    m_bNewRecord = 0;
    // Position -1 means not ranked. The reset comes before the early returns below, so a stage
    // that takes no rankings leaves no positions from an earlier one.
    m_vRankPos.assign(RESULT_KIND_COUNT, -1);
    // Rankings are taken at the end of a series only.
    if (!bDirectPlay && (!gameMain.m_bRanking || !IsLastArea(state.m_nNextArea))) return;
    // The order here is the result kind's number: index k below picks the same kind in the
    // switches, the ranking tables and the positions.
    m_vResult = {state.m_nPlayScore, state.m_nRemainTime, state.m_nClearTime, state.m_nRemainHp, state.m_nRemainSp};
    if (bTestPlay) return;
    const cVector<uint8_t>& kinds = recSystem.m_vModeSetting.At(gameMain.m_nGameKind).m_vResultKind;
    for (int k = 0; k < RESULT_KIND_COUNT; ++k) {
        // A kind is ranked only if both the game mode and the stage switch it on.
        if (!SwitchOn(kinds, k) || !SwitchOn(recStage.m_vShowResult, k)) continue;
        m_vRankPos[k] = FindRankPosition(recRanking.m_vTable.At(k), m_vResult[k]);
        if (m_vRankPos[k] != -1) m_bNewRecord = 1;
    }
}

void cPlayScene::TallyStageEnd() {
    cPlayState& state = recPlayState;
    // The score before the addition is kept to count the extra-life marks passed by this stage.
    const int32_t before = state.m_nPlayScore;
    state.m_nPlayScore = WrapAdd(state.m_nPlayScore, state.m_nScore);
    if (!m_bNoTimeLimit) state.m_nRemainTime = WrapAdd(state.m_nRemainTime, m_nTimeLeft);
    state.m_nClearTime = WrapAdd(state.m_nClearTime, m_nPlayTime);
    const cHero& hero = vecHero.At(0);
    state.m_nRemainHp = WrapAdd(state.m_nRemainHp, hero.m_nHP);
    state.m_nRemainSp = WrapAdd(state.m_nRemainSp, hero.m_nSP);

    const int64_t step = recSystem.m_nExtendScore;
    // A step of 0 must leave here, since the next line divides by it.
    if (state.m_nLife == UNLIMITED_LIVES || !recSystem.m_bExtendByScore || step == 0) return;
    // Each whole multiple of the step that was passed earns a life: from 9500 to 30200 with a step
    // of 10000 gives 3 - 0 = 3. A falling score gives 0 or less, and the loop does not run.
    const int64_t earned = state.m_nPlayScore / step - before / step;
    for (int64_t i = 0; i < earned; ++i) {
        // An extra life never takes lives away from a player who started with more.
        if (state.m_nLife < MAX_EARNED_LIVES) ++state.m_nLife;
        RequestSe(SE_EXTRA_LIFE);
        // The extra-life icon rises above the hero while the game waits for it.
        MESSAGEPARAM icon;
        icon.nKind = MSG_KIND_ACCESSORY_ICON;
        icon.nPlace = PLACE_HERO_ABOVE;
        icon.nCharaId = hero.m_nId;
        icon.bScreenFixed = 1;
        icon.nDuration = MSG_FOR_TIME;
        icon.nTimeLeft = EXTRA_LIFE_WAIT_FRAMES;
        icon.bStopsGame = 1;
        m_listMessage.emplace_back(icon);
        m_Wait.Set(EXTRA_LIFE_WAIT_MODE, 0, EXTRA_LIFE_WAIT_FRAMES, 0);
        RunInterlude(*this, 0);
        m_listMessage.pop_back();
        // Quitting during the notice closes the window and drops the lives not yet counted.
        if (m_bQuit) {
            platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
            break;
        }
        while (!bAppActive && !bForceQuit && !platform::IsQuitPending()) SleepOneMs();
    }
}

// The area number moves on before the load is tried and stays moved if it fails, which is why
// DecideNextScene notes the old number first.
bool cPlayScene::LoadNextArea() {
    cPlayState& state = recPlayState;
    if (!state.m_bSeries || state.m_nNextArea == 0) return false;
    state.m_nArea = state.m_nNextArea;
    std::string name;
    if (!BuildAreaFileName(name, state.m_nArea, 0) || !LoadStageForPlay(name.c_str(), 0, &recStageOrg, &recHero)) {
        return false;
    }
    // The recorded input is cleared only once the new stage has loaded; a failed load leaves it as
    // it was.
    recReplayInput.Reset();
    recPrevReplayInput.Reset();
    return true;
}

int cPlayScene::DecideNextScene() {
    cPlayState& state = recPlayState;
    // The heroes' state is stored before any stage is loaded, while recStage still describes the
    // stage just finished.
    if (recStage.m_bCarryOut) {
        for (int i = 0; i < static_cast<int>(vecHero.size()); ++i) {
            const cHero& hero = vecHero[i];
            const cCharaEffect& effect = hero.m_CharaEffect;
            state.StoreCarryOver(i, hero.m_palDef, hero.m_nHP, hero.m_nSP, effect.m_nId, effect.m_nRunMode,
                                 effect.m_bLoop, m_nTimeLeft, state.m_nLife, state.m_nStageBgm);
        }
    }
    const int32_t area = state.m_nArea;
    const int mode = gameMain.m_nPlayMode;
    if (mode > PLAY_MODE_REPLAY) return SCENE_CHALLENGE;
    if (mode == PLAY_MODE_REPLAY) return StepReplayList(0, 0) ? SCENE_PLAY : SCENE_REPLAY;
    // Free play of a single stage ends here; a series goes on to look for its next area.
    if (mode == PLAY_MODE_FREE && (!state.m_bSeries || bDirectPlay)) {
        // The same stage starts again.
        state.m_bHeroStart = 0;
        return SCENE_PLAY;
    }
    if (LoadNextArea()) {
        // The autosave follows LoadNextArea, so the area number has already moved to the new area
        // when the slot is saved.
        if (mode != PLAY_MODE_CHALLENGE && mode != PLAY_MODE_FREE && m_nClearKind && state.m_bAutoSave) {
            state.SaveStorySlot(state.m_nSaveSlot);
        }
        return SCENE_PLAY;
    }
    if (mode == PLAY_MODE_FREE) {
        state.m_nArea = area;
        return SCENE_TITLE;
    }
    if (mode == PLAY_MODE_CHALLENGE) {
        // Stage numbers start at 1 and the results at 0.
        cStageClear& result = state.m_vStageResult.At(state.m_nStageNo - 1);
        result.m_bCleared = 1;
        // Only the improvement enters the total: a best of 800 beaten with 1000 adds 200, and an
        // equal or lower score changes nothing.
        if (state.m_nPlayScore > result.m_nBest) {
            state.m_nTotalScore = WrapAdd(state.m_nTotalScore, WrapSub(state.m_nPlayScore, result.m_nBest));
            result.m_nBest = state.m_nPlayScore;
        }
        // Clearing the furthest open stage opens one more, up to the number of challenge stages:
        // with 10 stages, clearing 5 opens 6, while clearing 10 stays at 10.
        if (state.m_nStageNo >= state.m_nChallengeOpen) {
            state.m_nChallengeOpen = std::min(state.m_nStageNo + 1, recSystem.m_nChallengeStages);
        }
        state.SaveToFile(strDataPath[DP_CHALLENGEFILE]);
        state.m_nArea = area;
        return SCENE_CHALLENGE;
    }
    // Unlike the challenge results, these switches are indexed by the stage number itself.
    state.m_vStageSwitch.At(state.m_nStageNo) = 1;
    state.RecordClearScore(state.m_strStageName, state.m_strStageKey, state.m_bVariation, state.m_nVarNo,
                           state.m_nVarValue, state.m_nPlayScore);
    switch (state.m_nAfterLastWorld) {
    case AFTER_LAST_WORLD_TITLE:
        // The title shows the play mode's entry selected.
        csrMenu.m_pCur->nRow = mode;
        return SCENE_TITLE;
    case AFTER_LAST_WORLD_NEXT_ROUND:
        state.StartNextRound();
        break;
    default:
        break;
    }
    state.m_nArea = area;
    return SCENE_WORLDMAP;
}

// Answers 1 when a replay is ready to play and 0 when no listed file exists. Without a manual
// choice the step comes from the replay order option: 1 for orders 0 and 1, otherwise 0, which
// plays the same replay again.
int cPlayScene::StepReplayList(int manual, int step) {
    if (!manual) {
        const int order = recOption.m_nReplayOrder;
        step = order == 0 || order == 1 ? 1 : 0;
    }
    if (recSystem.m_bFileDialog || vecReplayFile.empty() || step == 0) {
        recPlayState.RestoreStageStart(1, gameMain.m_nGameKind, bDirectPlay);
        return 1;
    }
    const int count = static_cast<int>(vecReplayFile.size());
    int32_t& index = recReplay.m_nReplayRow;
    // At most one try per entry, so a list whose files are all missing ends the search. The row
    // wraps at both ends: of 4 entries, a step of 1 from row 3 leads to 0, and a step of -1 from
    // row 0 leads to 3.
    for (int tried = 0; tried < count; ++tried) {
        index += step;
        if (index < 0) index = count - 1;
        if (index >= count) index = 0;
        const REPLAYLISTENTRY& entry = vecReplayFile.At(index);
        if (!FileExists(entry.strPath)) continue;
        recReplay.m_strReplayFile = entry.strName;
        recStage.m_strFileName = entry.strPath;
        bLoadNextReplay = 1;
        return 1;
    }
    return 0;
}

void cPlayScene::NextReplay(int manual, int step) {
    if (StepReplayList(manual, step)) {
        SetupStage(1, 1);
        m_nStep = PLAY_READY;
        return;
    }
    // Every replay of the list has gone from the folder: the player chooses again.
    gameMain.m_nNextScene = SCENE_REPLAY;
    m_nSubStep = 0;
    m_nStep = PLAY_FADEOUT;
}

void cPlayScene::MakeRankingEntry() {
    // The entered flag lets a stage's results into the tables only once, however often this is
    // called.
    if (!gameMain.m_bRanking || !m_bNewRecord || m_bRankEntered) return;
    cPlayState& state = recPlayState;
    const int option = recOption.m_nRankingEntry;
    const bool fixedName = std::find(std::begin(RANK_ENTRY_FIXED_NAME), std::end(RANK_ENTRY_FIXED_NAME), option) !=
                           std::end(RANK_ENTRY_FIXED_NAME);
    std::string name;
    if (fixedName) {
        name = recOption.m_strPlayerName;
    } else {
        // The name-entry dialog edits the scene's entry name.
        m_strEntryName = state.m_strRankName;
        // The flag is cleared before the dialog is asked for; clearing it afterwards could wipe
        // out an answer already given.
        bNameEntryDone = 0;
        platform::SendWindowMessage(hMainWnd, WM_NAMEENTRY, 0, 0);
        WaitForWindowFlag(bNameEntryDone);
        // The name is kept so that the next entry dialog starts with it.
        state.m_strRankName = m_strEntryName;
        name = m_strEntryName;
    }
    // A window that closed while the name was asked for ends the program: an entry the player never
    // confirmed is not written, and no ranking display starts.
    if (bClosing) return;
    RequestSe(SE_RANKING_ENTRY);
    for (int k = 0; k < RESULT_KIND_COUNT; ++k) {
        if (m_vRankPos.At(k) != -1) InsertRankEntry(recRanking.m_vTable.At(k), name, m_vResult.At(k));
    }
    SaveRankingFile(recRanking, gameMain.m_nGameKind, state.m_strStageName, state.m_bVariation, state.m_nVarNo,
                    state.m_nVarValue);
    // Set before the ranking display runs, so a further call during or after it returns at the
    // first check.
    m_bRankEntered = 1;
    RunRankingLoop(*this);
}
