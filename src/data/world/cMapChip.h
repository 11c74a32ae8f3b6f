#pragma once
// One tile kind of the world map: its picture and whether the walker may enter it.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cMapChip : public cDataRecord {
public:
    // Every field 0, both strings empty.
    cMapChip();
    void RegisterFields(uint32_t version) override;

    int32_t m_nReserved = 0;  // the authoring tool's; carried through load and save
    // 1: the walker may not enter a cell of this chip unless the cell has an active entry that is not
    // a wall.
    int32_t m_bBlocked = 0;
    // Picture number in bmp\WorldMapChip.bmp: column m_nGraphic mod 5, row m_nGraphic / 5, 32x32 each.
    int32_t m_nGraphic = 0;
    std::string m_strName;
    std::string m_strText;
};
