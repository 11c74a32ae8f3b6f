/*
 * Changes a status of a character, a system value or a variable by a value that is read first; if
 * that read fails, nothing changes. ExecStatusOp copies the command's parameters into a value
 * source and an OPERATION, then picks the target. HP, SP, their maxima and the positions take
 * paths of their own, because changing them also involves a gauge, a maximum or a warp. The other
 * statuses are written in place through a STATUSREF at their stored width.
 */
#include "game/events/StatusOp.h"

#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdMove.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/Expression.h"
#include "game/events/ParamBinding.h"
#include "game/events/StageCmds.h"
#include "game/events/StatusValues.h"
#include "game/objects/cHero.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"

namespace {

// The command's parameters.
enum {
    // P_INDEX serves two targets: it is the variable number for a variable and the index of status
    // 0 for a character.
    P_TARGET_KIND = 0,
    P_SCOPE = 1,
    P_INDEX = 2,
    P_OBJ = 3,
    P_STATUS = 4,
    P_OP = 5,
    P_SRC_KIND = 6,
    P_CONST = 7,
    P_RAND_A = 8,
    P_RAND_B = 9,
    P_SRC_SCOPE = 10,
    P_SRC_INDEX = 11,
    P_SRC_OBJ = 12,
    P_SRC_STATUS = 13,
    P_PERCENT = 14,
    P_HP_BASE = 15,
    P_GAUGE = 16,
    P_SPARE_INVULNERABLE = 17,
    P_COORD = 18,
    P_SRC_COORD = 19,
    P_YMODE = 20,
    P_SRC_YMODE = 21,
};
enum { TARGET_STATUS = 0, TARGET_VARIABLE = 1 };
// What the operand of "hp" and "sp" is: the value, or that percentage of the maximum or the current.
enum { HP_BASE_NONE = 0, HP_BASE_MAX = 1, HP_BASE_CURRENT = 2 };
// The warp to a point of the movement settings, and its units.

// The range of each status the operation changes, by status number.
constexpr VALUERANGE tblStatusOpRange[STATUS_NUM] = {
    {-VALUE_LIMIT, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT},
    {0, 99}, {-POSITION_LIMIT, POSITION_LIMIT}, {-POSITION_LIMIT, POSITION_LIMIT}, {0, 7}, {0, 119},
    {0, 40}, {-VALUE_LIMIT, VALUE_LIMIT}, {-20, 20}, {0, VALUE_LIMIT}, {0, 20}, {0, 200}, {-VALUE_LIMIT, VALUE_LIMIT},
};
// Indexed by system value number, so the number must have been accepted by GetSysValueRef first.
constexpr VALUERANGE tblSysOpRange[SYSVAL_NUM] = {{0, 999}, {-480, 480}, {-480, 480}, {0, VALUE_LIMIT}, {0, 99}};

// What the operation works with, read from the command once.
struct OPERATION {
    int nOp;
    int nValue;
    // Ignored for HP and SP, which choose their percentage by P_HP_BASE.
    bool bPercent;
};

// A percentage is taken of the target's value before the change: with a stored 200 and an nValue
// of 50 the operand is PercentOf(200, 50), not 50.
int Operand(const OPERATION& o, int current) { return o.bPercent ? PercentOf(current, o.nValue) : o.nValue; }

// Picks the operation that matches the stored width, so that a one-byte field is not written as
// four bytes over its neighbours. ref.pValue must not be null.
void ApplyToRef(const STATUSREF& ref, int operand, int op, const VALUERANGE& range) {
    switch (ref.nWidth) {
    case WIDTH_8:
        ApplyValueOp8(static_cast<int8_t*>(ref.pValue), static_cast<int8_t>(operand), op, range.nMin, range.nMax);
        break;
    case WIDTH_16:
        ApplyValueOp16(static_cast<int16_t*>(ref.pValue), static_cast<int16_t>(operand), op, range.nMin, range.nMax);
        break;
    default:
        ApplyValueOp(static_cast<int32_t*>(ref.pValue), operand, op, range.nMin, range.nMax);
        break;
    }
}

// A character other than the one running the command that has lost its HP is defeated before the
// next movement.
void WatchDeath(const cCharaBase& obj, const cCharaBase* self) {
    if (&obj != self && obj.m_nHP < 1) lpPlayWorld->m_bDeathWatch = 1;
}

void OperateSysValue(int sys, const OPERATION& o) {
    int32_t* value = GetSysValueRef(sys);
    // Rejects numbers outside the system values, which also keeps the table index below in range.
    if (!value) return;
    // Unlimited lives are a special value in the same field. Arithmetic on it would turn them into
    // an ordinary count, so they are left alone whatever the operation.
    if (sys == SYSVAL_LIFE && *value == UNLIMITED_LIVES) return;
    ApplyValueOp(value, Operand(o, *value), o.nOp, tblSysOpRange[sys].nMin, tblSysOpRange[sys].nMax);
    if (sys == SYSVAL_SCRLX) lpPlayWorld->m_scrX.SetAutoScroll(recStage.m_nScrollModeX, recStage.m_nAutoScrollX);
    if (sys == SYSVAL_SCRLY) lpPlayWorld->m_scrY.SetAutoScroll(recStage.m_nScrollModeY, recStage.m_nAutoScrollY);
}

// "hp" and "sp": the change goes through the character's own HP and SP changes, which keep the value
// within its maximum and animate the gauge.
void OperateHpSp(cCharaBase& obj, const cCharaBase* self, int status, const OPERATION& o, const cCmdData& cmd) {
    const bool hp = status == STATUS_HP;
    const int current = hp ? obj.m_nHP : obj.m_nSP;
    const int maximum = hp ? obj.m_palDef.m_nMaxHp : obj.m_palDef.m_nMaxSp;
    // An unknown P_HP_BASE leaves the change at 0, but the HP or SP change and the defeat check
    // below still run.
    int change = 0;
    const int base = cmd.Param(P_HP_BASE);
    if (base >= HP_BASE_NONE && base <= HP_BASE_CURRENT) {
        const int operand = base == HP_BASE_NONE ? o.nValue : PercentOf(o.nValue, base == HP_BASE_MAX ? maximum : current);
        // The operation runs on a copy and the character gets only the difference: from 80 to a
        // result of 50 the change is -30.
        int value = current;
        ApplyValueOp(&value, operand, o.nOp, 0, VALUE_LIMIT);
        change = WrapSub(value, current);
    }
    const int animate = cmd.Param(P_GAUGE);
    if (hp) {
        obj.ChangeHP(change, 1, animate);
        WatchDeath(obj, self);
    } else {
        obj.ChangeSP(change, animate);
    }
}

// The maximum is written first and the current value then pulled down to it: HP 80 becomes 60 when
// the maximum drops to 60, while a raised maximum leaves HP as it is. A maximum of 0 takes HP to
// 0, hence the defeat check.
void OperateMaximum(cCharaBase& obj, const cCharaBase* self, int status, const OPERATION& o) {
    const bool hp = status == STATUS_MHP;
    int32_t& maximum = hp ? obj.m_palDef.m_nMaxHp : obj.m_palDef.m_nMaxSp;
    int32_t& value = hp ? obj.m_nHP : obj.m_nSP;
    ApplyValueOp(&maximum, Operand(o, maximum), o.nOp, 0, VALUE_LIMIT);
    if (value > maximum) value = maximum;
    if (hp) WatchDeath(obj, self);
}

// The current position is the centre on the view.
void OperatePosition(cCharaBase& obj, int status, const OPERATION& o, const cCmdData& cmd) {
    int current = 0;
    if (status == STATUS_X) {
        // A view coordinate does not depend on self, so none is passed.
        GetStatusX(current, &obj, COORD_SCR, nullptr);
    } else {
        GetStatusY(current, &obj, COORD_SCR, YREF_CENTRE, nullptr);
    }
    int value = current;
    ApplyValueOp(&value, Operand(o, current), o.nOp, -POSITION_LIMIT, POSITION_LIMIT);
    if (status == STATUS_X) {
        SetStatusX(value, &obj, cmd.Param(P_COORD));
    } else {
        SetStatusY(value, &obj, cmd.Param(P_COORD), cmd.Param(P_YMODE));
    }
}

void OperateObjStatus(cCharaBase& obj, cCharaBase* self, const OPERATION& o, const cCmdData& cmd) {
    const int status = cmd.Param(P_STATUS);
    switch (status) {
    case STATUS_HP:
    case STATUS_SP:
        OperateHpSp(obj, self, status, o, cmd);
        return;
    case STATUS_MHP:
    case STATUS_MSP:
        OperateMaximum(obj, self, status, o);
        return;
    case STATUS_X:
    case STATUS_Y:
        OperatePosition(obj, status, o, cmd);
        return;
    case STATUS_SIGHT:
        // Only a player-operated character has a sight.
        if (obj.m_bComputer) return;
        break;
    default:
        break;
    }
    const STATUSREF ref = GetStatusRef(obj, status, cmd.Param(P_INDEX));
    // A status number outside the table has no storage and ends here, so the range lookup below
    // sees valid numbers only.
    if (!ref.pValue) return;
    // The percentage is worked out as an int and only then cut to the field's width: an operand of
    // 300 for a one-byte status becomes 44.
    const int operand = CutToWidth(Operand(o, ReadWidth(ref.pValue, ref.nWidth)), ref.nWidth);
    ApplyToRef(ref, operand, o.nOp, tblStatusOpRange[status]);
    // The sight radius is derived from the stored value, so this has to follow the write.
    if (status == STATUS_SIGHT) SightChanged(obj);
    if (status == STATUS_STOP) obj.UpdateFriction();
}

// The movement settings of a warp to the point `value` along one axis, as a status write hands it.
void SetStatusWarp(cCmdData& cmd, int value, int kind, int mode, bool horizontal) {
    NewEdMove(cmd.m_spMove);
    cEdMove& move = *cmd.m_spMove;
    move.m_nSpec = WARP_TO_POINT;
    move.m_bUseX = horizontal ? 1 : 0;
    move.m_bUseY = horizontal ? 0 : 1;
    move.m_bMirrorX = move.m_bMirrorY = 0;
    move.m_nCoord = static_cast<int8_t>(kind);
    int16_t& blocks = horizontal ? move.m_nTargetX : move.m_nTargetY;
    int16_t& pixels = horizontal ? move.m_nTargetDotX : move.m_nTargetDotY;
    if (!StatusWarpByCell()) {
        // With the pixel unit the warp adds the block field and the pixel offset: the target is the value.
        move.m_nUnit = UNIT_PIXELS;
        blocks = static_cast<int16_t>(value);
        pixels = 0;
        if (!horizontal) move.m_nAnchor = static_cast<int8_t>(mode);
        return;
    }
    // Placed by cells, the point is the cell's corner: half a block back to the value's centre.
    blocks = 0;
    // A value of 100 in the stage or on the view gives 84. A relative value is a distance, so it
    // stays 100.
    pixels = static_cast<int16_t>(kind == COORD_ABS || kind == COORD_SCR ? value - 16 : value);
    if (horizontal) move.m_nUnit = UNIT_PIXELS;
}

void SetStatusPos(int value, cCharaBase* obj, int kind, int mode, bool horizontal) {
    if (!obj) return;
    // Must come before the value is narrowed to 16 bits, where 70000 would wrap to 4464.
    ClampToRange(value, -POSITION_LIMIT, POSITION_LIMIT);
    cCmdData cmd;
    SetStatusWarp(cmd, value, kind, mode, horizontal);
    Warp(obj, &cmd, 1);
}

}  // namespace

// The value is read before the target is looked up, so a random source draws its number even when
// the target is missing. self may be null when neither the source nor the target names a
// character.
void ExecStatusOp(cCharaBase* self, const cCmdData& cmd) {
    VALUESOURCE src;
    src.nKind = cmd.Param(P_SRC_KIND);
    src.nConst = cmd.Param(P_CONST);
    src.nRandA = cmd.Param(P_RAND_A);
    src.nRandB = cmd.Param(P_RAND_B);
    src.nScope = cmd.Param(P_SRC_SCOPE);
    src.nIndex = cmd.Param(P_SRC_INDEX);
    src.nObj = cmd.Param(P_SRC_OBJ);
    src.nStatus = cmd.Param(P_SRC_STATUS);
    src.nCoord = cmd.Param(P_SRC_COORD);
    src.nYMode = cmd.Param(P_SRC_YMODE);
    OPERATION o;
    if (!ReadValueSource(o.nValue, src, self)) return;
    o.nOp = cmd.Param(P_OP);
    // Only the low byte counts, so 256 reads as no percentage.
    o.bPercent = (cmd.Param(P_PERCENT) & 0xFF) != 0;

    switch (cmd.Param(P_TARGET_KIND)) {
    case TARGET_VARIABLE: {
        const int scope = cmd.Param(P_SCOPE);
        // A character's own variables are not a target here, so SCOPE_CHARA changes nothing.
        if (scope != SCOPE_COMMON && scope != SCOPE_STAGE) return;
        int32_t& var = scope == SCOPE_STAGE ? lpPlayWorld->m_vStageVar.At(cmd.Param(P_INDEX))
                                            : recPlayState.m_vCommonVar.At(cmd.Param(P_INDEX));
        ApplyValueOp(&var, Operand(o, var), o.nOp, -VALUE_LIMIT, VALUE_LIMIT);
        return;
    }
    case TARGET_STATUS: {
        const int objNo = cmd.Param(P_OBJ);
        // Has to be caught before SelectorObject, which returns null for the system.
        if (objNo == OBJ_SYSTEM) {
            OperateSysValue(cmd.Param(P_STATUS), o);
            return;
        }
        cCharaBase* obj = SelectorObject(objNo, self);
        if (!obj) return;
        // Applies to every status of the character, positions included, and not just to HP.
        if (cmd.Param(P_SPARE_INVULNERABLE) && obj->m_palDef.m_nInvincible) return;
        OperateObjStatus(*obj, self, o, cmd);
        return;
    }
    default:
        return;
    }
}

// Returns 0 whether or not the operation found its source and target. cmd must not be null.
int CmdStatusOp(cCharaBase* chara, cCmdData* cmd) {
    ExecStatusOp(chara, *cmd);
    return 0;
}

// The mode is a plain 0 because the X axis does not use one.
void SetStatusX(int x, cCharaBase* obj, int kind) { SetStatusPos(x, obj, kind, 0, true); }

void SetStatusY(int y, cCharaBase* obj, int kind, int mode) { SetStatusPos(y, obj, kind, mode, false); }

void SightChanged(cCharaBase& obj) {
    if (obj.m_bComputer) return;
    // The radius comes first so that the mask is made at the new one.
    obj.UpdateSightRadius();
    lpPlayWorld->RebuildSightMask();
}
