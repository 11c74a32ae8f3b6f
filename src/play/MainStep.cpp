#include "data/player/cReplayInput.h"
#include <algorithm>
#include <climits>
#include <iterator>

#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "media/input/InputDevice.h"
#include "platform/window/WindowMessages.h"
#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/cGame.h"
#include "support/Log.h"
#include "support/Prefetch.h"

namespace {

}  // namespace

int cPlayScene::StepMain() {
    if (StepMainLogic()) DrawFrame(1, 0, 1, 1);
    return 0;
}

int cPlayScene::StepMainLogic() {
    if (m_bQuit) {
        platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
        return 0;
    }
    if (OpenPauseMenu()) return 0;
    if (PollReplaySaveKeys()) return 0;
    ++m_nFrame;
    cInputDevice& in = vecInput.At(0);
    if (gameMain.m_nPlayMode == PLAY_MODE_REPLAY) {
        in.ClearDir();
        in.ClearButtons();
        int16_t words[2] = {};
        if (recReplayInput.Play(words)) {
            NextReplay(0, 0);
            return 0;
        }
        in.m_wDir = static_cast<uint16_t>(words[0]);
        in.m_wButton = static_cast<uint16_t>(words[1]);
        in.m_nDirNum = in.GetDirNum();
        in.UpdateHistory();
        in.UpdateRuns();
    } else {
        const cHero& hero = vecHero.At(0);
        if (hero.m_bInputDirOff) in.ClearDir();
        if (hero.m_bInputButtonOff) in.ClearButtons();
        // A menu that closed with the decide key held must not hand that key to the stage.
        if (!in.m_wButton) {
            m_bKeyLatch = 0;
        } else if (m_bKeyLatch) {
            in.ClearButtons();
        }
        in.UpdateHistory();
        in.UpdateRuns();
        if (recSystem.m_bReplayRecord) {
            const int16_t words[2] = {static_cast<int16_t>(in.m_wDir), static_cast<int16_t>(in.m_wButton)};
            recReplayInput.Record(words);
        }
    }
    TickPlayTime();
    if (TickTimeLimit(-1) && !vecHero.At(0).m_bDefeated) return HeroDies();
    ResetFrameState();
    for (int s = 1; s <= recStage.m_nHitLevel; ++s) {
        switch (RunMoveStep(s)) {
        case STEP_HERO_DIES:
            return HeroDies();
        case STEP_STAGE_ENDS:
            StageEnds();
            return 0;
        case STEP_ENDED:
            return 0;
        default:
            break;
        }
    }
    return 1;
}

void cPlayScene::ResetFrameState() {
    for (cHero& hero : vecHero) {
        if (!hero.m_bDefeated) hero.ResetFlowFrameFlags();
    }
    for (cChara& chara : listChara) {
        if (!chara.m_bDefeated) chara.ResetFlowFrameFlags();
    }
    for (cHero& hero : vecHero) hero.ClearScreenPins();
    for (cChara& chara : listChara) chara.ClearScreenPins();
}

void cPlayScene::TakeOutOfPlay(cChara& chara) {
    chara.UnlinkRelations();
    m_vSideChara.At(chara.m_nSide).remove(&chara);
}

void cPlayScene::RemoveChara(cChara& chara) {
    TakeOutOfPlay(chara);
    if (const auto it = listChara.IteratorOf(&chara); it != listChara.end()) listChara.erase(it);
}

void cPlayScene::TickLifetimesAndSavePrevStates(bool tickLifetimes) {
    // One walk over the characters does both: a character whose life runs out is removed, and the
    // others keep their state as the sub-step starts. Removing one character changes nothing that
    // the others keep.
    const bool screenRect = !NoStepScreenRect();
    for (auto it = listChara.begin(); it != listChara.end();) {
        cChara& chara = *it++;
        if (tickLifetimes && !chara.m_bDefeated && chara.m_nLifetime != INT_MAX && --chara.m_nLifetime < 0) {
            RemoveChara(chara);
            continue;
        }
        chara.TickHitInvincibility();
        chara.ClearContacts();
        chara.SavePrevPos();
        // An acting character's place on the view was worked out when it was found acting, this
        // sub-step, and nothing has moved it or the view since.
        if (screenRect && !chara.m_bActing) chara.CalcScreenRect();
    }
    if (tickLifetimes) {
        for (auto it = listItem.begin(); it != listItem.end();) {
            if (it->m_nLifetime != INT_MAX && --it->m_nLifetime < 0) {
                it = listItem.erase(it);
            } else {
                ++it;
            }
        }
    }
    vecHero.At(0).StartMoveStep();
}

int cPlayScene::RunMoveStep(int s) {
    m_nMoveStep = s;
    ++m_nMoveStepTotal;
    UpdateActivity();
    const bool heroDying = vecHero.At(0).m_bDefeated != 0;
    TickLifetimesAndSavePrevStates(!heroDying);
    m_scrX.Advance();
    m_scrY.Advance();
    if (!heroDying) {
        if (const int result = MoveCharas(1)) return result;
        if (const int result = MoveHero()) return result;
        if (const int result = MoveCharas(0)) return result;
    }
    MoveShots(s);
    if (s == 1 && !heroDying) CullObjects();
    if (!heroDying) {
        if (const int result = GiveBlockItem(vecHero.At(0))) return result;
        if (const int result = ProcessHits()) return result;
        if (const int result = CheckItemPickups(vecHero.At(0))) return result;
        // What the death flows and items of the hits killed leaves in this sub-step.
        if (m_bDeathWatch && CheckDefeats()) return STEP_ENDED;
    }
    return STEP_GO_ON;
}

namespace mainstep {

// `next` is the character after the one that moves now. Each of the characters ahead gets the next of
// its dependent loads asked for, whose address the load asked for one character earlier gives: the
// running commands' data, the running commands, the flow runs, the character itself.
[[gnu::always_inline]] inline void PrefetchCharaAhead(cPoolList<cChara>& list, cPoolList<cChara>::iterator next) {
    for (const cFlowRun& run : next->m_vFlowRun) {
        if (run.m_bRunning && run.m_nCur < static_cast<int>(run.m_vCmdRun.size()))
            __builtin_prefetch(run.m_vCmdRun[run.m_nCur].m_pCmd);
    }
    const auto second = std::next(next);
    if (second == list.end()) return;
    for (const cFlowRun& run : second->m_vFlowRun) {
        if (run.m_bRunning && run.m_nCur < static_cast<int>(run.m_vCmdRun.size()))
            __builtin_prefetch(run.m_vCmdRun.data() + run.m_nCur);
    }
    const auto third = std::next(second);
    if (third == list.end()) return;
    __builtin_prefetch(third->m_vFlowRun.data());
    const auto fourth = std::next(third);
    if (fourth == list.end()) return;
    PrefetchListNode(fourth);
    __builtin_prefetch(&fourth->m_vFlowRun);
    __builtin_prefetch(&fourth->m_palDef.m_bBlockChara);
}

}  // namespace mainstep

int cPlayScene::MoveCharas(int blockCharas) {
    // Most stages hold no block character: their walk would pass over every character.
    if (blockCharas && !MayHoldBlockCharas()) return STEP_GO_ON;
    for (auto it = listChara.begin(); it != listChara.end();) {
        const auto node = it++;
        cChara& chara = *node;
        // Each character's first touches are three dependent loads: the character, its flow runs, and
        // their running commands. They are asked for a stage each over the next characters while this
        // one moves, so that each load was asked for one character earlier than it is needed.
        if (it != listChara.end()) mainstep::PrefetchCharaAhead(listChara, it);
        if ((chara.m_palDef.m_bBlockChara != 0) != (blockCharas != 0)) continue;
        if (chara.m_bDefeated || !chara.m_bPresent || !chara.m_bActing) continue;
        bool gone = false;
        int result = MoveChara(chara, blockCharas != 0, gone);
        // What the character's turn killed (a disappearance, an HP taken to 0, a death flow's) leaves
        // before the next character moves, also when the character itself went in that turn. The check
        // walks the characters too and may take any of them out: this one's node is left for this walk.
        if (result == STEP_GO_ON && m_bDeathWatch && CheckDefeats(&chara, &gone)) result = STEP_ENDED;
        it = std::next(node);
        if (gone) listChara.erase(node);
        if (result != STEP_GO_ON) return result;
    }
    return STEP_GO_ON;
}

int cPlayScene::MoveChara(cChara& chara, bool blockChara, bool& gone) {
    chara.FireTrigger(TRIGGER_ALWAYS);
    if (chara.RunFlows(0)) {
        int result = PLAY_GO_ON;
        if (!blockChara && chara.m_bVanish) {
            gone = true;
        } else {
            result = ProcessDefeat(chara);
            // With the death display a character stays for it, which removes it when it ends.
            if (DeathAnim() && result != PLAY_STAGE_ENDS) {
                RequestSe(SE_CHARA_DEFEATED);
            } else {
                gone = true;
            }
        }
        if (gone) TakeOutOfPlay(chara);
        return result ? STEP_ENDED : STEP_GO_ON;
    }
    if (m_bDeathWatch) {
        const int ended = CheckDefeats(&chara, &gone);
        if (ended) return STEP_ENDED;
        if (gone) return STEP_GO_ON;
    }
    if (!blockChara && chara.m_bRiding) CarryRider(chara);
    int codeX, codeY, hit;
    bool crushed = false;
    {
        // The character's side scans are kept until its second collision pass.
        const cBlockScan::cMoverScope mover(m_BlockScan, blockChara ? nullptr : &chara);
        codeX = chara.MoveX();
        hit = CollideX(chara);
        chara.ApplyGravity();
        codeY = chara.MoveY();
        hit = std::max(hit, CollideY(chara));
        if (!blockChara) {
            hit = std::max(hit, CheckCharaContacts(chara));
            // Pushed back from both sides at once; only the crush below decides a defeat here.
            CollideXBoth(chara);
            CollideYBoth(chara);
            crushed = NoTouchSpeed() ? (chara.m_bTouchLeft && chara.m_bTouchRight) ||
                                           (chara.m_bTouchAbove && chara.m_bTouchBelow)
                                     : chara.IsCrushedX() || chara.IsCrushedY();
        }
    }
    if (codeY == MOVE_FELL_OUT || hit == 2 || crushed) {
        RequestSe(SE_CHARA_DEFEATED);
        const int result = ProcessDefeat(chara);
        if (result == PLAY_STAGE_ENDS) {
            gone = true;
            TakeOutOfPlay(chara);
        }
        // Dying: the death display removes it when it ends.
        return result ? STEP_ENDED : STEP_GO_ON;
    }
    if (codeX == MOVE_REMOVE_X || codeY == MOVE_REMOVE_Y) {
        gone = true;
        TakeOutOfPlay(chara);
        return STEP_GO_ON;
    }
    chara.DecayImpactX();
    chara.DecayImpactY();
    return STEP_GO_ON;
}

int cPlayScene::MoveHero() {
    cHero& hero = vecHero.At(0);
    hero.FireTrigger(TRIGGER_ALWAYS);
    if (hero.RunFlows(0)) return STEP_HERO_DIES;
    if (m_nCmdResult == 1) return STEP_STAGE_ENDS;
    if (m_nCmdResult == 2) return STEP_HERO_DIES;
    if (m_bDeathWatch && CheckDefeats()) return STEP_ENDED;
    const int result = MoveHeroAfterFlows();
    // What the items of its blocks killed leaves before the characters move.
    if (result == STEP_GO_ON && m_bDeathWatch && CheckDefeats()) return STEP_ENDED;
    return result;
}

int cPlayScene::MoveHeroAfterFlows() {
    cHero& hero = vecHero.At(0);
    switch (ApplyBlockEffect(hero)) {
    case 1:
        return STEP_STAGE_ENDS;
    case 2:
        return STEP_HERO_DIES;
    default:
        break;
    }
    if (hero.m_bRiding) CarryRider(hero);
    hero.MoveX();
    ClampToScreenX(hero);
    if (CollideX(hero) == 2) return STEP_HERO_DIES;
    ClampToScreenX(hero);
    hero.ApplyGravity();
    if (hero.MoveY() == MOVE_FELL_OUT || ClampToScreenY(hero) == 2 || CollideY(hero) == 2 ||
        ClampToScreenY(hero) == 2) {
        return STEP_HERO_DIES;
    }
    const bool bothX = hero.m_bTouchLeft && hero.m_bTouchRight;
    const bool bothY = hero.m_bTouchAbove && hero.m_bTouchBelow;
    if ((bothX || bothY) && !hero.RevertChangePos()) {
        hero.RestorePrevPos();
        return STEP_HERO_DIES;
    }
    if (CheckCharaContacts(hero) == 2 && !hero.m_bDefeated && !hero.RevertChangePos()) return STEP_HERO_DIES;
    if (hero.m_bTouchLeft || hero.m_bTouchRight) {
        if (CollideXBoth(hero) == 2 && !hero.m_bDefeated) {
            if (hero.RevertChangePos()) return STEP_ENDED;
            return STEP_HERO_DIES;
        }
    }
    if ((hero.m_bTouchAbove || hero.m_bTouchBelow) && CollideYBoth(hero) == 2 && !hero.m_bDefeated &&
        !hero.RevertChangePos()) {
        return STEP_HERO_DIES;
    }
    if (!hero.RevertChangePos()) {
        const bool crushed = NoTouchSpeed() ? ((hero.m_bTouchLeft && hero.m_bTouchRight) ||
                                               (hero.m_bTouchAbove && hero.m_bTouchBelow))
                                            : (hero.IsCrushedX() || hero.IsCrushedY());
        if (crushed) {
            hero.RestorePrevPos();
            return STEP_HERO_DIES;
        }
    }
    hero.DecayImpactX();
    hero.DecayImpactY();
    return STEP_GO_ON;
}

void cPlayScene::CullObjects() {
    const cStageData& stage = recStage;
    for (auto it = listChara.begin(); it != listChara.end();) {
        cChara& chara = *it++;
        if (!chara.m_bPresent || chara.m_bDefeated) continue;
        const bool block = chara.m_palDef.m_bBlockChara != 0;
        if (block ? !m_bCullBlockChara : !m_bCullChara) continue;
        if (chara.IsOutsideArea(stage.m_aRemoveArea[block ? 1 : 0])) RemoveChara(chara);
    }
    if (!m_bCullItem) return;
    for (auto it = listItem.begin(); it != listItem.end();) {
        if (it->IsOutsideArea(stage.m_aRemoveArea[2])) {
            it = listItem.erase(it);
        } else {
            ++it;
        }
    }
}

int cPlayScene::HeroDies() {
    RequestSe(SE_HERO_DEFEATED);
    // A defeat whose consequences cleared the stage ends it instead.
    if (vecHero.At(0).OnDefeated()) StageEnds();
    return 0;
}

void cPlayScene::StageEnds() {
    EndStage();
    m_nSubStep = 0;
    m_nStep = PLAY_STAGEEND;
}
