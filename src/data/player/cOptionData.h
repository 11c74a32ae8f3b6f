#pragma once
// The options screen's settings, user_data\Option.dat: loaded at start-up, saved when the options
// screen is left. A record file of one record body: 8 ints and the ranking name.
#include <cstdint>
#include <string>

#include "support/DataRecord.h"

constexpr int REPLAY_MSG_WAIT_OFF = 21;

class cOptionData : public cDataRecord {
public:
    cOptionData();
    void RegisterFields(uint32_t version) override;
    // Values outside their ranges (a damaged or hand-edited file) are brought to the nearest end: the
    // volume table, the message-progress labels and the colour files are indexed by them.
    void Load(cLoadFile& file) override;

    int32_t m_bJoyScan = 1;        // 1: look for joysticks every frame, 0: once
    int32_t m_nColor = 0;          // colour option 0..23 of 8-bit DirectDraw mode
    int32_t m_bBgm = 1;            // music on
    int32_t m_nSeVolume = 7;       // sound-effect volume 0 (silent)..10
    int32_t m_nRankingEntry = 0;   // 0 F3 + name entry, 1 F3 + fixed name, 2 automatic + entry, 3 automatic + fixed
    int32_t m_nReplayAutoSave = 0; // 0 none, 1 cleared plays, 2 every play
    int32_t m_nReplayOrder = 0;    // 0 sort order, 1 sort order and cleared only, 2 repeat the same replay
    // A waiting message goes on by itself after n x 0.5 s (0: 0.1 s); REPLAY_MSG_WAIT_OFF: never.
    int32_t m_nReplayMsgWait = REPLAY_MSG_WAIT_OFF;
    std::string m_strPlayerName = "aaa";  // the fixed ranking name, at most 3 characters
};

// The labels of m_nReplayMsgWait: "0.0" to "10.0" in steps of 0.5, "OFF", then an empty string.
extern const char* const tblReplayMsgWaitLabel[23];

// The largest value of an option field; each field's smallest is 0.
int OptionFieldMax(int32_t cOptionData::*field);

extern cOptionData recOption;
