#pragma once
// A character palette entry: one kind of character (who operates it, its graphic, animation set and
// character effects, its status values, hit box, states, sight, active area, the copies placed with
// it, its own conditions and the flows that drive it). Entries live in the common palette, the stage
// character palette and the stage's character placements; the hero is a placed entry, and every
// character of play holds a copy of the entry it was made from.
//
// Record body: the registered fields and the name, then int16 m_nX, int16 m_nY, int32 m_nCarryItem,
// the switches (int32 count and bytes), the conditions and the flows (each an int32 count and bodies).
#include <cstdint>
#include <string>

#include "data/event/CondData.h"
#include "data/event/FlowData.h"
#include "support/DataRecord.h"

constexpr int CHARA_GROUP_COUNT = 37;
// The fewest bytes of a character entry's body: field and string counts, position, carried item and
// three list counts.
constexpr size_t CHARA_MIN_BODY = MIN_BODY_SIZE + 4 + 4 + 12;

// cCharaPalette::m_nHitRange, the size of the stage hit box: the size against characters (walking or
// flying), against shots, of shots against characters, or the drawn cell.
enum { ATTACK_FORM = 0, ATTACK_BODY_SIZE = 1, ATTACK_SHOT_SIZE = 2, ATTACK_DRAW_SIZE = 3 };

class cCharaPalette : public cDataRecord {
public:
    cCharaPalette();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;

    void SetDefaults();
    void Inherit();
    // Clears references to entries that do not exist, fits the flows' commands to their kinds and
    // drops the flows that hold nothing.
    void CheckRefs();
    // Clears the palette references of the flows' commands that name entries that do not exist.
    void CheckCmdRefs();

    // The offset of copy n from the character; dir 1 mirrors it when the copies are set to.
    int GetOffsetX(int n, int dir) const;
    int GetOffsetY(int n, int dir) const;
    // Whether the entry's graphic exists to be drawn: a dedicated bitmap number past the project's
    // table (left at 1 by CheckRefs when the table holds entry 0 alone) draws nothing.
    bool HasDrawableGraphic() const;

    int16_t m_nX = 0;
    int16_t m_nY = 0;
    // For a placed character: the index of the placed item it carries in the stage's item placements.
    int32_t m_nCarryItem = 0;
    int8_t m_nInheritFrom = 0;
    int16_t m_nInheritIndex = 0;
    cVector<uint8_t> m_vInherit;
    std::string m_strName;
    cVector<cCondData> m_vCond;
    cVector<cFlowData> m_vFlow;

    // What play reads of a character's entry every sub-step lies together, after its conditions and
    // flows (the members' order is not the file's, which the registration keeps).
    int8_t m_nCondMode = 0;
    int8_t m_bCondOnce = 0;
    int8_t m_bGroupSwitch = 0;
    // 0 on screen, 1 x only, 2 y only, 3 everywhere.
    int8_t m_nActiveArea = 0;
    int16_t m_nGroupSwitch = 0;
    int8_t m_nActivation = 0;
    int8_t m_bBlockChara = 0;
    int8_t m_nScale = 1;
    // 0 off, 1 on with shots still hitting, 2 on with shots passing through.
    int8_t m_nInvincible = 0;
    // 0 walks, 1 flies through blocks, 2 flies and collides, 3 flies and dies on touching a block.
    int8_t m_nFly = 0;
    // 0 left, 1 right.
    int8_t m_nDir = 0;
    // Extra copies placed with the character.
    int8_t m_nCopies = 0;
    int16_t m_nCopyX = 0;
    int16_t m_nCopyStepX = 0;
    int16_t m_nCopyY = 0;
    int16_t m_nCopyStepY = 0;
    int8_t m_bCopyMirrorX = 0;
    int8_t m_bCopyMirrorY = 0;
    // For a dedicated bitmap its 1-based number.
    int16_t m_nGraphic = 0;
    int8_t m_nGraphicKind = 1;
    int16_t m_nGraphicSub = 0;
    int16_t m_nAnimeSet = 0;
    // Depth layer 0-8.
    int8_t m_nZ = 3;
    int8_t m_bTransparent = 0;
    // Character effect at set-up, its run mode (1 reversed) and loop switch.
    int16_t m_nEffect = 0;
    int8_t m_nEffectMode = 0;
    int8_t m_bEffectLoop = 1;
    // Character effect when defeated and its run mode.
    int16_t m_nDeathEffect = 0;
    int8_t m_nDeathEffectMode = 0;
    int8_t m_bMarkShow = 0;
    int16_t m_nMark = 0;
    // 0 the player, 1 the computer.
    int8_t m_nOperate = 1;
    int8_t m_nInputDevice = 0;
    int8_t m_nSide = 1;
    int8_t m_nCharaId = 0;
    int8_t m_bFixDir = 1;
    int8_t m_nInvincibleShow = 0;
    int8_t m_bScrollSync = 0;
    int8_t m_nSightShape = 0;
    // Half blocks.
    int8_t m_nSight = 0;
    int32_t m_nMaxHp = 10;
    int32_t m_nMaxSp = 0;
    int16_t m_nStopEase = 10;
    // The stage hit box: 0 against characters, 1 against shots, 2 shots against characters, 3 32 x 32.
    int8_t m_nHitRange = 0;
    int32_t m_nPower = 0;
    int8_t m_nImpact = 0;
    int16_t m_nHitEffect = 0;
    int32_t m_nDefence = 0;
    int8_t m_nImpactResist = 0;
    int32_t m_nScore = 0;
    // A setting of the authoring tool, only stored, inherited and copied.
    int8_t m_nOpt49 = 1;
};
