/*
 * Takes a stage from its loaded data to the point where its first frame can run, on entry, retry
 * or replay. SetupStage calls the other steps in a fixed order, and they hand results on through
 * the scene's members and the global stage and play state. The scroll axes give the block map its
 * row shift and row count, the hero is placed before the view is centred on it, and the side lists
 * and relations are filled once the characters stand. Restoring the stage and building the map can
 * fail, and then the rest of the setup is skipped.
 */
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "platform/system/Clock.h"
#include "platform/window/WindowMessages.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "play/replay/ReplayFileList.h"
#include "shell/App.h"
#include "shell/PrivateMessages.h"
#include "shell/cGame.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Random.h"
#include "support/Timer.h"

namespace {

constexpr int BORDER_CELLS = MAP_ORIGIN;
constexpr int BORDER_PIXELS = BORDER_CELLS * BLOCK_PIXELS;

// The bit length of v: the row shift that makes rows of 2^s cells hold v + 1 cells.
int BitLength(int v) {
    // For v = 24 the loop ends at s = 5, since 24 >> 4 is 1 and 24 >> 5 is 0; v = 0 gives 0. The
    // bound of 31 keeps the shift within an int and ends the loop for a negative v, which never
    // shifts down to 0.
    int s = 0;
    while (s < 31 && (v >> s) != 0) ++s;
    return s;
}

// `cells` is the stage's own size. The cell count and pixel size add the border on both sides,
// while the area from m_nAreaMin to m_nAreaMax leaves it out. SetRange takes the cell bounds
// before the limit flags, the reverse of the order here.
void SetupAxis(cScrollAxis& axis, int id, int view, int cells, int shift, int stride, int auto_, int speed,
               int limitMin, int limitMax, int minCell, int maxCell) {
    axis.m_nAxis = id;
    axis.m_nView = view;
    axis.m_nCellOffset = BORDER_CELLS;
    axis.m_nCells = cells + 2 * BORDER_CELLS;
    axis.m_nShift = shift;
    axis.m_nStride = stride;
    axis.m_nPixelSize = cells * BLOCK_PIXELS + 2 * BORDER_PIXELS;
    axis.m_nAreaMin = BORDER_PIXELS;
    axis.m_nAreaMax = std::max((cells + BORDER_CELLS) * BLOCK_PIXELS, 0);
    axis.SetAutoScroll(auto_, speed);
    axis.SetRange(minCell, maxCell, limitMin, limitMax);
}

}  // namespace

// Characters go first, because only their carried indices tell which items are held; the second
// pass then lays out the items nobody took.
void cPlayScene::PlaceStageObjects(int heroIndex) {
    const cStageData& stage = recStage;
    cVector<uint8_t> itemUsed(stage.m_vItemPlace.size(), 0);
    for (int i = 0; i < static_cast<int>(stage.m_vCharaPlace.size()); ++i) {
        const cCharaPalette& entry = stage.m_vCharaPlace[i];
        if (i == heroIndex || entry.m_nOperate != 1) continue;
        const int carried = entry.m_nCarryItem;
        // -1 carries nothing; an index past the placed items (a damaged file) neither.
        if (carried < 0 || carried >= static_cast<int>(stage.m_vItemPlace.size())) {
            PlaceCharas(listChara, entry.m_nX, entry.m_nY, m_nObjectId, entry, nullptr);
            continue;
        }
        cItem item;
        // Two entries naming the same item each get their own cItem with its own id, and the mark
        // keeps that item off the ground.
        item.InitFromDef(m_nItemId++, stage.m_vItemPlace.At(carried), 1);
        itemUsed.At(carried) = 1;
        PlaceCharas(listChara, entry.m_nX, entry.m_nY, m_nObjectId, entry, &item);
    }
    for (int i = 0; i < static_cast<int>(stage.m_vItemPlace.size()); ++i) {
        if (itemUsed[i]) continue;
        const cItemPalette& entry = stage.m_vItemPlace[i];
        PlaceItem(listItem, entry.m_nX, entry.m_nY, m_nItemId, entry);
    }
}

void cPlayScene::RunBeforeStartFlows() {
    const bool all = StartFlowsAll();
    // The walk below skips characters by m_bPresent, so activity is brought up to date before it
    // starts.
    if (!all) UpdateActivity();
    vecHero.At(0).FireTrigger(TRIGGER_BEFORE_START);
    // A character fired on leaves when it vanished or lost its HP: by its own flows, or by those of a
    // character after it, or by the death flows of another's defeat.
    auto settle = [&](cChara& chara) {
        // Tested before HP, so a character that vanished with no HP left goes without
        // ProcessDefeat.
        if (chara.m_bVanish) {
            RemoveChara(chara);
        } else if (chara.m_nHP < 1) {
            ProcessDefeat(chara);
            RemoveChara(chara);
        }
    };
    for (auto it = listChara.begin(); it != listChara.end();) {
        // The iterator moves on before the flows run, as settle may remove this character from the
        // list. From here `it` marks the first one not yet visited.
        cChara& chara = *it++;
        if (!all && !chara.m_bPresent) continue;
        // Cleared before the trigger, so that finding it set afterwards means a death during this
        // character's turn.
        m_bDeathWatch = 0;
        chara.FireTrigger(TRIGGER_BEFORE_START);
        settle(chara);
        // Those killed that the walk has passed leave now; those ahead leave at their own turn.
        while (m_bDeathWatch) {
            // Cleared before the pass, not after: a defeat settled in the pass can set it again,
            // and then the passed characters are walked once more.
            m_bDeathWatch = 0;
            for (auto passed = listChara.begin(); passed != it;) {
                cChara& earlier = *passed++;
                if (all || earlier.m_bPresent) settle(earlier);
            }
        }
    }
}

int cPlayScene::ReloadReplay() {
    // A copy, since recStage, which holds the name, is itself loaded over below.
    const std::string path = recStage.m_strFileName;
    if (bLoadNextReplay) {
        // The play list moved on: another replay with its own play state and stage bitmaps.
        bLoadNextReplay = 0;
        if (!recReplayInput.LoadReplayFile(path, recStage, recStageOrg, recPlayState)) return 0;
        CheckBackLayerBitmaps(recStage.m_vBack);
        return LoadStageBitmaps(1);
    }
    // The same replay again: its recording and stage as the file holds them; the play state is back at
    // the stage start already.
    cStageData pristine;
    // Both locals only receive what the loader hands out and are then dropped, so recStageOrg and
    // recPlayState stay as they are.
    cPlayState state;
    if (!recReplayInput.LoadReplayFile(path, recStage, pristine, state)) return 0;
    recStage.CopyHeader(recStageOrg);
    return 1;
}

// `restart` puts the stage data back first; `announce` affects only the music. The two early
// returns need no message here, as the failing step has already called FatalStop.
void cPlayScene::SetupStage(int restart, int announce) {
    ClearStageObjects();
    EnterStage();
    if (restart && !RestoreStage()) return;
    SeedRandom();
    // Looked up after RestoreStage, which may have reloaded the stage's characters.
    const int heroIndex = recStage.FindHero();
    ApplyCarriedProperties(heroIndex);
    StartStageMusic(announce);
    ResetBgmRequestAndIds();
    recStage.SetHitTestLevel(recStage.m_nHitTestLevel);
    SetupScrollAxes();
    if (!BuildBlockMap()) return;
    PlaceHero(heroIndex);
    CentreViewOnHero();
    m_vStageVar.assign(STAGE_VAR_COUNT, 0);
    PlaceStageObjects(heroIndex);
    FillSideLists();
    SetRemovalAreas();
    ClearPresentation();
    BuildHitCheckSchedule();
    ResetPlayCounters();
    ResetScoreAndSaveStart();
    ResetInputAndDisplay();
    LinkRelations();
    RunBeforeStartFlows();
    // Needed again after the flows, which may have removed characters.
    UpdateActivity();
    m_nHudMode = recStage.m_bShowStatus;
    DDSetVirBackBuffer(0);
}

void cPlayScene::ClearStageObjects() {
    bReplayAutoSaved = 0;
    m_nClearKind = 0;
    m_nFrame = 0;
    // The shots go first: they unlink themselves from the characters they point at.
    m_listShot.clear();
    m_vSideAttack.assign(SIDE_COUNT, {});
    m_aErasable = {};
    m_bShotFinished = 0;
    // These lists hold bare pointers to the hero and to elements of listChara, so they are emptied
    // before the objects go. FillSideLists fills them again.
    m_vSideChara.assign(SIDE_COUNT, {});
    ClearPlacedObjects();
}

void cPlayScene::EnterStage() {
    cPlayState& state = recPlayState;
    if (gameMain.m_nGameKind == GK_STORY) state.m_bResume = 1;
    state.m_nNextArea = 0;
    state.m_strNextStage.clear();
}

// Returns 0 only when a replay can't be read.
int cPlayScene::RestoreStage() {
    cStageData& stage = recStage;
    if (IsReplayPlayback()) {
        if (!ReloadReplay()) {
            FatalStop(hMainWnd, StrFormat("リプレイ %s を再生できないため終了します。", stage.m_strFileName.c_str()));
            return 0;
        }
        return 1;
    }
    stage.CopyHeader(recStageOrg);
    const int hero = stage.FindHero();
    // PlaceHero may write a start direction into this entry, so a retry takes the hero back from
    // recHero unless KeepHeroOnRetry says otherwise. A stage without a hero has a negative index.
    if (hero >= 0 && !KeepHeroOnRetry()) stage.m_vCharaPlace.At(hero) = recHero;
    return 1;
}

// Playback takes its seed from the recording, so the random numbers repeat; live play takes the
// clock and, when recording is on, notes the seed.
void cPlayScene::SeedRandom() {
    if (IsReplayPlayback()) {
        // The recording plays again from its first frame.
        recReplayInput.m_nDirPos = recReplayInput.m_nButtonPos = 0;
        recReplayInput.m_nDirCount = recReplayInput.m_nButtonCount = 0;
        m_dwRandSeed = static_cast<uint32_t>(recReplayInput.m_nSeed);
    } else {
        m_dwRandSeed = platform::CurrentClock().NowMs();
        if (recSystem.m_bReplayRecord) {
            // The last start and recording move to the "Prev" pair before they are overwritten, so
            // the order of these lines matters.
            recPrevPlayStart = recPlayStart;
            recPlayStart = recPlayState;
            recPrevReplayInput = recReplayInput;
            recReplayInput.Reset();
            // A seed above the signed range survives the round trip: 3000000000 is stored as
            // -1294967296, and the cast on playback gives 3000000000 again.
            recReplayInput.m_nSeed = static_cast<int32_t>(m_dwRandSeed);
        }
    }
    CrtSrand(m_dwRandSeed);
}

// The call is handed the stage's time limit and music, which ResetPlayCounters and StartStageMusic
// read later, so it comes before both.
void cPlayScene::ApplyCarriedProperties(int heroIndex) {
    cStageData& stage = recStage;
    if (stage.m_bCarryOver && heroIndex >= 0) {
        recPlayState.ApplyCarryOver(0, stage.m_vCharaPlace.At(heroIndex), stage.m_nTimeLimit, stage.m_nBgm);
    }
}

// Playback requests the music every time, a retry only when it differs from the one in the play
// state. On an announced entry, music 3 over 3 plays on without a request if the stage keeps its
// music, and is requested again if not.
void cPlayScene::StartStageMusic(int announce) {
    const cStageData& stage = recStage;
    const cPlayState& state = recPlayState;
    if (IsReplayPlayback()) {
        RequestStageBgm(stage.m_nBgm, stage.m_nBgmParam);
    } else if (announce) {
        if (!stage.m_bBgmKeep || stage.m_nBgm != state.m_nStageBgm) {
            RequestStageBgm(stage.m_nBgm, stage.m_nBgmParam);
        } else if (stage.m_nBgm == 0) {
            // Reached when the stage keeps its music and both numbers are 0: the request still
            // goes out, with this stage's parameter.
            RequestStageBgm(0, stage.m_nBgmParam);
        }
    } else if (stage.m_nBgm != state.m_nStageBgm) {
        RequestStageBgm(stage.m_nBgm, stage.m_nBgmParam);
    }
}

// Must run before anything is placed: the hero, placed first, then takes object id 0.
void cPlayScene::ResetBgmRequestAndIds() {
    gameMain.m_nLastBgm = 0;
    m_nObjectId = m_nItemId = m_nShotId = 0;
}

void cPlayScene::SetupScrollAxes() {
    const cStageData& stage = recStage;
    // The 1 taken off keeps an exact power of two from doubling: 16 columns with the border give
    // BitLength(15) = 4 and rows of 16 cells, 17 columns give 5 and rows of 32.
    const int shift = BitLength(stage.m_nWidth + 2 * BORDER_CELLS - 1);
    SetupAxis(m_scrX, 0, VIEW_WIDTH, stage.m_nWidth, shift, 1 << shift, stage.m_nScrollModeX, stage.m_nAutoScrollX,
              stage.m_bScrollLimitL, stage.m_bScrollLimitR, stage.m_nScrollLimitL, stage.m_nScrollLimitR);
    const int rows = stage.m_nHeight + 2 * BORDER_CELLS;
    // The vertical stride is the plain row count, which BuildBlockMap reads back to size the map.
    SetupAxis(m_scrY, 1, VIEW_HEIGHT, stage.m_nHeight, 0, rows, stage.m_nScrollModeY, stage.m_nAutoScrollY,
              stage.m_bScrollLimitT, stage.m_bScrollLimitB, stage.m_nScrollLimitT, stage.m_nScrollLimitB);
}

int cPlayScene::BuildBlockMap() {
    const cStageData& stage = recStage;
    const int shift = m_scrX.m_nShift;
    const int rows = m_scrY.m_nStride;
    try {
        // 20 rows with a shift of 5 make 640 cells. The row count is widened before the shift, so
        // the product isn't formed in an int.
        ResetBlockMap(static_cast<size_t>(rows) << shift);
    } catch (const std::bad_alloc&) {
        vecBlock.clear();
        FatalStop(hMainWnd, "メモリ不足により、ステージの初期設定に失敗しました！", StopBox::Shown);
        return 0;
    }
    // The cells placed from one body share the map's copy of it. A body with conditions is never
    // shared by two placements: each such cell keeps its own latch and the values its tests leave.
    const cBlockPlaceList& placed = stage.m_vBlockPlace;
    std::vector<const cBlockPalette*> kept(placed.BodyCount(), nullptr);
    for (size_t i = 0; i < placed.size(); ++i) {
        const int x = placed.X(i), y = placed.Y(i);
        // Skipped before the copy is made, so a body placed only off the map is never kept.
        if (!stage.IsCellOnMap(x, y)) continue;
        const cBlockPalette*& body = kept[placed.BodyIndex(i)];
        // `body` refers to the slot in `kept`, so the first placement fills it and later ones of
        // the same body reuse the copy.
        if (!body) body = &blockCopies.Keep(placed.Body(i));
        vecBlock.At(PlacedBlockCell(x, y, shift)).Share(*body);
    }
    return 1;
}

void cPlayScene::PlaceHero(int heroIndex) {
    cStageData& stage = recStage;
    cPlayState& state = recPlayState;
    m_nHeroCount = 1;
    ResetHeroes(1);
    // The hero slot exists even so, since later steps read vecHero.At(0) without asking whether
    // the stage has a hero.
    if (heroIndex < 0) return;
    cHero& hero = vecHero.At(0);
    cCharaPalette& entry = stage.m_vCharaPlace.At(heroIndex);
    // Set in the entry before InitFromDef reads it, so the hero is made with the start direction.
    if (state.m_bHeroStart) entry.m_nDir = static_cast<int8_t>(state.m_nHeroStartDir);
    hero.InitFromDef(m_nObjectId++, entry, PlacedCentre(entry.m_nX), PlacedCentre(entry.m_nY), nullptr);
    int column = entry.m_nX;
    int row = entry.m_nY;
    if (state.m_bHeroStart) {
        column = state.m_nHeroStartX;
        row = state.m_nHeroStartY;
    }
    hero.PlaceAtBlock(column, row, 1);
    const double dx = entry.GetOffsetX(0, hero.m_nFacing);
    const double dy = entry.GetOffsetY(0, hero.m_nFacing);
    // Opposite edges move by the same amount, so the offset shifts the hero without changing its
    // size.
    hero.m_dX += dx;
    hero.m_dRight += dx;
    hero.m_dY += dy;
    hero.m_dBottom += dy;
    if (stage.m_bCarryOver) state.ApplyCarryOverHpSp(0, hero.m_nHP, hero.m_nSP);
    hero.m_seqAnim.Play(hero.ShownState(hero.m_bAirborne ? ANIM_STATE_FLY : ANIM_STATE_STAND), 1);
}

void cPlayScene::CentreViewOnHero() {
    cHero& hero = vecHero.At(0);
    // A hero at x = 1000 and 32 wide gives 1000 - 320 + 16 = 696, which puts its middle, 1016, 320
    // pixels into the view. Clamp then corrects positions near the stage's ends, and the screen
    // rectangle is worked out only after both axes are settled.
    m_scrX.m_dPos = hero.m_dX - 320 + hero.m_nWidth / 2;
    m_scrX.Clamp();
    m_scrY.m_dPos = hero.m_dY - 240 + hero.m_nHeight / 2;
    m_scrY.Clamp();
    hero.CalcScreenRect();
    RebuildSightMask();
}

void cPlayScene::FillSideLists() {
    cHero& hero = vecHero.At(0);
    m_vSideChara.At(hero.m_nSide).push_back(&hero);
    for (cChara& chara : listChara) m_vSideChara.At(chara.m_nSide).push_back(&chara);
}

void cPlayScene::SetRemovalAreas() {
    const cStageData& stage = recStage;
    // One limited edge is enough to turn the removal test on for that kind of object.
    auto limited = [](const cScreenArea& a) { return a.m_bLeft || a.m_bRight || a.m_bTop || a.m_bBottom ? 1 : 0; };
    m_bCullChara = limited(stage.m_aRemoveArea[0]);
    m_bCullBlockChara = limited(stage.m_aRemoveArea[1]);
    m_bCullItem = limited(stage.m_aRemoveArea[2]);
}

void cPlayScene::ClearPresentation() {
    m_listMessage.clear();
    m_listEffect.clear();
    m_ScrEffect = cScrEffect();
    m_ScreenColor = cScreenColor();
    m_Wait.m_nSpare = 0;
    ReleasePictures();
    ReleaseMessageSurfaces();
}

// Marks the sub-steps that make a contact check, spread evenly: 8 steps and 3 checks mark 0, 2 and
// 5. With 0 checks or fewer, every sub-step is marked.
void cPlayScene::BuildHitCheckSchedule() {
    const int steps = recStage.m_nHitLevel;
    const int checks = recStage.m_nContactLevel;
    if (checks <= 0) {
        m_vHitCheck.assign(steps, 1);
        return;
    }
    m_vHitCheck.assign(steps, 0);
    // Divided as doubles: a whole-number step of 2 for 8 and 3 would mark 0, 2, 4 and 6, one check
    // too many.
    const double step = static_cast<double>(steps) / checks;
    int made = 0;
    for (int k = 0;; ++k) {
        const int at = static_cast<int>(std::floor(k * step));
        if (at >= steps) break;
        m_vHitCheck.At(at) = 1;
        ++made;
    }
    // With no steps the list is empty, and back() must not be called on it.
    if (made < checks && steps > 0) m_vHitCheck.back() = 1;
}

void cPlayScene::ResetPlayCounters() {
    m_nCmdResult = 0;
    m_nWordCounter = m_nWordCounter2 = 0;
    if (recStage.m_bTimeLimit) {
        m_bNoTimeLimit = 0;
        m_nTimeLeft = recStage.m_nTimeLimit;
    } else {
        m_nTimeLeft = NO_TIME_LIMIT;
        m_bNoTimeLimit = 1;
    }
    m_nPlayFrames = m_nPlayTime = 0;
    m_vActSwitch.assign(ACT_SWITCH_COUNT, 0);
    m_nMoveStep = m_nMoveStepTotal = 0;
}

void cPlayScene::ResetScoreAndSaveStart() {
    cPlayState& state = recPlayState;
    state.m_nScore = 0;
    // In other modes the play score carries on from the stages before; only the stage's own score
    // starts at 0.
    if (IsReplayPlayback() || (bTestPlay && bDirectPlay)) {
        state.m_nPlayScore = 0;
        state.m_nRemainTime = state.m_nClearTime = state.m_nRemainHp = state.m_nRemainSp = 0;
    }
    // Saved after the resets above and before the before-start flows, so the snapshot holds
    // neither the old score nor what those flows change.
    state.SaveStageStart();
}

void cPlayScene::ResetInputAndDisplay() {
    for (cInputDevice& device : vecInput) device.ResetAll();
    csrMenu.Reset();
    TickEvery(0, 0);
    for (cBackLayer& layer : recStage.m_vBack) layer.m_dOffsetX = layer.m_dOffsetY = 0;
    // Only an 8-bit display has a palette to restore: the current colours become the base ones and
    // go to the palette object if there is one.
    if (nBpp == 8) {
        std::copy(std::begin(palCur), std::end(palCur), palBase);
        if (lpDDPal) lpDDPal->SetEntries(0, 0, 256, palCur);
    }
    gameMain.m_nFps = recStage.m_nFps;
}

// Runs once all characters are placed; the hero has no parent, the others are linked again to the
// one they already hold.
void cPlayScene::LinkRelations() {
    vecHero.At(0).LinkHeroAndParent(nullptr);
    for (cChara& chara : listChara) chara.LinkHeroAndParent(chara.m_pParent);
}
