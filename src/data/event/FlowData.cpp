/*
 * Sets up, reads and writes event flows, the scripts made of conditions, key-input steps and
 * commands. A load reads the flow's own fields, then its three lists in the order that saving
 * writes them, and then brings old trigger numbers up to date. Command parameters are normalized
 * on both paths. Helpers load and save whole flow lists and drop the test-play flows.
 */
#include "data/event/FlowData.h"

#include <algorithm>

#include "data/ProjectRefs.h"
#include "data/RecordMigration.h"
#include "data/event/CmdData.h"
#include "data/event/EventLoadGuard.h"

namespace {

// Triggers were inserted over the versions; each row moves the old numbers to where they went.
const MigrationStep<cFlowData> kTriggerMigrations[] = {
    {132, [](cFlowData& f) { if (f.m_nTrigger >= 11) ++f.m_nTrigger; }},
    // Group letters were kept only by flows that run always.
    {163, [](cFlowData& f) { if (f.m_nTrigger != 0) f.m_nGroup = 0; }},
    {164, [](cFlowData& f) { if (f.m_nTrigger >= 5) f.m_nTrigger += 2; }},
    {762, [](cFlowData& f) { if (f.m_nTrigger >= 18) f.m_nTrigger += 3; }},
    {900, [](cFlowData& f) {
         // Each test sees the number the one before it left, so the thresholds count in the new
         // numbering and must stay ascending. A stored 3 becomes 4 at the first test and 5 at the
         // second, then stays 5; a stored 1 is untouched.
         for (int from : {2, 4, 21, 23})
             if (f.m_nTrigger >= from) ++f.m_nTrigger;
     }},
};

// The fewest bytes of a key-input step: the counts of fields, strings and key states.
constexpr size_t KEYCOND_MIN_BODY = MIN_BODY_SIZE + 4;

}  // namespace

cFlowData::cFlowData() {
    Register(dwDataVersion);
    Clear();
}

// Defaulted here because copying or destroying m_vCmd needs the whole cCmdData, which the header
// only declares.
cFlowData::cFlowData(const cFlowData& other) = default;
cFlowData& cFlowData::operator=(const cFlowData& other) = default;
cFlowData::~cFlowData() = default;

void cFlowData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nId, 1);
    AddField1(&m_nGroup, 1);
    AddField1(&m_bTestPlayOnly, 1);
    AddField1(&m_nCondMode, 1);
    AddField1(&m_bCondOnce, 1);
    AddField1(&m_nTrigger, 1);
    if (version >= 762) AddField1(&m_bTriggerTarget, 1);
    if (version >= 767) AddField1(&m_nTriggerTarget, 1);
    AddField1(&m_nKeyLeeway, 1);
    AddField1(&m_bKeyRepeat, 1);
    if (version >= 676) AddString(&m_strName);
}

// When the guard refuses, this returns before any field is read. A stored name is read only to get
// past it.
void cFlowData::Load(cLoadFile& file) {
    cEventLoadGuard guard(file);
    if (!guard.Ok()) return;
    cDataRecord::Load(file);
    LoadRecordList(file, m_vCond);
    LoadRecordList(file, m_vKeyCond, cKeyCondData(), KEYCOND_MIN_BODY);
    guard.Count(m_vCond.size() + m_vKeyCond.size());
    LoadRecordList(file, m_vCmd, cCmdData(), CMD_MIN_BODY);
    RunMigrations(*this, kTriggerMigrations, dwFileVersion);
    m_strName.clear();
    for (cCmdData& cmd : m_vCmd) NormalizeCmdParams(cmd);
}

void cFlowData::Save(cSaveFile& file) {
    for (cCmdData& cmd : m_vCmd) NormalizeCmdParams(cmd);
    cDataRecord::Save(file);
    SaveRecordList(file, m_vCond);
    SaveRecordList(file, m_vKeyCond);
    SaveRecordList(file, m_vCmd);
}

void LoadFlowList(cLoadFile& file, cVector<cFlowData>& flows) { LoadRecordList(file, flows, cFlowData(), FLOW_MIN_BODY); }

void SaveFlowList(cSaveFile& file, cVector<cFlowData>& flows) { SaveRecordList(file, flows); }

void RemoveTestPlayFlows(cVector<cFlowData>& flows) {
    std::erase_if(flows, [](const cFlowData& flow) { return flow.m_bTestPlayOnly != 0; });
}

bool KeepTestPlayFlows() {
    const cProjectRefs* refs = GetProjectRefs();
    return refs && refs->KeepTestPlayFlows();
}
