#include "game/events/ActionCmds.h"

#include <vector>

#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/CondList.h"
#include "data/event/FlowData.h"
#include "game/events/ExecCmd.h"
#include "game/events/Firing.h"
#include "game/events/cCmdRun.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "game/world/SoundRequest.h"
#include "game/world/cPlayWorld.h"

namespace {

// Choices of the direction change.
enum { FACE_LEFT = 0, FACE_RIGHT = 1, FACE_TARGET_FIRST = 2, FACE_TARGET_LAST = 9, FACE_BLOCK = 10, FACE_BLOCK_AWAY = 11 };
// Whose flows a flow operation acts on.
enum { SUBJECT_SELF = 0 };

// The command's sound, unless it is only heard while its character is on the view.
void PlayCmdSound(const cCharaBase& chara, const cCmdData& cmd) {
    if (!cmd.m_bSeOnScreen || chara.m_bOnScreen) RequestDataSe(cmd.m_nSe);
}

double HitCentreX(const cCharaBase& chara) { return chara.m_dX + chara.m_nWidth / 2; }

// Turns the character as the direction change's choice says; false when the target it names is
// missing.
bool TurnByChoice(cCharaBase& chara, int choice) {
    if (choice >= FACE_TARGET_FIRST && choice <= FACE_TARGET_LAST) {
        // Even choices face target choice / 2, odd ones turn away from target (choice - 1) / 2.
        const cCharaBase* target = chara.TargetAt(choice / 2 - 1);
        if (!target) return false;
        const bool right = HitCentreX(*target) > HitCentreX(chara);
        chara.m_nFacing = (choice % 2 == 0) == right ? 1 : 0;
        return true;
    }
    switch (choice) {
    case FACE_LEFT:
    case FACE_RIGHT:
        chara.m_nFacing = choice;
        break;
    case FACE_BLOCK:
        if (chara.m_nLastBlockSide == 0 || chara.m_nLastBlockSide == 1) chara.m_nFacing = chara.m_nLastBlockSide;
        break;
    case FACE_BLOCK_AWAY:
        if (chara.m_nLastBlockSide == 0 || chara.m_nLastBlockSide == 1) chara.m_nFacing = 1 - chara.m_nLastBlockSide;
        break;
    default:
        break;
    }
    return true;
}

}  // namespace

int CmdFace(cCharaBase* chara, cCmdRun* run) {
    // While the direction-fixed state is 0 movement turns the character and this command does not.
    if (chara->m_palDef.m_bFixDir == 0) return 0;
    if (run->m_nCount == 0) {
        RequestDataSe(run->m_pCmd->m_nSe);
        if (!TurnByChoice(*chara, run->m_pCmd->Param(FACE_DIR))) return 0;
    }
    CmdActsNow(*run, 1);
    return 0;
}

int CmdJump(cCharaBase* chara, cCmdRun* run) {
    chara->ClearScreenPins();
    chara->Jump(run);
    run->m_nCount = WrapAdd(run->m_nCount, 1);
    return 0;
}

int CmdShot(cCharaBase* chara, cCmdRun* run) {
    if (!CmdActsNow(*run, 1)) return 0;
    const cCmdData& cmd = *run->m_pCmd;
    PlayCmdSound(*chara, cmd);
    if (const cEdShot* shot = cmd.m_spShot.get()) FireShot(lpPlayWorld->m_listShot, *chara, cmd, *shot);
    return 0;
}

int CmdSword(cCharaBase* chara, cCmdRun* run) {
    if (!CmdActsNow(*run, 0)) return 0;
    const cCmdData& cmd = *run->m_pCmd;
    PlayCmdSound(*chara, cmd);
    const cEdShot* shot = cmd.m_spShot.get();
    if (!shot) return 0;
    // The blade's first frame gives the size of the sword object. A sword type the table does not have
    // closes the program in order.
    const cSwordFrame& first = recDatabase.m_vSwordType.At(shot->m_nMoveType).m_vFrame.At(0);
    SHOTLAUNCH launch;
    launch.nWidth = first.m_nWidth;
    launch.nHeight = first.m_nHeight;
    cPlayWorld& scene = *lpPlayWorld;
    cShot prepared;
    prepared.Init(scene.m_nShotId, chara, CMD_SWORD, *shot, launch);
    cShot& sword = AppendShot(scene.m_listShot, prepared);
    ++scene.m_nShotId;
    sword.m_bFinished = 0;
    // A sword steers by nothing: it keeps no target, which could go away without telling it.
    sword.m_pTarget = nullptr;
    AddObjLinkOnce(*chara, {&sword, OBJLINK_OWNER});
    return 0;
}

namespace {

// The summoned blocks, characters and items are laid out by the formations of the shot settings.
template <void (*Summon)(cCharaBase&, const cCmdData&, const cEdShot&)>
int CmdSummon(cCharaBase* chara, cCmdRun* run) {
    if (!CmdActsNow(*run, 1)) return 0;
    const cCmdData& cmd = *run->m_pCmd;
    PlayCmdSound(*chara, cmd);
    if (const cEdShot* shot = cmd.m_spShot.get()) Summon(*chara, cmd, *shot);
    return 0;
}

}  // namespace

int CmdSummonBlock(cCharaBase* chara, cCmdRun* run) { return CmdSummon<SummonBlocksByShot>(chara, run); }

int CmdSummonChara(cCharaBase* chara, cCmdRun* run) { return CmdSummon<SummonCharasByShot>(chara, run); }

int CmdSummonItem(cCharaBase* chara, cCmdRun* run) { return CmdSummon<SummonItemsByShot>(chara, run); }

namespace {

cFlowRun* FlowBySerial(cCharaBase& holder, int serial) {
    for (cFlowRun& run : holder.m_vFlowRun) {
        if (run.m_nSerial == serial) return &run;
    }
    return nullptr;
}

// Starts a flow again. A flow that runs at once as it starts runs its commands here, which may start
// further flows: the character, flow and command being run are the running command's again
// afterwards.
void RestartFlow(cFlowRun& flow, cCharaBase& holder) {
    cPlayWorld& scene = *lpPlayWorld;
    cCharaBase* const chara = scene.m_pCurChara;
    cFlowRun* const running = scene.m_pCurFlow;
    cCmdRun* const cmd = scene.m_pCurCmd;
    const int serial = flow.m_nSerial;
    StopFlow(flow, &holder);
    holder.RemoveFlowOverlays(serial);
    StartFlow(flow);
    scene.m_pCurChara = chara;
    scene.m_pCurFlow = running;
    scene.m_pCurCmd = cmd;
    // The flow's commands may have removed it.
    if (cFlowRun* started = FlowBySerial(holder, serial)) started->m_bBreak = 1;
}

// One flow operation on flow `flow` of `holder`, run by a command of `chara`. The animations the flow
// started on its holder stop, pause and go on with it.
void OperateFlow(int op, cFlowRun& flow, cCharaBase& holder, cCharaBase& chara) {
    switch (op) {
    case OP_START:
        RestartFlow(flow, holder);
        break;
    case OP_END:
        StopFlow(flow, &holder);
        holder.RemoveFlowOverlays(flow.m_nSerial);
        flow.m_bBreak = 1;
        break;
    case OP_PAUSE:
        PauseFlow(flow);
        holder.PauseFlowOverlays(flow.m_nSerial);
        flow.m_bBreak = 1;
        break;
    case OP_RESUME:
        // The running flow goes on in this same step.
        ResumeFlow(flow);
        holder.ResumeFlowOverlays(flow.m_nSerial);
        break;
    case OP_DELETE:
        // The flows of the character running the command are removed at the end of its flow step,
        // another character's at once, unless that flow is itself running the command as it starts.
        if (&holder == &chara || IsRunningInstantCommands(flow)) {
            holder.m_bDeleteFlows = 1;
            flow.m_bDelete = 1;
            flow.m_bBreak = 1;
        } else {
            holder.RemoveFlow(flow.m_nIndex);
        }
        break;
    case OP_HALT:
        HaltFlow(flow, &holder);
        holder.RemoveFlowOverlays(flow.m_nSerial);
        flow.m_bBreak = 1;
        break;
    default:
        break;
    }
}

}  // namespace

int CmdFlowOp(cCharaBase* chara, cCmdRun* run) {
    const cCmdData& cmd = *run->m_pCmd;
    if (const cCondList* conds = cmd.m_spCondList.get()) {
        if (conds->m_bUse && !cPlayWorld::TestCondList(conds->m_vCond, conds->m_nMode, chara)) return 0;
    }
    const int op = cmd.Param(FLOWOP_OP);
    const int id = cmd.Param(FLOWOP_ID);
    const int subject = cmd.Param(FLOWOP_SUBJECT);
    cCharaBase* owner = chara;
    if (subject > SUBJECT_SELF && subject <= TARGET_COUNT) {
        owner = chara->TargetAt(subject - 1);
        if (!owner) return 0;
    }
    cFlowRun* const running = lpPlayWorld->m_pCurFlow;
    cCharaBase* holder = chara;
    // The flows are picked before any is operated on and found again by their serials, in list order:
    // operating on one may remove it or others from the list.
    std::vector<int> serials;
    switch (cmd.Param(FLOWOP_TARGET)) {
    case FLOWS_THIS:
        if (running) OperateFlow(op, *running, *chara, *chara);
        return 0;
    case FLOWS_OTHERS:
        for (const cFlowRun& flow : chara->m_vFlowRun) {
            if (&flow != running) serials.push_back(flow.m_nSerial);
        }
        break;
    case FLOWS_BY_ID:
        holder = owner;
        for (const cFlowRun& flow : owner->m_vFlowRun) {
            if (flow.m_pFlow && flow.m_pFlow->m_nId != 0 && flow.m_pFlow->m_nId == id) serials.push_back(flow.m_nSerial);
        }
        break;
    default:
        return 0;
    }
    for (const int serial : serials) {
        if (cFlowRun* flow = FlowBySerial(*holder, serial)) OperateFlow(op, *flow, *holder, *chara);
    }
    return 0;
}
