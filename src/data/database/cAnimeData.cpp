/*
 * Stores an animation as its registered fields followed by its frame list. Load and Save must keep
 * that same order, and a fresh record starts with one frame.
 */
#include "data/database/cAnimeData.h"

cAnimeFrame::cAnimeFrame() {
    Clear();
    m_nTime = 1;
}

void cAnimeFrame::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nCell, 1);
    AddField4(&m_nTime, 1);
    AddField4(&m_nStop, 1);
}

cAnimeData::cAnimeData() { SetDefaults(); }

void cAnimeData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddString(&m_strName);
    // Files before 55 hold the name alone.
    if (version >= 55) {
        AddField2(&m_nOptA, 1);
        AddField1(&m_bOptB, 1);
        AddField2(&m_nOptC, 1);
    }
}

void cAnimeData::SetDefaults() {
    Clear();
    ResetFrames(1);
    m_bOptB = 1;
}

void cAnimeData::ResetFrames(size_t count) { m_vFrame.assign(count, cAnimeFrame()); }

// Flags 0, 0, 1 give 2. Without a flag the result is one past the last index, so callers must not
// index with it unchecked.
size_t cAnimeData::FirstStopFrame() const {
    for (size_t k = 0; k < m_vFrame.size(); ++k)
        if (m_vFrame[k].m_nStop) return k;
    return m_vFrame.size();
}

void cAnimeData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vFrame);
}

void cAnimeData::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    SaveRecordList(file, m_vFrame);
}
