#include "data/event/KeyCondData.h"

cKeyCondData::cKeyCondData() {
    Register(dwDataVersion);
    Clear();
}

void cKeyCondData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_bFacing, 1);
    AddField2(&m_nTimeMin, 1);
    AddField2(&m_nTimeMax, 1);
    AddField1(&m_bAnyTime, 1);
    AddField1(&m_nLogic, 1);
}

void cKeyCondData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    // A count of 0 keeps the states the step had.
    file.ReadValuesOrKeep<int8_t>(m_vKey);
    // Play tests all 19 keys: the keys a short list leaves out are not tested.
    if (m_vKey.size() < static_cast<size_t>(KEY_NUM)) m_vKey.resize(KEY_NUM, KEYCOND_NOT_TESTED);
}

void cKeyCondData::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    file.WriteValues<int8_t>(m_vKey);
}

void cKeyCondData::SetDefaults() {
    Clear();
    m_vKey.resize(KEY_NUM);
}
