#pragma once
// The name of one stage variable, for the authoring tool; play does not read it.
#include <string>

#include "support/DataRecord.h"

class cVarName : public cDataRecord {
public:
    cVarName();
    void RegisterFields(uint32_t version) override;

    std::string m_strName;
};
