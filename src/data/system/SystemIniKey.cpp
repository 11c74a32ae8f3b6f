/*
 * Fills one row of the settings-key table: SetInt and SetText set the name, the kind and their own
 * default, and leave the other kind's default as it was.
 */
#include "data/system/SystemIniKey.h"

cSystemIniKey::cSystemIniKey() {
    Register(dwDataVersion);
    Clear();
}

void cSystemIniKey::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nKind, 1);
    AddField4(&m_nValue, 1);
    AddString(&m_strKey);
    AddString(&m_strText);
}

void cSystemIniKey::SetInt(const std::string& key, int value) {
    m_strKey = key;
    m_nKind = 0;
    m_nValue = value;
}

void cSystemIniKey::SetText(const std::string& key, const std::string& text) {
    m_strKey = key;
    m_nKind = 1;
    m_strText = text;
}
