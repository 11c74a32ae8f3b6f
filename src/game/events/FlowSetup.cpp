#include "game/events/FlowSetup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/database/cDatabase.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/event/FlowData.h"
#include "data/stage/cStageData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cCharaBase.h"
#include "support/Log.h"
#include "support/MathConst.h"

namespace {

using CmdList = std::vector<const cCmdData*>;

bool IsLoop(const cCmdData* cmd) { return cmd->FlowKind() == CMD_LOOP; }

// One unrolling, on pointers to the commands: the commands are copied once, when the list is done.
// 1 when a loop command was unrolled; capped is set when its block could not be repeated in full.
int ExpandFirstLoop(CmdList& list, bool& capped) {
    const auto loop = std::find_if(list.begin(), list.end(), IsLoop);
    if (loop == list.end()) return 0;
    const size_t at = static_cast<size_t>(loop - list.begin());
    const int64_t times = (*loop)->Param(LOOP_TIMES);
    const int64_t covered = (*loop)->Param(LOOP_COUNT);
    const size_t length = covered > 0 ? std::min<size_t>(static_cast<size_t>(covered), list.size() - at - 1) : 0;
    size_t copies = length > 0 && times > 1 ? static_cast<size_t>(times - 1) : 0;
    const size_t kept = list.size() - 1;
    const size_t room = kept >= MAX_UNROLLED_CMDS ? 0 : (MAX_UNROLLED_CMDS - kept) / std::max<size_t>(length, 1);
    if (copies > room) {
        copies = room;
        capped = true;
    }
    CmdList unrolled;
    unrolled.reserve(kept + copies * length);
    unrolled.insert(unrolled.end(), list.begin(), loop);
    for (size_t c = 0; c < copies; ++c) unrolled.insert(unrolled.end(), loop + 1, loop + 1 + length);
    unrolled.insert(unrolled.end(), loop + 1, list.end());
    list.swap(unrolled);
    return 1;
}

// Kind preparations: the values of movement and jump commands that follow from the character and
// the stage's sub-steps. g and b are the stage's hit level as a double and as an int.
using PREPAREFN = void (*)(cCmdRun& run, cCharaBase& chara);

enum { TIMING_TIME = 0, TIMING_SPEED = 1 };
enum { ROTATE_CLOCKWISE = 0, ROTATE_ANTICLOCKWISE = 1 };
constexpr int CIRCLE_MAX_RADIUS = 20;  // half blocks
constexpr int8_t FACING_RIGHT = 1;

void PrepareMove(cCmdRun& run, cCharaBase& chara) {
    const cEdMove* move = run.m_pCmd->m_spMove.get();
    if (move && move->m_nTiming != 0) run.FitMoveToDistance(*run.m_pCmd, chara.m_nGroupIndex);
}

void PrepareHomingMove(cCmdRun& run, cCharaBase& chara) {
    if (const cEdMove* move = run.m_pCmd->m_spMove.get()) {
        run.m_nParam = WrapMul(move->m_nHomingAdd * chara.m_nGroupIndex + move->m_nHoming, recStage.m_nHitLevel);
    }
    PrepareMove(run, chara);
}

// The circle of a circular movement in its movement settings: the radius and its step in half blocks
// where a distance is kept, the start angle and its step where an angle is kept, the end angle and
// its step in the two target fields, and the two mirror switches.
struct CIRCLEMOVE {
    int radius, radiusAdd, start, startAdd, end, endAdd, mirror1, mirror2;
};

CIRCLEMOVE CircleOf(const cEdMove& m) {
    return {m.m_nDist, m.m_nDistAdd, m.m_nAngle, m.m_nAngleAdd, m.m_nTargetX, m.m_nTargetY, m.m_bMirrorX, m.m_bMirrorY};
}

void PrepareCircleMove(cCmdRun& run, cCharaBase& chara) {
    const cEdMove* move = run.m_pCmd->m_spMove.get();
    if (!move) return;
    const CIRCLEMOVE c = CircleOf(*move);
    const int b = recStage.m_nHitLevel;
    const double g = recStage.m_dHitLevel;
    const int group = chara.m_nGroupIndex;
    // A character created facing right turns the circle over: the first switch mirrors it left to
    // right (the other way round, from the opposite side), the second turns its sense once more.
    int offset = 0;
    if (chara.m_palDef.m_nDir == FACING_RIGHT) {
        if (c.mirror1) {
            run.m_nDir ^= 1;
            offset = 180;
        }
        if (c.mirror2) run.m_nDir ^= 1;
    }
    const int radius = std::clamp(c.radiusAdd * group + c.radius, 0, CIRCLE_MAX_RADIUS);
    run.m_nParam = 16 * radius * b;
    run.m_nParam2 = WrapMul(offset + c.startAdd * group + c.start, b);
    run.m_nParam3 = WrapMul(offset + c.endAdd * group + c.end, b);
    const int32_t span = c.end > c.start ? WrapSub(run.m_nParam3, run.m_nParam2) : WrapSub(run.m_nParam2, run.m_nParam3);
    switch (move->m_nTiming) {
    case TIMING_TIME:
        // Without a time there is no speed to derive; the speed stays as set up.
        if (run.m_nTime != 0) run.m_dSpeed = span / static_cast<double>(run.m_nTime) / g;
        break;
    case TIMING_SPEED:
        // Without a speed the circle is never run through; the time stays as set up.
        if (run.m_dSpeed != 0) run.m_nTime = WrapAbs(TruncInt(span / run.m_dSpeed / g));
        break;
    default:
        break;
    }
}

// A jump takes its speed and its time from its height in half blocks: it lasts as long as it rises,
// and that rise time becomes the command's own time base.
void PrepareJump(cCmdRun& run, cCharaBase& chara) {
    cCmdData& cmd = *run.m_pCmd;
    const int height = static_cast<int8_t>(cmd.Param(JUMP_HBL));
    run.m_dSpeed = chara.JumpSpeedForHbl(height);
    cmd.m_nTime = static_cast<int16_t>(chara.TenthsToApex(height));
    run.m_nTime = WrapMul(WrapMul(cmd.m_nTime, recStage.m_nHitLevel), 6);
}

constexpr PREPAREFN kPrepare[CMD_KIND_NUM] = {
    nullptr, nullptr, PrepareMove, PrepareMove, PrepareCircleMove, PrepareMove, PrepareHomingMove, PrepareMove,
    nullptr, nullptr, PrepareJump,
};

// The time of a command in sub-steps, its speed per sub-step and direction from its movement settings,
// then what its kind prepares.
void PrepareCmdRun(cCmdRun& run, cCmdData& cmd, cCharaBase& chara) {
    const int group = chara.m_nGroupIndex;
    const double g = recStage.m_dHitLevel;
    run.m_pCmd = &cmd;
    run.m_nTime = WrapMul(WrapMul(cmd.m_nTimeAdd * group + cmd.m_nTime, recStage.m_nHitLevel), 6);
    if (const cEdMove* move = cmd.m_spMove.get()) {
        run.m_dSpeed = (move->m_nSpeedAdd * group + move->m_nSpeed) * 0.1 / g;
        if (move->m_bInertia) run.m_dMaxSpeed = move->m_nAccel * 0.1 / g;
        run.m_nDir = move->m_nDir;
    }
    if (cmd.m_bItemCmd == 0 && cmd.m_nKind >= 0 && cmd.m_nKind < CMD_KIND_NUM && kPrepare[cmd.m_nKind]) {
        kPrepare[cmd.m_nKind](run, chara);
    }
}

// The frames an animation plays before it may be interrupted: up to its first frame with the end flag.
int32_t AnimeFrames(int anime) {
    const cAnimeData& data = recDatabase.m_vAnime.At(anime);
    const size_t end = std::min(data.FirstStopFrame(), data.m_vFrame.size());
    int32_t tenths = 0;
    for (size_t f = 0; f < end; ++f) tenths = WrapAdd(tenths, data.m_vFrame[f].m_nTime);
    return WrapMul(tenths, 6);
}

// A command shows its animation ahead of it when it has one and its movement, if any, asks for the
// command's own animation.
bool HasCue(const cCmdData& cmd) {
    enum { ANIME_OF_COMMAND = 2 };
    return cmd.m_nAnime != 0 && (!cmd.m_spMove || cmd.m_spMove->m_nAnimeMode == ANIME_OF_COMMAND);
}

// The cues of a flow run straight through: each animation starts as many steps before its command as
// it lasts, or with the flow, skipping what would have lain before the flow's start.
void BuildAnimCues(cFlowRun& run) {
    const int b = recStage.m_nHitLevel;
    run.m_vAnimCue.clear();
    int32_t startStep = 0;
    for (size_t k = 0; k < run.m_vCmdRun.size(); ++k) {
        const cCmdData& cmd = *run.m_vCmdRun[k].m_pCmd;
        if (HasCue(cmd)) {
            const int32_t frames = AnimeFrames(cmd.m_nAnime);
            const int32_t steps = WrapMul(b, frames);
            int32_t rest = steps;
            bool due = false;
            for (size_t j = k; j-- > 0;) {
                if (run.m_vCmdRun[j].m_pCmd->m_bSameFrame == 1) continue;
                rest = WrapSub(rest, run.m_vCmdRun[j].m_nTime);
                if (rest <= 0) {
                    due = true;
                    break;
                }
            }
            ANIMCUE cue;
            cue.nAnime = cmd.m_nAnime;
            cue.nBaseTime = static_cast<int16_t>(cmd.m_nTime * 6);
            cue.bExtend = cmd.m_nKind != CMD_JUMP && cmd.m_nKind != CMD_SWORD;
            if (due) {
                cue.nStart = cue.nStart2 = WrapSub(startStep, steps);
                cue.nFrames = static_cast<int16_t>(frames);
            } else {
                const int32_t skip = std::min(rest / b, frames);
                cue.nSkip = static_cast<int16_t>(skip);
                cue.nFrames = static_cast<int16_t>(frames - skip);
            }
            run.m_vAnimCue.push_back(cue);
        }
        if (cmd.m_bSameFrame != 1) startStep = WrapAdd(startStep, run.m_vCmdRun[k].m_nTime);
    }
}

void LinkKeyConds(cFlowRun& run, const cFlowData& flow) {
    run.m_vKeyCond.clear();
    for (const cKeyCondData& cond : flow.m_vKeyCond) run.m_vKeyCond.push_back(&cond);
}

}  // namespace

void ExpandLoops(cVector<cCmdData>& cmds) {
    if (std::none_of(cmds.begin(), cmds.end(), [](const cCmdData& c) { return IsLoop(&c); })) return;
    CmdList list;
    list.reserve(cmds.size());
    for (const cCmdData& cmd : cmds) list.push_back(&cmd);
    bool capped = false;
    for (int passes = 0; ExpandFirstLoop(list, capped);) {
        if (++passes < MAX_UNROLLED_CMDS) continue;
        // Loops that keep making loops: those left go, their blocks stay once.
        list.erase(std::remove_if(list.begin(), list.end(), IsLoop), list.end());
        capped = true;
        break;
    }
    cVector<cCmdData> unrolled;
    unrolled.reserve(list.size());
    for (const cCmdData* cmd : list) unrolled.push_back(*cmd);
    cmds.swap(unrolled);
    if (capped) WriteReportF("loop commands unrolled to more than %d commands: the list was cut", MAX_UNROLLED_CMDS);
}

int cCharaBase::SetupFlows(const cVector<cFlowData>& flows, int add, int position) {
    cVector<cFlowData>& own = m_palDef.m_vFlow;
    int first = 0;
    int count = static_cast<int>(flows.size());
    if (add) {
        // The list may be the character's own.
        const cVector<cFlowData> copies(flows);
        // A negative position adds at the end as -1 does, instead of before the list.
        if (position >= 0 && position < static_cast<int>(own.size())) {
            own.insert(own.begin() + position, copies.begin(), copies.end());
            m_vFlowRun.insert(m_vFlowRun.begin() + position, copies.size(), cFlowRun());
            first = position;
        } else {
            first = static_cast<int>(own.size());
            own.insert(own.end(), copies.begin(), copies.end());
            m_vFlowRun.resize(own.size());
        }
    } else {
        if (&flows != &own) own = flows;
        count = static_cast<int>(own.size());
        m_vFlowRun.clear();
        m_vFlowRun.resize(own.size());
    }
    for (int j = 0; j < count; ++j) {
        cFlowData& flow = own[first + j];
        cFlowRun& run = m_vFlowRun[first + j];
        ExpandLoops(flow.m_vCmd);
        run.m_nIndex = first + j;
        run.m_pFlow = &flow;
        run.m_nTrigger = flow.m_nTrigger;
        run.m_nSerial = m_nFlowSerial;
        m_nFlowSerial = WrapAdd(m_nFlowSerial, 1);
        LinkKeyConds(run, flow);
        run.m_vCmdRun.assign(flow.m_vCmd.size(), cCmdRun());
        for (size_t k = 0; k < flow.m_vCmd.size(); ++k) PrepareCmdRun(run.m_vCmdRun[k], flow.m_vCmd[k], *this);
        // A key sequence already complete when the flow is added does not start it.
        if (add) run.m_bKeyLatch = flow.m_bKeyRepeat == 0 ? 1 : 0;
    }
    if (add) RelinkFlows();
    for (int j = 0; j < count; ++j) BuildAnimCues(m_vFlowRun[first + j]);
    return count;
}

void cCharaBase::RelinkFlows() {
    for (int i = 0; i < static_cast<int>(m_vFlowRun.size()); ++i) {
        cFlowRun& run = m_vFlowRun[i];
        cFlowData& flow = m_palDef.m_vFlow.At(i);
        run.m_nIndex = i;
        run.m_pFlow = &flow;
        run.m_nTrigger = flow.m_nTrigger;
        LinkKeyConds(run, flow);
        for (int k = 0; k < static_cast<int>(run.m_vCmdRun.size()); ++k) run.m_vCmdRun[k].m_pCmd = &flow.m_vCmd.At(k);
    }
}

void cCharaBase::CopyFlowRuns(const cFlowRunList& runs) {
    if (&runs != &m_vFlowRun) m_vFlowRun = runs;
    RelinkFlows();
}

void cCharaBase::RemoveFlow(int index) {
    cFlowRun& run = m_vFlowRun.At(index);
    StopFlow(run, this);
    RemoveFlowOverlays(run.m_nSerial);
    const int at = run.m_nIndex;
    if (at >= 0 && at < static_cast<int>(m_vFlowRun.size()) && at < static_cast<int>(m_palDef.m_vFlow.size())) {
        m_palDef.m_vFlow.erase(m_palDef.m_vFlow.begin() + at);
        m_vFlowRun.erase(m_vFlowRun.begin() + at);
    }
    RelinkFlows();
}

int cCharaBase::RemoveFlowsByGroup(int id) {
    if (id == 0) {
        for (cFlowRun& run : m_vFlowRun) StopFlow(run, this);
        m_vFlowRun.clear();
        m_palDef.m_vFlow.clear();
        m_listOverlay.clear();
        return 0;
    }
    int first = -1;
    for (int i = 0; i < static_cast<int>(m_vFlowRun.size());) {
        if (m_vFlowRun[i].m_pFlow->m_nId != id) {
            ++i;
            continue;
        }
        if (first < 0) first = i;
        RemoveFlow(i);
    }
    return first;
}
