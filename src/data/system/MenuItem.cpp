/*
 * Registers the two stored fields of a menu entry and works out which entries of a menu are
 * listed.
 */
#include "data/system/MenuItem.h"

cMenuItem::cMenuItem() {
    Register(dwDataVersion);
    Clear();
    m_bEnabled = 1;
}

void cMenuItem::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bEnabled, 1);
    AddString(&m_strText);
}

cVector<int> EnabledMenuEntries(const cVector<cMenuItem>& menu) {
    cVector<int> shown;
    for (int i = 0; i < static_cast<int>(menu.size()); ++i) {
        // Indexes are kept, not texts, so a choice among the shown rows still leads back to its
        // entry: flags 0, 1, 1 give 1, 2.
        if (menu[i].m_bEnabled) shown.push_back(i);
    }
    if (shown.empty() && !menu.empty()) shown.push_back(0);
    return shown;
}
