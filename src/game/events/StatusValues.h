#pragma once
// The statuses of a character and the values of the play that flows test and change: the status
// numbers of a character (its status values, HP and SP, position and the settings of its own palette
// entry copy) and the system values, the three kinds of coordinates of a position, the value source
// that the status condition and the status operation share, and the status condition itself. The
// expression language names the same statuses with its words.
#include <cstdint>

#include "data/event/CondData.h"

class cCharaBase;

// Status numbers of a character.
enum {
    STATUS_VALUE = 0,  // m_vStatus[index], index 1-8
    STATUS_HP = 1,
    STATUS_SP = 2,
    STATUS_MHP = 3,
    STATUS_MSP = 4,
    STATUS_CID = 5,
    STATUS_X = 6,
    STATUS_Y = 7,
    STATUS_Z = 8,
    STATUS_MARK = 9,
    STATUS_SIGHT = 10,
    STATUS_POWER = 11,
    STATUS_IMP = 12,
    STATUS_DEF = 13,
    STATUS_IMPD = 14,
    STATUS_STOP = 15,
    STATUS_GETSC = 16,
    STATUS_NUM = 17,
};
// System value numbers.
enum { SYSVAL_TIME = 0, SYSVAL_SCRLX = 1, SYSVAL_SCRLY = 2, SYSVAL_SCORE = 3, SYSVAL_LIFE = 4, SYSVAL_NUM = 5 };
// Objects of a selector: the character itself, its targets 1-4, the system values.
enum { OBJ_SELF = 0, OBJ_TARGET1 = 1, OBJ_TARGET4 = 4, OBJ_SYSTEM = 5 };
// Coordinate kinds of a position: relative to the character itself, in the stage, on the view.
enum { COORD_REL = 0, COORD_ABS = 1, COORD_SCR = 2 };
// Y reference modes of the stage and view coordinates: the centre, the feet, the feet while walking.
enum { YREF_CENTRE = 0, YREF_FEET = 1, YREF_FEET_WALKING = 2 };
// Widths of a stored value: one, two or four bytes.
enum { WIDTH_8 = 0, WIDTH_16 = 2, WIDTH_32 = 4 };
// Variable scopes; a parameter binding also reads a character's own variables.
enum { SCOPE_COMMON = 0, SCOPE_STAGE = 1, SCOPE_CHARA = 2 };

// What status values, variables and scores keep to, and positions.
constexpr int VALUE_LIMIT = 999999;
constexpr int POSITION_LIMIT = 16384;
// Unlimited lives read as this many.
constexpr int LIVES_SHOWN_UNLIMITED = 100;

// The range a value is held in.
struct VALUERANGE {
    int nMin;
    int nMax;
};

// Where a status of a character is stored and how wide it is; no storage for the positions, which
// are computed, and for numbers outside the table.
struct STATUSREF {
    void* pValue = nullptr;
    int nWidth = WIDTH_32;
};
STATUSREF GetStatusRef(cCharaBase& chara, int status, int index);
// A stored value read sign-extended, or written cut to its width.
int ReadWidth(const void* p, int width);
void WriteWidth(void* p, int width, int value);
// A value cut to a width, sign-extended again.
int CutToWidth(int value, int width);
// Where a system value is stored; null for a number outside the table.
int32_t* GetSysValueRef(int sys);

// The centre of obj in coordinate kind `kind`; for Y in the stage and on the view, by the reference
// mode. 0 when obj is missing, or self for the relative kind; an unknown kind gives 0.
int GetStatusX(int& out, cCharaBase* obj, int kind, cCharaBase* self);
int GetStatusY(int& out, cCharaBase* obj, int kind, int mode, cCharaBase* self);

// The character of an object number: self, or its target 1-4 (null when it has none). Null for the
// system and any other number.
cCharaBase* SelectorObject(int obj, cCharaBase* self);

// A value source: a constant, a random integer between two bounds, a status of self, of a target or
// of the system, or a variable.
struct VALUESOURCE {
    int nKind = SOURCE_CONST;
    int nConst = 0;
    int nRandA = 0;
    int nRandB = 0;
    int nScope = 0;
    int nIndex = 0;  // variable number, or the index of status 0
    int nObj = 0;
    int nStatus = 0;
    int nCoord = 0;
    int nYMode = 0;
};
// false when the source names a target that is not set, an unavailable position, or the sight of a
// character the computer moves: the test is then false and the operation does nothing.
bool ReadValueSource(int& out, const VALUESOURCE& src, cCharaBase* self);

// The status condition (condition kind 4) for self. The value it was tested with stays in the
// record's constant.
int TestStatusCond(cCondData& cond, cCharaBase* self);

// Comparisons of values stored as signed bytes or 16-bit values: both sides cut to that width.
int CompareByOp8(int a, int b, int op);
int CompareByOp16(int a, int b, int op);
