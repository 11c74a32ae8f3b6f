/*
 * Stores a command's conditions as two flag bytes followed by a list of condition records, written
 * in the same order as they are read.
 */
#include "data/event/CondList.h"

#include <boost/checked_delete.hpp>

cCondList::cCondList() {
    Register(dwDataVersion);
    Clear();
}

void cCondList::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_bUse, 1);
    AddField1(&m_nMode, 1);
}

void cCondList::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    // The conditions joined the list at 766.
    if (dwFileVersion >= 766) LoadRecordList(file, m_vCond);
}

void cCondList::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vCond);
}

// The checked deleter refuses to compile if the type is incomplete.
void NewCondList(boost::shared_ptr<cCondList>& list) {
    list.reset(new cCondList, boost::checked_deleter<cCondList>());
}
