/*
 * Keeps a map event together with its list of stage entries. The entries are not registered
 * fields, so Load and Save handle them after the record body, in matching order.
 */
#include "data/world/cWorldEvent.h"

cWorldEvent::cWorldEvent() {
    Register(dwDataVersion);
    SetDefaults();
}

void cWorldEvent::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nX, 1);
    AddField4(&m_nY, 1);
    AddString(&m_strName);
}

void cWorldEvent::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vStage);
}

void cWorldEvent::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vStage);
}

void cWorldEvent::SetDefaults() {
    Clear();
    m_vStage.assign(1, cWorldStage());
}

const cWorldStage* cWorldEvent::FindActiveStage(const cVector<int32_t>& switches, const cVector<int32_t>& vars,
                                                int32_t totalScore) const {
    // List order is the priority. The returned pointer holds only while m_vStage stays unchanged.
    for (const cWorldStage& stage : m_vStage)
        if (stage.IsActive(switches, vars, totalScore)) return &stage;
    return nullptr;
}
