#pragma once
// One stage entry of a world-map event. An event lists several; the first whose switch, condition and
// score requirement hold is the event's active entry, the one the map shows and enters.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

// m_nKind
enum { WS_WORLD, WS_ROAD, WS_WALL };
// m_nAfterLastWorld
enum { ALW_NONE, ALW_NEXT_ROUND, ALW_TITLE };

class cWorldStage : public cDataRecord {
public:
    // Every field 0 and both strings empty, except m_nVarNo = 1.
    cWorldStage();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;

    // Whether common variable value `value` passes the entry's condition (m_nCondOp against
    // m_nCondValue).
    bool IsConditionMet(int32_t value) const;
    // Whether the entry qualifies as the active one for these stage switches, common variables and
    // total score.
    bool IsActive(const cVector<int32_t>& switches, const cVector<int32_t>& vars, int32_t totalScore) const;

    int32_t m_nKind = 0;            // WS_*
    int32_t m_nIcon = 0;            // row of bmp\WorldEvent.bmp; column 0 before the clear, 1 after
    int32_t m_nSwitch = 0;          // stage switch set by the clear; the play's stage number on entry
    int32_t m_bAsk = 0;             // 1: the menu opens only on the confirm button
    int32_t m_bReplay = 0;          // 1: the stage can be entered again after its clear
    int32_t m_nAfterLastWorld = 0;  // ALW_*
    int32_t m_nNeedSwitch = 0;      // stage switch that must be on (0 or less: none)
    int32_t m_nCondVar = 0;         // common variable of the condition (0: no condition)
    int32_t m_nCondValue = 0;
    int32_t m_nCondOp = 0;          // 0 =, 1 !=, 2 >=, 3 <=, 4 >, 5 <, 6 divisible, 7 not divisible
    int32_t m_nNeedScore = 0;       // least total score of the play state
    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 0;
    int32_t m_nVarValue = 0;
    std::string m_strTitle;
    std::string m_strStageFile;
};

// The authoring tool's labels of m_nKind and m_nAfterLastWorld, each ended by an empty string.
extern const char* const tblWorldStageKindLabel[4];
extern const char* const tblAfterLastWorldLabel[4];
