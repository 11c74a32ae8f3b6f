/*
 * Registers the fields that a file of the given version holds and sets the value switch for files
 * that predate it.
 */
#include "data/system/StatusItem.h"

cStatusItem::cStatusItem() {
    Register(dwDataVersion);
    Clear();
}

void cStatusItem::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bShow, 1);
    AddField4(&m_bIcon, 1);
    AddField4(&m_nDigits, 1);
    // A file of version 300 holds this switch but neither of the two threshold fields.
    if (version >= 204) AddField4(&m_bShowValue, 1);
    if (version >= 587) {
        AddField4(&m_nLowThreshold, 1);
        AddField4(&m_bLowPercent, 1);
    }
    AddString(&m_strLabel);
}

void cStatusItem::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    // Gauges always showed their number before the switch existed.
    if (dwFileVersion < 204) m_bShowValue = 1;
}
