#pragma once
// The expression language of the code command: a line of words separated by blanks that reads and
// writes the common and stage variables, the statuses of the running character, of its targets and of
// the hero, and a few values of the play, with 32-bit integer arithmetic, assignments limited to each
// value's range, parentheses and the function rand. Also the comparison, percentage and range
// helpers that the status conditions and operations share with it.
#include <cstdint>
#include <string>

#include "data/event/CondData.h"

class cCharaBase;
class cCmdData;

// One token of the flat pass.
class cExprToken {
public:
    enum { KIND_CONST = 0, KIND_VAR = 1, KIND_STATUS = 2, KIND_SYSWORD = 3, KIND_OP = 4 };

    cExprToken() = default;
    // Width 4, range -999999 ... 999999, no owner.
    cExprToken(int value, void* storage, int kind);

    int32_t m_nKind = KIND_CONST;
    // Read when the token is made.
    int32_t m_nValue = 0;
    // What an assignment writes; null for constants, computed values and operators.
    void* m_pTarget = nullptr;
    // 0 one byte, 2 two bytes, 4 four bytes.
    int32_t m_nWidth = 4;
    int32_t m_nOp = 0;
    int32_t m_nMin = -999999;
    int32_t m_nMax = 999999;
    int32_t m_nStatus = 0;
    int32_t m_nSysWord = 0;
    // The object the word was read from; null for "sys" and for constants.
    cCharaBase* m_pOwner = nullptr;
};

// Set by every failure of an evaluation; cleared when one starts.
extern int bExprError;

// Evaluates the text for the character: 1 without failure, 0 otherwise. The effects are the
// assignments; the value itself is not returned.
int EvalExpression(const std::string& text, cCharaBase* chara);
// The value of a text that may hold parentheses and calls of rand.
int EvalParentheses(const std::string& text, cCharaBase* chara);
// The value of a text without parentheses.
int EvalFlat(const std::string& text, cCharaBase* chara);

// The comparison operators of conditions, 0 "である" ... 7 "の倍数でない"; 1 true, 0 false.
inline int CompareByOp(int32_t a, int32_t b, int op) { return CompareCond(op, a, b) ? 1 : 0; }
// a x b / 100 (the product in 32-bit integers), rounded half away from zero.
int PercentOf(int32_t a, int32_t b);
// The value held inside min ... max; returns it.
int ClampToRange(int& value, int min, int max);

// The code command: the command's text evaluated for the character.
int CmdCode(cCharaBase* chara, cCmdData* cmd);
