/*
 * Registers the name as the record's one field, whatever the version.
 */
#include "data/stage/cVarName.h"

cVarName::cVarName() {
    Register(dwDataVersion);
    Clear();
}

void cVarName::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
}
