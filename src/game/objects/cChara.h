#pragma once
// Every character other than the hero: the enemies, allies and block characters placed in the stage
// or summoned by commands. A character may carry one item, which it drops when it is defeated.
#include <cstdint>

#include "game/objects/cCharaBase.h"
#include "game/objects/cItem.h"

struct DDSURFACEDATA;

class cChara : public cCharaBase {
public:
    // A block character's rectangles are its whole hit box; the others scale with the giant factor.
    void ScaleHitRects(int scale) override;
    void SyncHitRectsX() override;
    void SyncHitRectsY() override;
    // All state of src; from another stage character also its carried item and its activity state,
    // so that the copy a spawner puts into the character list is the character it built.
    void CopyFrom(const cCharaBase& src) override;
    cItem* GetCarriedItem() override { return &m_item; }
    int ClampX() override;
    int ClampY() override;
    // One flow step in a movement sub-step: base speeds, the per-step clears, the flows, the animation.
    // 1 when the character's HP is used up.
    int RunFlows(int dying) override;

    // Creation from a character palette entry at start point (x, y), carrying a copy of `item` (null:
    // none), as copy `groupIndex` of its placement or summon, with `parent` as its summoner.
    void InitFromDef(int id, const cCharaPalette& entry, const cItem* item, double x, double y, int groupIndex,
                     cCharaBase* parent);
    // Column and row are the stage's own cells, without the block map's border.
    void PlaceAtBlock(int column, int row);
    // Whether the character stands in its active area; one that does turns on its linked switch.
    bool CheckActiveArea(cVector<uint8_t>& switches);
    // Whether the character acts in this sub-step.
    bool CheckActivation(const cVector<uint8_t>& switches);
    // The carried item's icon over the character, blinking: drawn in 33 of every 96 frames.
    void DrawItemIcon(DDSURFACEDATA* target);

    // Movement of one sub-step: 4 when the character left the stage sideways, 8 (airborne) when it
    // left it at the top or bottom, 7 (walking) when it fell out; otherwise the stage clamp's code.
    int MoveX() override;
    int MoveY() override;
    // The jump command: the jump starts once the character can jump and ends when it stands again.
    void Jump(cCmdRun* run) override;

    // What the activity update reads every sub-step lies together, apart from the carried item.
    int32_t m_bInArea = 0;
    // Acts in this sub-step (the play scene's activity update decides).
    int32_t m_bActing = 0;
    int32_t m_bAreaIgnoreX = 0;
    int32_t m_bAreaIgnoreY = 0;
    int32_t m_bStarted = 0;
    int32_t m_nIconBlink = 0;
    cItem m_item;
};
