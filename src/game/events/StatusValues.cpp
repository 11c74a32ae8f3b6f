/*
 * Finds, reads and compares the values that flows work with. GetStatusRef and GetSysValueRef turn
 * a number into a pointer to live storage, while positions are worked out from the screen
 * rectangle and the scroll position at each read. ReadValueSource yields a constant, a random
 * number, a status or a variable. TestStatusCond calls it first for the right side, then reads the
 * left side and compares the two, for a character's status at its stored width. Values come back
 * through an out parameter, so that a failed read can be told from a value of 0.
 */
#include "game/events/StatusValues.h"

#include <cstring>

#include "data/event/CondData.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/events/Expression.h"
#include "game/objects/cCharaBase.h"
#include "game/world/cPlayWorld.h"
#include "support/MathConst.h"
#include "support/Random.h"

namespace {

enum { LEFT_STATUS = 0, LEFT_VARIABLE = 1 };

// The width follows from the field's type, so a field whose type changes is read and compared at
// its new width without a table to adjust.
STATUSREF Ref(int8_t* p) { return {p, WIDTH_8}; }
STATUSREF Ref(int16_t* p) { return {p, WIDTH_16}; }
STATUSREF Ref(int32_t* p) { return {p, WIDTH_32}; }

using STATUSREFFN = STATUSREF (*)(cCharaBase& chara, int index);

// The one status that uses the index; the other functions of the table ignore it.
STATUSREF ValueRef(cCharaBase& chara, int index) { return Ref(&chara.m_vStatus.At(index)); }
STATUSREF HpRef(cCharaBase& chara, int) { return Ref(&chara.m_nHP); }
STATUSREF SpRef(cCharaBase& chara, int) { return Ref(&chara.m_nSP); }
// The positions are computed from the screen rectangle.
STATUSREF NoRef(cCharaBase&, int) { return {}; }
// Each use in the table makes a function for one field of the character's palette entry.
template <auto Member>
STATUSREF EntryRef(cCharaBase& chara, int) {
    return Ref(&(chara.m_palDef.*Member));
}

// By status number.
constexpr STATUSREFFN tblStatusRef[STATUS_NUM] = {
    ValueRef,
    HpRef,
    SpRef,
    EntryRef<&cCharaPalette::m_nMaxHp>,
    EntryRef<&cCharaPalette::m_nMaxSp>,
    EntryRef<&cCharaPalette::m_nCharaId>,
    NoRef,
    NoRef,
    EntryRef<&cCharaPalette::m_nZ>,
    EntryRef<&cCharaPalette::m_nMark>,
    EntryRef<&cCharaPalette::m_nSight>,
    EntryRef<&cCharaPalette::m_nPower>,
    EntryRef<&cCharaPalette::m_nImpact>,
    EntryRef<&cCharaPalette::m_nDefence>,
    EntryRef<&cCharaPalette::m_nImpactResist>,
    EntryRef<&cCharaPalette::m_nStopEase>,
    EntryRef<&cCharaPalette::m_nScore>,
};

// The range a percentage compared with a status is held in, by status number.
constexpr VALUERANGE tblStatusPercentRange[STATUS_NUM] = {
    {-VALUE_LIMIT, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT}, {0, VALUE_LIMIT},
    {0, 99}, {-POSITION_LIMIT, POSITION_LIMIT}, {-POSITION_LIMIT, POSITION_LIMIT}, {0, 7}, {0, 119},
    {0, 40}, {0, VALUE_LIMIT}, {-20, 20}, {0, VALUE_LIMIT}, {0, 20}, {0, 200}, {0, VALUE_LIMIT},
};
// The same for the system values.
constexpr VALUERANGE tblSysPercentRange[SYSVAL_NUM] = {{0, 999}, {-480, 480}, {-480, 480}, {0, VALUE_LIMIT}, {0, 99}};

// Left edge plus half the drawn width, rounded down: an edge at 100 and a width of 33 give 116.
int WrappedCentreX(const cCharaBase& c) { return WrapAdd(c.m_rcScreen[0], c.m_nDrawW >> 1); }
int WrappedCentreY(const cCharaBase& c) { return WrapAdd(c.m_rcScreen[1], c.m_nDrawH >> 1); }

// The lives as a status reads them: unlimited lives as 100, or as 0 with the older projects' switch.
int LivesRead() {
    const int lives = recPlayState.m_nLife;
    if (lives != UNLIMITED_LIVES) return lives;
    return InfiniteLifeZero() ? 0 : LIVES_SHOWN_UNLIMITED;
}

// A system value as a value source reads it: the remaining time is 0 on a stage without a limit.
int SourceSysValue(int sys) {
    // Time and lives are adjusted here instead of being read straight from storage. The left side
    // of a condition reads the stored time directly, so only a source sees 0 on a stage without a
    // limit.
    switch (sys) {
    case SYSVAL_TIME: return lpPlayWorld->m_bNoTimeLimit ? 0 : lpPlayWorld->m_nTimeLeft;
    case SYSVAL_LIFE: return LivesRead();
    default: {
        const int32_t* p = GetSysValueRef(sys);
        return p ? *p : 0;
    }
    }
}

bool ReadSourceStatus(int& out, const VALUESOURCE& src, cCharaBase* self) {
    // The system's number lies outside the range tested below, so without this check it would read
    // self.
    if (src.nObj == OBJ_SYSTEM) {
        out = SourceSysValue(src.nStatus);
        return true;
    }
    // An object number the authoring tool does not write reads self.
    const int objNo = src.nObj >= OBJ_SELF && src.nObj <= OBJ_TARGET4 ? src.nObj : OBJ_SELF;
    cCharaBase* obj = SelectorObject(objNo, self);
    if (!obj) return false;
    switch (src.nStatus) {
    // self is the reference of the relative kind: a target reads its distance from self, and self
    // reads 0.
    case STATUS_X: return GetStatusX(out, obj, src.nCoord, self) != 0;
    case STATUS_Y: return GetStatusY(out, obj, src.nCoord, src.nYMode, self) != 0;
    case STATUS_SIGHT:
        if (obj->m_bComputer) return false;
        break;
    default:
        break;
    }
    const STATUSREF ref = GetStatusRef(*obj, src.nStatus, src.nIndex);
    // A status number outside the table reads 0 and still counts as a value.
    out = ref.pValue ? ReadWidth(ref.pValue, ref.nWidth) : 0;
    // Reading this status also updates the character's friction, so the read has a side effect.
    if (src.nStatus == STATUS_STOP) obj->UpdateFriction();
    return true;
}

// Both sides are cut to the stored width: against a one-byte status a constant of 200 is compared
// as -56.
int CompareByWidth(int x, int c, int op, int width) {
    switch (width) {
    case WIDTH_8: return CompareByOp8(x, c, op);
    case WIDTH_16: return CompareByOp16(x, c, op);
    default: return CompareByOp(x, c, op);
    }
}

// The left side is a system value.
int TestSysValue(const cCondData& cond, int v) {
    const int sys = cond.m_nStatus;
    // Keeps the dereference below valid, because GetSysValueRef returns null for other numbers.
    if (sys < 0 || sys >= SYSVAL_NUM) return 0;
    int x = 0;
    if (sys == SYSVAL_LIFE) {
        // With the switch on, unlimited lives fail the test whatever the operator, so the 0 from
        // LivesRead does not enter the comparison. With it off they compare as 100.
        if (recPlayState.m_nLife == UNLIMITED_LIVES && InfiniteLifeZero()) return 0;
        x = LivesRead();
    } else {
        // This is the stored time, even on a stage without a limit.
        x = *GetSysValueRef(sys);
    }
    int c = v;
    // A system value has no maximum: its percentage is one of 0.
    if (cond.m_bClamp) {
        c = PercentOf(0, v);
        ClampToRange(c, tblSysPercentRange[sys].nMin, tblSysPercentRange[sys].nMax);
    }
    return CompareByOp(x, c, cond.m_nOperator);
}

// The left side is a status of self or of a target.
int TestObjStatus(const cCondData& cond, int v, cCharaBase* self) {
    // Unlike a value source, a condition does not fall back to self for an unknown object number;
    // it fails.
    if (cond.m_nSubject < OBJ_SELF || cond.m_nSubject > OBJ_TARGET4) return 0;
    cCharaBase* obj = SelectorObject(cond.m_nSubject, self);
    if (!obj) return 0;
    const int status = cond.m_nStatus;
    // A status number outside the table makes the condition true, provided that the object exists.
    if (status < 0 || status >= STATUS_NUM) return 1;
    int x = 0;
    int width = WIDTH_32;
    if (status == STATUS_X) {
        if (!GetStatusX(x, obj, cond.m_nLeftCoord, self)) return 0;
    } else if (status == STATUS_Y) {
        if (!GetStatusY(x, obj, cond.m_nLeftCoord, cond.m_nLeftAnchor, self)) return 0;
    } else {
        // The number is in the table and the positions were handled above, so pValue is not null
        // and can be read unchecked.
        const STATUSREF ref = GetStatusRef(*obj, status, cond.m_nIndex);
        x = ReadWidth(ref.pValue, ref.nWidth);
        width = ref.nWidth;
    }
    int c = v;
    if (cond.m_bClamp) {
        // With a maximum HP of 200 and v at 50, c is PercentOf(200, 50). Statuses other than HP
        // and SP have no maximum and take their percentage of 0.
        const int base = status == STATUS_HP ? obj->m_palDef.m_nMaxHp : status == STATUS_SP ? obj->m_palDef.m_nMaxSp : 0;
        c = PercentOf(base, v);
        // The range is applied before the comparison cuts c to the stored width.
        ClampToRange(c, tblStatusPercentRange[status].nMin, tblStatusPercentRange[status].nMax);
    }
    return CompareByWidth(x, c, cond.m_nOperator, width);
}

}  // namespace

// The status number is the table index, so the table must keep the order of the STATUS_ numbers.
// Positions return an empty reference, so callers have to check pValue or handle X and Y first.
STATUSREF GetStatusRef(cCharaBase& chara, int status, int index) {
    if (status < 0 || status >= STATUS_NUM) return {};
    return tblStatusRef[status](chara, index);
}

int ReadWidth(const void* p, int width) {
    switch (width) {
    case WIDTH_8: return *static_cast<const int8_t*>(p);
    case WIDTH_16: {
        int16_t v;
        // Copying the bytes puts no alignment demand on p, and the signed type keeps the sign when
        // the result widens to int.
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

// The upper bits are dropped, not limited: 300 written to one byte stores 44. A caller that wants
// a range must clamp first.
void WriteWidth(void* p, int width, int value) {
    switch (width) {
    case WIDTH_8: *static_cast<int8_t*>(p) = static_cast<int8_t>(value); break;
    case WIDTH_16: {
        const int16_t v = static_cast<int16_t>(value);
        std::memcpy(p, &v, sizeof v);
        break;
    }
    default: {
        const int32_t v = value;
        std::memcpy(p, &v, sizeof v);
        break;
    }
    }
}

// Gives what a write followed by a read at that width would give: 40000 at 16 bits becomes -25536.
int CutToWidth(int value, int width) {
    switch (width) {
    case WIDTH_8: return static_cast<int8_t>(value);
    case WIDTH_16: return static_cast<int16_t>(value);
    default: return value;
    }
}

// The pointer leads to the live value, so a write through it takes effect at once. It also
// bypasses the special readings of unlimited lives and of a missing time limit.
int32_t* GetSysValueRef(int sys) {
    switch (sys) {
    case SYSVAL_TIME: return &lpPlayWorld->m_nTimeLeft;
    case SYSVAL_SCRLX: return &recStage.m_nAutoScrollX;
    case SYSVAL_SCRLY: return &recStage.m_nAutoScrollY;
    case SYSVAL_SCORE: return &recPlayState.m_nScore;
    case SYSVAL_LIFE: return &recPlayState.m_nLife;
    default: return nullptr;
    }
}

// When the result is 0, out keeps what it held, so the caller must check the result before using
// it.
int GetStatusX(int& out, cCharaBase* obj, int kind, cCharaBase* self) {
    if (!obj) return 0;
    const cScrollAxis& axis = lpPlayWorld->m_scrX;
    switch (kind) {
    case COORD_REL:
        if (!self) return 0;
        // A centre at 150 against self at 100 gives 50; a negative result means that obj is to the
        // left.
        out = WrapSub(WrappedCentreX(*obj), WrappedCentreX(*self));
        return 1;
    case COORD_ABS:
        // Adds the scroll position to the view centre and takes off the cell offset at 32 pixels a
        // cell: position 640, centre 100 and offset 5 give 640 + 100 - 160 = 580.
        out = WrapSub(WrapAdd(TruncInt(axis.m_dPos), WrappedCentreX(*obj)), 32 * axis.m_nCellOffset);
        return 1;
    case COORD_SCR:
        out = WrappedCentreX(*obj);
        return 1;
    default:
        // A kind the authoring tool does not write reads 0 rather than whatever the caller held.
        out = 0;
        return 1;
    }
}

int GetStatusY(int& out, cCharaBase* obj, int kind, int mode, cCharaBase* self) {
    if (!obj) return 0;
    const cScrollAxis& axis = lpPlayWorld->m_scrY;
    // In the walking mode an airborne character is measured at its centre instead of its feet.
    const bool feet = mode == YREF_FEET || (mode == YREF_FEET_WALKING && !obj->m_bAirborne);
    // The feet lie 15 pixels above the bottom edge: a bottom of 200 gives 185.
    const int y = feet ? WrapSub(obj->m_rcScreen[3], 15) : WrappedCentreY(*obj);
    switch (kind) {
    case COORD_REL:
        if (!self) return 0;
        // The relative kind compares centres whatever the mode, so y is not used here.
        out = WrapSub(WrappedCentreY(*obj), WrappedCentreY(*self));
        return 1;
    case COORD_ABS:
        out = WrapSub(WrapAdd(TruncInt(axis.m_dPos), y), 32 * axis.m_nCellOffset);
        return 1;
    case COORD_SCR:
        out = y;
        return 1;
    default:
        out = 0;
        return 1;
    }
}

cCharaBase* SelectorObject(int obj, cCharaBase* self) {
    // Without self there is nothing to select from, not even for OBJ_SELF.
    if (!self) return nullptr;
    if (obj == OBJ_SELF) return self;
    // The target list counts from 0, so target 1 is entry 0.
    if (obj >= OBJ_TARGET1 && obj <= OBJ_TARGET4) return self->m_vTarget.At(obj - OBJ_TARGET1);
    return nullptr;
}

bool ReadValueSource(int& out, const VALUESOURCE& src, cCharaBase* self) {
    switch (src.nKind) {
    case SOURCE_CONST:
        out = src.nConst;
        return true;
    case SOURCE_RANDOM:
        // Drawn anew at each call, so a caller that needs the same number twice must keep it.
        out = RandRange(src.nRandA, src.nRandB);
        return true;
    case SOURCE_STATUS:
        return ReadSourceStatus(out, src, self);
    case SOURCE_VARIABLE:
        if (src.nScope == SCOPE_COMMON) {
            out = recPlayState.m_vCommonVar.At(src.nIndex);
        } else if (src.nScope == SCOPE_STAGE) {
            out = lpPlayWorld->m_vStageVar.At(src.nIndex);
        } else {
            // SCOPE_CHARA ends up here too: the read succeeds with 0.
            out = 0;
        }
        return true;
    default:
        out = 0;
        return true;
    }
}

int TestStatusCond(cCondData& cond, cCharaBase* self) {
    VALUESOURCE src;
    src.nKind = cond.m_nValueKind;
    src.nConst = cond.m_nValue;
    src.nRandA = cond.m_nRandMin;
    src.nRandB = cond.m_nRandMax;
    src.nScope = cond.m_nValueScope;
    src.nIndex = cond.m_nValueIndex;
    src.nObj = cond.m_nValueSubject;
    src.nStatus = cond.m_nValueStatus;
    src.nCoord = cond.m_nValueCoord;
    src.nYMode = cond.m_nValueAnchor;
    int v = 0;
    if (!ReadValueSource(v, src, self)) return 0;
    // Stored before the test, so the record holds the value even when the condition turns out
    // false; a failed read leaves the old one. The source kind is untouched, so a random source
    // draws again at the next test.
    cond.m_nValue = v;
    switch (cond.m_nLeftKind) {
    case LEFT_VARIABLE: {
        int x = 0;
        if (cond.m_nLeftScope == SCOPE_COMMON) {
            x = recPlayState.m_vCommonVar.At(cond.m_nIndex);
        } else if (cond.m_nLeftScope == SCOPE_STAGE) {
            x = lpPlayWorld->m_vStageVar.At(cond.m_nIndex);
        } else {
            // An unknown scope on the left fails the condition, whereas in a value source it reads
            // 0.
            return 0;
        }
        // A variable has no maximum: its percentage is one of 0.
        return CompareByOp(x, cond.m_bClamp ? 0 : v, cond.m_nOperator);
    }
    case LEFT_STATUS:
        // A system value needs no character, so this side works without self.
        if (cond.m_nSubject == OBJ_SYSTEM) return TestSysValue(cond, v);
        return TestObjStatus(cond, v, self);
    default:
        return 0;
    }
}

// Both sides wrap alike, so 200 and -56 compare as the same byte.
int CompareByOp8(int a, int b, int op) { return CompareByOp(static_cast<int8_t>(a), static_cast<int8_t>(b), op); }
int CompareByOp16(int a, int b, int op) { return CompareByOp(static_cast<int16_t>(a), static_cast<int16_t>(b), op); }
