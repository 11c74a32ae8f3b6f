#pragma once
// One condition of a flow, a palette entry or a command's condition list: a comparison of a variable
// or of a status or state of a character or the system, or the distance to another character. The
// event system evaluates it; the record stores it.
#include <cstdint>

#include "support/DataRecord.h"

// Condition kinds (m_nKind).
enum {
    COND_COMMON_VAR = 1,
    COND_STAGE_VAR = 2,
    COND_CHARA_STATUS = 3,
    COND_STATUS = 4,
    COND_STATUS2 = 5,
    COND_STATUS3 = 6,
    COND_DISTANCE = 7,
};
// Where a compared value comes from; the status operation takes its value the same way.
enum { SOURCE_CONST = 0, SOURCE_RANDOM = 1, SOURCE_STATUS = 2, SOURCE_VARIABLE = 3 };
// Subject 1-4 of a condition or command: the character's target 1-4.
constexpr int SUBJECT_TARGET1 = 1;
constexpr int SUBJECT_TARGET4 = 4;
// Subject 5: the system (the stage) instead of a character.
constexpr int SUBJECT_SYSTEM = 5;

// Comparison operators of kinds 1 to 5; any other value never holds.
enum CondOperator {
    COND_EQUAL,
    COND_NOT_EQUAL,
    COND_AT_LEAST,
    COND_AT_MOST,
    COND_ABOVE,
    COND_BELOW,
    COND_MULTIPLE,
    COND_NOT_MULTIPLE,
};

// Whether `left` compares true with `right` under the operator: the multiples test the absolute value
// of the left side, and 0 on the right makes "a multiple" true and "not a multiple" false.
bool CompareCond(int op, int32_t left, int32_t right);

class cCondData : public cDataRecord {
public:
    cCondData();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    int8_t m_nKind = 0;
    int8_t m_nLeftKind = 0;
    int8_t m_nLeftScope = 0;
    int8_t m_nSubject = 0;
    int8_t m_nStatus = 0;
    int16_t m_nIndex = 0;
    int8_t m_nValueKind = 0;
    int32_t m_nValue = 0;
    int32_t m_nRandMin = 0;
    int32_t m_nRandMax = 0;
    int8_t m_nValueSubject = 0;
    int8_t m_nValueStatus = 0;
    int8_t m_nValueScope = 0;
    int16_t m_nValueIndex = 0;
    int8_t m_nOperator = 0;
    int8_t m_bClamp = 0;
    int8_t m_nLeftCoord = 0;
    int8_t m_nValueCoord = 0;
    int8_t m_nLeftAnchor = 0;
    int8_t m_nValueAnchor = 0;
    int8_t m_nShape = 0;

private:
    // Files before 110 hold two 2-byte values where the operands now begin; they are read here and
    // dropped.
    int16_t m_nDiscard = 0;
};
