#pragma once
// One entry of a menu: the title, story and options menus of the system data, and menus elsewhere.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

class cMenuItem : public cDataRecord {
public:
    // A new entry is enabled, with an empty text.
    cMenuItem();
    void RegisterFields(uint32_t version) override;

    int32_t m_bEnabled = 0;  // menus list only the enabled entries
    std::string m_strText;
};

// The entries a menu shows, in order: the indexes of its enabled entries, or entry 0 alone when none
// is enabled (nothing for a menu without entries).
cVector<int> EnabledMenuEntries(const cVector<cMenuItem>& menu);
