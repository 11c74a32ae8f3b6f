#include "data/system/MenuItem.h"

cMenuItem::cMenuItem() {
    RegisterFields(dwDataVersion);
    Clear();
    m_bEnabled = 1;
}

void cMenuItem::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bEnabled, 1);
    AddString(&m_strText);
}
