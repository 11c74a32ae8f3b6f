#include "game/objects/CharaConds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/event/CmdParams.h"
#include "data/event/CondData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "shell/cGame.h"

namespace {

// The small statuses of the condition kind 5, by selector: bytes of the character's palette copy.
constexpr int8_t cCharaPalette::*tblSmallStatus[] = {
    nullptr,
    &cCharaPalette::m_bTransparent,
    &cCharaPalette::m_bFixDir,
    &cCharaPalette::m_nFly,
    &cCharaPalette::m_nInvincible,
    &cCharaPalette::m_nScale,
    &cCharaPalette::m_bScrollSync,
};
constexpr int SMALL_STATUS_INVISIBLE = 1;
constexpr int SMALL_STATUS_COUNT = 7;

// The states of the condition kind 6.
enum { STATE_FACING_LEFT = 0, STATE_FACING_RIGHT = 1, STATE_ON_GROUND = 2, STATE_ON_SCREEN = 3, STATE_EXISTS = 4 };
// The distance condition's operators.
enum { AREA_WITHIN = 0, AREA_OUTSIDE = 1 };

bool IsTargetSubject(int subject) { return subject >= SUBJECT_TARGET1 && subject <= SUBJECT_TARGET4; }

// Replays recorded up to this version measured the other character of a distance condition where it
// was last drawn, and play back so.
constexpr uint32_t DIST_RECT_KEPT_REPLAY_VERSION = 781;

// Whether the distance condition leaves the other character's screen rectangle as it was last computed.
bool KeepsOtherRect() {
    if (NoDistRectUpdate()) return true;
    return IsReplayPlayback() && recReplayInput.m_dwFileVersion <= DIST_RECT_KEPT_REPLAY_VERSION;
}

// The state of kind 6 on a character that exists.
bool CharaState(const cCharaBase& c, int selector) {
    switch (selector) {
    case STATE_FACING_LEFT: return c.m_nFacing == 0;
    case STATE_FACING_RIGHT: return c.m_nFacing == 1;
    case STATE_ON_GROUND: return c.m_palDef.m_nFly == 0 && (c.m_bRiding || (!c.m_bJumping && !c.m_bFalling));
    // A computer-moved character answers with the activity update's flag, a player's with where it is now.
    case STATE_ON_SCREEN: return c.m_bComputer ? c.m_bOnScreen != 0 : c.IsOnScreen();
    default: return false;
    }
}

// The other character's extent on the axis of the shape, shrunk by its graphic's inset. In the vertical
// shapes a hit box that reaches the bottom of the graphic keeps the graphic's bottom.
AREAINTERVAL OtherInterval(const cCharaBase& other, int shape) {
    if (shape <= AREA_BACKWARD) {
        return {other.m_rcScreen[0] + other.m_nDrawOffX, other.m_rcScreen[2] - other.m_nDrawOffX};
    }
    const int inset = other.m_nDrawOffY;
    AREAINTERVAL interval{other.m_rcScreen[1] + inset, other.m_rcScreen[3] - inset};
    const int hitHeight = TruncInt(other.m_dBottom - other.m_dY) + 1;
    if (!PlainDistRect() && hitHeight + inset >= other.m_nDrawH) interval.nHigh = other.m_rcScreen[3];
    return interval;
}

bool WithinCircle(const cCharaBase& a, const cCharaBase& b, int d) {
    const double dx = (a.m_dX + (a.m_nWidth >> 1)) - (b.m_dX + (b.m_nWidth >> 1));
    const double dy = (a.m_dY + (a.m_nHeight >> 1)) - (b.m_dY + (b.m_nHeight >> 1));
    return d >= std::sqrt(dx * dx + dy * dy);
}

}  // namespace

cCharaBase* SubjectOf(cCharaBase& self, int subject) {
    if (IsTargetSubject(subject)) return self.m_vTarget.At(subject - SUBJECT_TARGET1);
    return &self;
}

int DistanceOf(const cCondData& cond) {
    const int64_t d = int64_t{cond.m_nValueIndex} + int64_t{16} * cond.m_nValue;
    return static_cast<int>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

AREAINTERVAL AreaInterval(int pos, int size, int back, int forward, int ownExtent) {
    const int half = size >> 1;
    const int centre = pos + half;
    AREAINTERVAL area{centre, centre};
    if (back) area.nLow = pos - back;
    if (forward) area.nHigh = centre + half + forward;
    if (ownExtent && !back && !forward) area = {pos, centre + half};
    return area;
}

bool AreaOverlap(const AREAINTERVAL& own, const AREAINTERVAL& other) {
    return own.nLow <= other.nHigh && other.nLow <= own.nHigh;
}

AREAINTERVAL DistanceArea(const cCharaBase& chara, int shape, int d) {
    const bool horizontal = shape <= AREA_BACKWARD;
    const int pos = horizontal ? chara.m_rcScreen[0] : chara.m_rcScreen[1];
    const int size = horizontal ? chara.m_nDrawW : chara.m_nDrawH;
    // Forward follows the facing: right, and in the vertical shapes down, for a character facing right.
    const bool right = chara.m_nFacing == 1;
    switch (shape) {
    case AREA_HORIZONTAL:
    case AREA_VERTICAL:
        return AreaInterval(pos, size, d, d, 1);
    case AREA_FORWARD:
    case AREA_FORWARD_VERTICAL:
        return AreaInterval(pos, size, right ? 0 : d, right ? d : 0, 0);
    default:
        return AreaInterval(pos, size, right ? d : 0, right ? 0 : d, 0);
    }
}

bool cCharaBase::TestStatusCond2(const cCondData& cond) {
    const int selector = cond.m_nStatus;
    if (cond.m_nSubject == SUBJECT_SYSTEM) {
        const cStageData& stage = recStage;
        if (selector == SYSTEM_SCROLL_X) return CompareCond(cond.m_nOperator, stage.m_nScrollModeX, cond.m_nIndex);
        if (selector == SYSTEM_SCROLL_Y) return CompareCond(cond.m_nOperator, stage.m_nScrollModeY, cond.m_nIndex);
        return false;
    }
    const cCharaBase* chara = SubjectOf(*this, cond.m_nSubject);
    if (!chara || selector < SMALL_STATUS_INVISIBLE || selector >= SMALL_STATUS_COUNT) return false;
    const int8_t byte = chara->m_palDef.*tblSmallStatus[selector];
    // The invisibility byte is compared unsigned, the others signed.
    const int value = selector == SMALL_STATUS_INVISIBLE ? static_cast<uint8_t>(byte) : byte;
    return CompareCond(cond.m_nOperator, value, cond.m_nIndex);
}

bool cCharaBase::TestStatusCond3(const cCondData& cond) {
    const int selector = cond.m_nStatus;
    const cCharaBase* chara = SubjectOf(*this, cond.m_nSubject);
    // A selector past the table names a state no character is in: the operator still decides.
    bool state = false;
    if (selector == STATE_EXISTS) {
        // The character itself always exists; a target when it is set and not defeated.
        state = !IsTargetSubject(cond.m_nSubject) || (chara && !chara->m_bDefeated);
    } else if (selector >= STATE_FACING_LEFT && selector < STATE_EXISTS) {
        if (!chara) return false;
        state = CharaState(*chara, selector);
    }
    return cond.m_nOperator == AREA_OUTSIDE ? !state : state;
}

bool cCharaBase::TestDistanceCond(const cCondData& cond) {
    cCharaBase* other = nullptr;
    if (cond.m_nSubject == 0) {
        other = vecHero.empty() ? nullptr : &vecHero[0];
    } else if (IsTargetSubject(cond.m_nSubject)) {
        other = m_vTarget.At(cond.m_nSubject - SUBJECT_TARGET1);
    }
    // Another subject names nobody to measure against.
    if (!other) return false;
    CalcScreenRectOf(*this);
    if (!KeepsOtherRect()) CalcScreenRectOf(*other);
    const int d = DistanceOf(cond);
    const int shape = cond.m_nShape;
    bool holds = false;
    if (shape == AREA_CIRCLE) {
        holds = WithinCircle(*this, *other, d);
    } else if (shape >= AREA_HORIZONTAL && shape < AREA_CIRCLE) {
        holds = AreaOverlap(DistanceArea(*this, shape, d), OtherInterval(*other, shape));
    }
    switch (cond.m_nOperator) {
    case AREA_WITHIN: return holds;
    case AREA_OUTSIDE: return !holds;
    default: return false;
    }
}
