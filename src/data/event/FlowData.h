#pragma once
// One event script of a character: a trigger, start conditions, key-input steps and the commands it
// runs. Flows live in the flow lists of character palette entries and of commands.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/event/CondData.h"
#include "data/event/KeyCondData.h"
#include "support/DataRecord.h"

class cCmdData;

class cFlowData : public cDataRecord {
public:
    cFlowData();
    cFlowData(const cFlowData& other);
    cFlowData& operator=(const cFlowData& other);
    ~cFlowData() override;

    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // Never kept in memory: emptied by every load.
    std::string m_strName;
    // 0 none, 1 to 26 the letters A to Z.
    int8_t m_nId = 0;
    int8_t m_nGroup = 0;
    int8_t m_bTestPlayOnly = 0;
    cVector<cCondData> m_vCond;
    // 0 every condition must hold, 1 one or more.
    int8_t m_nCondMode = 0;
    int8_t m_bCondOnce = 0;
    // A row of tblFlowTrigger.
    int8_t m_nTrigger = 0;
    int8_t m_bTriggerTarget = 0;
    int8_t m_nTriggerTarget = 0;
    int8_t m_nKeyLeeway = 0;
    int8_t m_bKeyRepeat = 0;
    // The most recent step last.
    cVector<cKeyCondData> m_vKeyCond;
    cVector<cCmdData> m_vCmd;
};

// The fewest bytes a flow's body takes: the field and string counts and its three list counts.
constexpr size_t FLOW_MIN_BODY = MIN_BODY_SIZE + 12;

// A flow list on disk: an int32 count and the flows.
void LoadFlowList(cLoadFile& file, cVector<cFlowData>& flows);
void SaveFlowList(cSaveFile& file, cVector<cFlowData>& flows);

// Erases every flow flagged test-play-only, keeping the order of the others.
void RemoveTestPlayFlows(cVector<cFlowData>& flows);
// Whether loaded flow lists keep their test-play-only flows: during a test play, or when the system
// data says so. Otherwise every loader of a flow list calls RemoveTestPlayFlows on it.
bool KeepTestPlayFlows();
