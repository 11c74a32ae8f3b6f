#pragma once
// An event placed on one cell of the world map, with its stage entries.
#include <cstdint>
#include <string>

#include "data/world/cWorldStage.h"
#include "support/DataRecord.h"

class cWorldEvent : public cDataRecord {
public:
    // Cell (0, 0), no name, one new stage entry.
    cWorldEvent();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    // The first entry that qualifies for these switches, variables and total score; null when none.
    const cWorldStage* FindActiveStage(const cVector<int32_t>& switches, const cVector<int32_t>& vars,
                                       int32_t totalScore) const;

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    std::string m_strName;
    cVector<cWorldStage> m_vStage;
};
