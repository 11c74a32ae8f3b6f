#pragma once
// A block palette entry: one kind of map block (its graphic, whether and for whom it is solid, what it
// does to a character standing on it, the item it holds, its drawing layer, a mark and the conditions
// under which it exists). Entries live in the common palette, the stage block palette and the stage's
// block placements, where m_nX and m_nY give the entry's cell. The cells of the block map of play
// show entries.
//
// Record body: the registered fields and the name, then int16 m_nX, int16 m_nY, the switches (int32
// count and bytes) and the conditions (int32 count and bodies).
#include <cstdint>
#include <string>

#include "data/event/CondData.h"
#include "support/DataRecord.h"

// Property groups of a block entry, one inheritance switch each.
constexpr int BLOCK_GROUP_COUNT = 11;
// The fewest bytes of a block entry's body: field and string counts, position, the two list counts.
constexpr size_t BLOCK_MIN_BODY = MIN_BODY_SIZE + 4 + 8;

class cBlockPalette : public cDataRecord {
public:
    cBlockPalette();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    // The empty entry: solid, no pass group, no graphic, no inheritance.
    void SetDefaults();
    void Inherit();
    // Clears an inheritance reference to an entry that does not exist; an empty block (graphic 0) is
    // passable and replaceable.
    void CheckRefs();
    // Clears a held item that does not exist.
    void CheckItemRef();

    // Play's use of a block on the map (defined with play's chip graphics and block map): its cell
    // drawn at (x, y) with its emblem. How solid a block is in play belongs to its cell, which keeps
    // the latch of the block's conditions.
    bool HasConditions() const { return !m_vCond.empty(); }
    void DrawChip(struct DDSURFACEDATA* target, int x, int y) const;

    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int8_t m_nInheritFrom = 0;
    int16_t m_nInheritIndex = 0;
    cVector<uint8_t> m_vInherit;
    std::string m_strName;
    cVector<cCondData> m_vCond;
    int8_t m_nCondMode = 0;
    int8_t m_bCondOnce = 0;
    // 0 is the empty block.
    int16_t m_nGraphic = 0;
    // 0 block sheet, 1 character sheets, 2 item sheet, 3 shot sheet, 4 a dedicated character bitmap.
    int8_t m_nGraphicKind = 0;
    int16_t m_nGraphicSub = 0;
    int8_t m_nLayer = 0;
    int8_t m_bHidden = 0;
    // 0 no, 1 yes, 2 only in the authoring tool.
    int8_t m_nMarkShow = 0;
    int16_t m_nMark = 0;
    // 0 passable, 1 solid, 2 solid and instantly fatal to the hero.
    int8_t m_nHit = 1;
    // Objects of this group (0-7) pass through; 255 none.
    uint8_t m_nPassGroup = 255;
    // 0 none, 1 jump of X half blocks, 2 no jumping, 3 speed X percent, 4 moved left, 5 moved right.
    int8_t m_nEffect = 0;
    int32_t m_nEffectValue = 0;
    // The held item: 0 none, 1 common palette, 2 stage palette.
    int8_t m_nItemFrom = 0;
    int16_t m_nItemIndex = 0;
    // A block summon never replaces a fixed block.
    int8_t m_bFixed = 0;
};
