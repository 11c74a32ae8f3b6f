#include "data/database/cAnimeSetData.h"

namespace {

const char* const szBaseStateName[ANIMESET_BASE_STATES] = {"立ち", "立ち移動", "飛行", "飛行移動"};

}  // namespace

cAnimeSetData::cAnimeSetData() { SetDefaults(); }

void cAnimeSetData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    AddField4(&m_nStateOfsA, 1);
    AddField4(&m_nStateOfsB, 1);
    if (version >= 119) AddField4(&m_nStateOfsC, 1);
}

void cAnimeSetData::SetDefaults() {
    Clear();
    m_nStateOfsA = 4;
    m_nStateOfsB = 8;
    m_nStateOfsC = 0;
    ResizeStates();
    for (int i = 0; i < ANIMESET_BASE_STATES; ++i) m_vState[i].m_strName = szBaseStateName[i];
}

// Keeps the first four states and fills up with default animations.
void cAnimeSetData::ResizeStates() { m_vState.resize(ANIMESET_BASE_STATES); }

void cAnimeSetData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vState);
    // The authoring tool kept exactly the four base states before 128, and named the two flying
    // states itself.
    if (dwFileVersion < 119) ResizeStates();
    if (dwFileVersion < 128) {
        ResizeStates();
        m_vState[2].m_strName = szBaseStateName[2];
        m_vState[3].m_strName = szBaseStateName[3];
    }
}

void cAnimeSetData::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vState);
}
