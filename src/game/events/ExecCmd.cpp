#include "game/events/ExecCmd.h"

#include <algorithm>

#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/stage/cStageData.h"
#include "game/events/ActionCmds.h"
#include "game/events/Expression.h"
#include "game/events/ItemCmds.h"
#include "game/events/MessageCmd.h"
#include "game/events/MoveCmds.h"
#include "game/events/PresentCmds.h"
#include "game/events/StageCmds.h"
#include "game/events/StateCmds.h"
#include "game/events/StatusOp.h"
#include "game/events/cCmdRun.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"

namespace {

// Kind 0 and the loop, which the flow set-up has unrolled.
int CmdNothing(cCharaBase*, cCmdRun*) { return 0; }

// The flow waits for the command's time.
int CmdWait(cCharaBase*, cCmdRun*) { return 0; }

// Kinds 17-38: the body with the command record.
template <int Kind>
int CmdBody(cCharaBase* chara, cCmdRun* run) {
    return pfnCmdBody[Kind - CMD_BODY_FIRST](chara, run->m_pCmd);
}

// The stage clear also leaves its result for the main step, which ends the stage.
int CmdStageClear(cCharaBase* chara, cCmdRun* run) {
    const int result = CmdBody<CMD_STAGE_CLEAR>(chara, run);
    lpPlayWorld->m_nCmdResult = result;
    return result;
}

// Item kinds 2-23: the body of flow kind + 15.
template <int ItemKind>
int ItemBody(cCharaBase* chara, cCmdData* cmd) {
    return pfnCmdBody[ItemKind + ITEM_CMD_KIND_OFFSET - CMD_BODY_FIRST](chara, cmd);
}

int ItemNothing(cCharaBase*, cCmdData*) { return 0; }

}  // namespace

CMDHANDLER pfnExecCmd[CMD_KIND_NUM] = {
    CmdNothing,  // 0
    CmdWait,     // 1 "ウエイト"
    CmdMoveStraight,  // 2 "直線移動"
    CmdMoveGround,    // 3 "地上折り返し移動"
    CmdMoveCircle,    // 4 "円移動"
    CmdMoveRush,      // 5 "突撃移動"
    CmdMoveHoming,    // 6 "誘導移動"
    CmdMoveAvoid,     // 7 "画面外回避移動"
    CmdMoveStop,      // 8 "移動の無効化"
    CmdFace,          // 9 "向き変更"
    CmdJump,          // 10 "ジャンプ"
    CmdShot,          // 11 "ショット"
    CmdSword,         // 12 "ソード"
    CmdSummonBlock,   // 13 "ブロック召喚"
    CmdSummonChara,   // 14 "キャラ召喚"
    CmdSummonItem,    // 15 "アイテム召喚"
    CmdFlowOp,        // 16 "フローの操作"
    CmdStageClear,  // 17
    CmdBody<18>, CmdBody<19>, CmdBody<20>, CmdBody<21>, CmdBody<22>, CmdBody<23>, CmdBody<24>, CmdBody<25>,
    CmdBody<26>, CmdBody<27>, CmdBody<28>, CmdBody<29>, CmdBody<30>, CmdBody<31>, CmdBody<32>, CmdBody<33>,
    CmdBody<34>, CmdBody<35>, CmdBody<36>, CmdBody<37>, CmdBody<38>,
    CmdNothing,  // 39 "ループ"
};

const CMDBODY pfnCmdBody[CMD_BODY_NUM] = {
    BodyStageClear,  // 17
    BodyGameWait,    // 18
    BodyMessage,     // 19 "メッセージ"
    BodyWarp,     // 20
    BodyTarget,   // 21
    CmdStatusOp,  // 22 "ステータスの操作"
    BodyStateOp, BodyVanish, BodyItemGet, BodyGraphic, BodyAnimSet, BodyOverlayAnim,  // 23-28
    CmdEffect,       // 29 "エフェクトの実行"
    CmdCharaEffect,  // 30 "キャラエフェクトの実行"
    CmdScrEffect,    // 31 "画面エフェクトの実行"
    CmdPicture,      // 32 "ピクチャーの表示"
    CmdScreenColor,  // 33 "画面の色を変更"
    CmdBackground,   // 34 "背景の変更"
    CmdSound,        // 35 "効果音の再生"
    CmdBgm,          // 36 "BGMの再生"
    CmdCode,         // 37 "コードの実行"
    CmdArrange,      // 38 "アレンジ"
};

const CMDBODY pfnExecItemCmd[ITEM_CMD_KIND_NUM] = {
    ItemNothing,     // 0
    ItemChangeFlow,  // 1 "フローの変更"
    ItemBody<2>, ItemBody<3>,
    ItemMessage,  // 4 "メッセージ"
    ItemBody<5>, ItemBody<6>, ItemBody<7>, ItemBody<8>, ItemBody<9>,
    ItemBody<10>, ItemBody<11>, ItemBody<12>, ItemBody<13>, ItemBody<14>, ItemBody<15>, ItemBody<16>,
    ItemBody<17>, ItemBody<18>, ItemBody<19>, ItemBody<20>, ItemBody<21>, ItemBody<22>, ItemBody<23>,
    ItemNothing,  // 24 "ループ"
};

int ExecCmd(cCharaBase* chara, cCmdRun* run) {
    const int kind = run->m_pCmd->m_nKind;
    // No stored command has another kind; one from a damaged file does nothing.
    if (kind < 0 || kind >= CMD_KIND_NUM) return 0;
    return pfnExecCmd[kind](chara, run);
}

bool CmdActsNow(cCmdRun& run, int repeat) {
    const bool acts = run.m_nCount == 0;
    ++run.m_nCount;
    if (repeat && run.m_nCount >= recStage.m_nHitLevel6) run.m_nCount = 0;
    return acts;
}

void StartFlowAnimCues(cCharaBase& chara) {
    for (const cFlowRun& run : chara.m_vFlowRun) {
        // A halted flow stays marked as running but never steps again: its step counter would meet
        // the same cue in every step.
        if (!run.m_bRunning || run.m_bPaused || run.m_bHalted) continue;
        for (const ANIMCUE& cue : run.m_vAnimCue) {
            if (cue.nStart != run.m_nFrames) continue;
            OVERLAYANIM& overlay = chara.m_listOverlay.emplace_back();
            overlay.m_seq.m_vList.assign(1, vecAnimeTbl.At(cue.nAnime));
            overlay.m_nAnime = cue.nAnime;
            overlay.m_nOrigin = OVERLAY_CUE;
            overlay.m_nValueA = cue.nFrames;
            overlay.m_nValueB = cue.nBaseTime;
            overlay.m_nSerial = run.m_nSerial;
            overlay.m_bPaused = 0;
            overlay.m_seq.Play(0, 1);
            overlay.m_seq.m_nTick += cue.nSkip;
            // The frame the animation has reached as its command starts (the first that cannot be
            // interrupted) stays for the command's time base.
            if (cue.nBaseTime >= 2 && cue.bExtend) {
                cVector<ANIMFRAME>& frames = overlay.m_seq.m_vList[0];
                const auto locked = std::find_if(frames.begin(), frames.end(), [](const ANIMFRAME& f) { return f.nLock != 0; });
                if (locked != frames.end()) locked->nTime += cue.nBaseTime - 1;
            }
        }
    }
}
