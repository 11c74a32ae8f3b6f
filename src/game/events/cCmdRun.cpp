#include "game/events/cCmdRun.h"

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/ExecCmd.h"
#include "game/events/ParamBinding.h"
#include "game/events/cFlowRun.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"

namespace {

enum { FIT_NONE = 0, FIT_TIME_GIVEN = 1, FIT_SPEED_GIVEN = 2 };
enum { DIST_HALF_BLOCKS = 0, DIST_DOTS = 1 };

}  // namespace

void cCmdRun::Start() {
    m_nTimeLeft = m_nTime;
    m_bDone = m_nCount = m_bStarted = 0;
    m_dRotX = m_dRotY = 0;
    // The arrange command leaves the bindings it makes for the next command that starts.
    if (m_pCmd->m_bItemCmd == 0 && m_pCmd->m_nKind == CMD_ARRANGE) return;
    cFlowRun* flow = lpPlayWorld->m_pCurFlow;
    if (!flow) return;
    ApplyFlowBindings(*m_pCmd, lpPlayWorld->m_pCurChara, flow);
    flow->m_listBinding.clear();
}

int cCmdRun::Run() {
    lpPlayWorld->m_pCurCmd = this;
    ExecCmd(lpPlayWorld->m_pCurChara, this);
    if (m_nTimeLeft > 1) {
        --m_nTimeLeft;
        return 0;
    }
    m_nTimeLeft = 0;
    return 1;
}

void cCmdRun::FitMoveToDistance(const cCmdData& cmd, int groupIndex) {
    const cEdMove* move = cmd.m_spMove.get();
    if (!move) return;
    int32_t dist = move->m_nDist;
    if (move->m_nDistAdd != 0) dist = move->m_nDistAdd * groupIndex + move->m_nDist;
    if (move->m_nDistUnit != DIST_DOTS) dist = WrapMul(dist, 16);
    switch (move->m_nTiming) {
    case FIT_TIME_GIVEN:
        // A time of 0 gives no speed to derive; the command keeps the one it was set up with.
        if (m_nTime != 0) m_dSpeed = static_cast<double>(dist) / m_nTime;
        break;
    case FIT_SPEED_GIVEN:
        // A speed of 0 never covers the distance; the command keeps the time it was set up with.
        if (m_dSpeed != 0) {
            const int32_t time = TruncInt(dist / m_dSpeed);
            m_nTime = SignedMoveTime() ? time : WrapAbs(time);
        }
        break;
    default:
        break;
    }
}

const cEdMove* cCmdRun::Move() const { return m_pCmd ? m_pCmd->m_spMove.get() : nullptr; }
