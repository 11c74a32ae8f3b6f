#pragma once
// The three values of each formation and of each movement kind of the shot settings: their labels,
// ranges and initial values as the authoring tool offers them. The play reads only the ranges, when
// a binding changes one of these values.
#include <cstdint>
#include <string>

#include "support/cVector.h"

struct cShotParamInfo {
    std::string m_strLabel;
    int16_t m_nMin = 0;
    int16_t m_nMax = 0;
    int32_t m_nInit = 0;
};

constexpr int SHOT_VALUES = 3;
// Row = formation x 3 + value number - 1 (formations 0-5).
extern const cVector<cShotParamInfo> tblFormationParam;
// Row = movement kind x 3 + value number - 1 (movement kinds 0-9).
extern const cVector<cShotParamInfo> tblShotMoveParam;
