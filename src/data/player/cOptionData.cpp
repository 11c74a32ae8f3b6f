/*
 * Holds the defaults, file layout and value ranges of the options. RegisterFields picks the fields
 * a file version holds, and Load reads them, lets the migrations fill in what older files lack and
 * then clamps. The range table serves both that clamping and OptionFieldMax, so the two agree on
 * each limit.
 */
#include "data/player/cOptionData.h"

#include <algorithm>

#include "data/RecordMigration.h"


const char* const tblReplayMsgWaitLabel[23] = {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5",
                                               "4.0", "4.5", "5.0", "5.5", "6.0", "6.5", "7.0", "7.5",
                                               "8.0", "8.5", "9.0", "9.5", "10.0", "OFF", ""};

namespace {

// Before the replay settings existed, replays were played one after the other again and again.
void OldReplayPlay(cOptionData& o) {
    o.m_nReplayAutoSave = 0;
    o.m_nReplayOrder = 2;
}

void NoMessageProgress(cOptionData& o) { o.m_nReplayMsgWait = REPLAY_MSG_WAIT_OFF; }

// The versions match the thresholds in RegisterFields: a 933 file holds the two replay settings
// but no message wait, so it needs the second step alone.
constexpr MigrationStep<cOptionData> tblOptionMigration[] = {{932, OldReplayPlay}, {934, NoMessageProgress}};

struct OPTIONRANGE {
    int32_t cOptionData::*pField;
    int32_t nMin, nMax;
};

constexpr OPTIONRANGE tblOptionRange[] = {
    {&cOptionData::m_bJoyScan, 0, 1},        {&cOptionData::m_nColor, 0, 23},
    {&cOptionData::m_bBgm, 0, 1},            {&cOptionData::m_nSeVolume, 0, 10},
    {&cOptionData::m_nRankingEntry, 0, 3},   {&cOptionData::m_nReplayAutoSave, 0, 2},
    {&cOptionData::m_nReplayOrder, 0, 2},    {&cOptionData::m_nReplayMsgWait, 0, REPLAY_MSG_WAIT_OFF},
};

}  // namespace

cOptionData::cOptionData() {
    Register(dwDataVersion);
    Clear();
    // Clear empties the registered fields, so the defaults other than zero have to be set after
    // it.
    m_bJoyScan = 1;
    m_bBgm = 1;
    m_nSeVolume = 7;
    m_nReplayMsgWait = REPLAY_MSG_WAIT_OFF;
    m_strPlayerName = "aaa";
}

void cOptionData::RegisterFields(uint32_t version) {
    ClearRefs();
    if (version >= 952) AddField4(&m_bJoyScan, 1);
    AddField4(&m_nColor, 1);
    AddField4(&m_bBgm, 1);
    AddField4(&m_nSeVolume, 1);
    AddField4(&m_nRankingEntry, 1);
    if (version >= 932) {
        AddField4(&m_nReplayAutoSave, 1);
        AddField4(&m_nReplayOrder, 1);
    }
    if (version >= 934) AddField4(&m_nReplayMsgWait, 1);
    AddString(&m_strPlayerName);
}

void cOptionData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    RunMigrations(*this, tblOptionMigration, dwFileVersion);
    // Clamping comes last so that it covers migrated values too: a stored volume of 15 becomes 10,
    // and -3 becomes 0.
    for (const OPTIONRANGE& r : tblOptionRange) this->*r.pField = std::clamp(this->*r.pField, r.nMin, r.nMax);
}

int OptionFieldMax(int32_t cOptionData::*field) {
    for (const OPTIONRANGE& r : tblOptionRange)
        if (r.pField == field) return r.nMax;
    // A field without a range gets 0.
    return 0;
}
