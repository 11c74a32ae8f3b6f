#pragma once
// The condition list a command may carry (the flow-operation command tests it before it acts).
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "data/event/CondData.h"
#include "support/DataRecord.h"

class cCondList : public cDataRecord {
public:
    cCondList();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    int8_t m_bUse = 0;
    // 0 every condition must hold, 1 one or more.
    int8_t m_nMode = 0;
    cVector<cCondData> m_vCond;
};

// The pointer gets a new, empty list of its own.
void NewCondList(boost::shared_ptr<cCondList>& list);
