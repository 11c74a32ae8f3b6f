#pragma once
// An item of a stage: placed at set-up, dropped by shots, or carried by a character and handed over
// when that character is defeated. When the hero takes it, the hero runs the item's commands.
#include <cstdint>

#include "data/palette/cItemPalette.h"
#include "game/objects/cGameObj.h"

// Every item plays one list: its two cells side by side, 15 frames each, over and over.
extern const ANIMSRC* const tblItemFrames[];

class cItem : public cGameObj {
public:
    // A giant item grows upwards from its cell's bottom by its whole height and draw offset.
    void AdjustYOnRescale(int scale, int oldScale, int flag) override;

    // The item of `entry`: its hit box is the stage's item size centred in the 32 x 32 graphic. A
    // carried item is present at once and keeps scale 1 until it is dropped. The loops of the item's
    // commands are unrolled. Answers 1.
    int InitFromDef(int id, const cItemPalette& entry, int carried);
    // Column and row are the stage's own cells, without the block map's border.
    void PlaceAtBlock(int column, int row, int flag);
    // Every member of `other`: the object's state, the entry with its texts and lists, the carried flag.
    void CopyFrom(const cItem& other);
    // The item's cell at its screen rectangle, stretched when the item is giant, and its emblem over
    // it. frozen: the cells do not alternate.
    void Draw(struct DDSURFACEDATA* target, int frozen);

    cItemPalette m_palDef;
    // Carried by a character: it counts as present, is not scaled at creation and is neither picked
    // up nor drawn on its own.
    int32_t m_bCarried = 0;
};
