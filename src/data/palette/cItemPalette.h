#pragma once
// An item palette entry: one kind of item (its graphic, scale and mark, whether it can be taken once,
// repeatedly or not at all, the sound and icon of the pick-up, its own conditions and the commands run
// on the hero when it is taken). Entries live in the common palette, the stage item palette and the
// stage's item placements; a block entry can hold one, and every item of play embeds a copy.
//
// Record body: the registered fields and the name, then int16 m_nX, int16 m_nY, the switches (int32
// count and bytes), the conditions and the commands (each an int32 count and bodies).
#include <cstdint>
#include <string>

#include "data/event/CmdData.h"
#include "data/event/CondData.h"
#include "support/DataRecord.h"

constexpr int ITEM_GROUP_COUNT = 13;
// The fewest bytes of an item entry's body: field and string counts, position, three list counts.
constexpr size_t ITEM_MIN_BODY = MIN_BODY_SIZE + 4 + 12;

class cItemPalette : public cDataRecord {
public:
    cItemPalette();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    void Inherit();
    // Clears references to entries that do not exist and fits the commands to their kinds.
    void CheckRefs();
    // Clears the palette references of the commands that name entries that do not exist.
    void CheckCmdRefs();

    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int8_t m_nInheritFrom = 0;
    int16_t m_nInheritIndex = 0;
    cVector<uint8_t> m_vInherit;
    std::string m_strName;
    cVector<cCondData> m_vCond;
    int8_t m_nCondMode = 0;
    int8_t m_bCondOnce = 0;
    // Settings of the authoring tool, only stored, inherited and copied.
    int16_t m_nOpt5 = 0;
    int16_t m_nOpt6 = 0;
    int16_t m_nGraphic = 0;
    int8_t m_nGraphicKind = 2;
    int16_t m_nGraphicSub = 0;
    int8_t m_nOpt10 = 6;
    int8_t m_bHidden = 0;
    int8_t m_nMarkShow = 0;
    int16_t m_nMark = 0;
    // 0 taken once, 1 any number of times, 2 never.
    int8_t m_nPickup = 0;
    int8_t m_bPickIcon = 1;
    int8_t m_nScale = 1;
    // Sound table entry played when the item is taken.
    int16_t m_nSound = 0;
    // Run on the hero when the item is taken.
    cVector<cCmdData> m_vCmd;
};

// The entry an item reference (source, index) of play names: source 1 the common palette's items,
// source 2 recStage's item palette; null for any other source and for an index that names no entry.
const cItemPalette* GetItemPaletteEntry(int8_t source, int16_t index);
