/*
 * Creates a map chip with cleared fields and registers them, integers before strings.
 */
#include "data/world/cMapChip.h"

cMapChip::cMapChip() {
    Register(dwDataVersion);
    Clear();
}

void cMapChip::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nReserved, 1);
    AddField4(&m_bBlocked, 1);
    AddField4(&m_nGraphic, 1);
    AddString(&m_strName);
    AddString(&m_strText);
}
