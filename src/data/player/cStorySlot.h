#pragma once
// The story game keeps its progress in 99 save slots, one play-state file each:
// user_data\story\Story01.dat for slot 0 up to Story99.dat for slot 98. The menus list the slots
// from their summaries.
#include <cstdint>
#include <string>

#include "platform/system/LocalTime.h"
#include "support/DataRecord.h"

class cPlayState;

constexpr int STORY_SLOT_COUNT = 99;

// The summary of one slot file; never written to a file.
class cStorySlot : public cDataRecord {
public:
    cStorySlot();
    void RegisterFields(uint32_t version) override;

    // Present, with the state's save time.
    void CopySummary(const cPlayState& state);

    int32_t m_bPresent = 0;  // the file exists and was read whole at the last scan
    SYSTEMTIME m_stSaveTime{};
};

// One summary per slot, index = slot.
extern cVector<cStorySlot> vecStorySlot;

// The slot's file path: the story file prefix, the slot number + 1 in at least two digits, ".dat".
void MakeStorySlotPath(std::string& path, int slot);
// Refreshes every summary of the list from its slot file; a missing, unreadable, damaged or newer
// file is listed as empty.
void ScanStorySlots(cVector<cStorySlot>& slots);
