#pragma once
// What the stage and the common palette do with their three lists of block, character and item
// entries alike.
#include "data/palette/cBlockPalette.h"
#include "data/palette/cCharaPalette.h"
#include "data/palette/cItemPalette.h"

// Entry 0 of every palette is the empty entry: whatever the file held, its registered fields get the
// entry defaults and its switches are all off. Its position, conditions, flows and commands stay.
void ResetEmptyEntries(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items);
// Every palette holds the empty entry and at least one more: shorter lists grow to 2 default entries.
void GrowPalettes(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items);
// Both reference checks of every entry: blocks CheckRefs and CheckItemRef, characters and items
// CheckRefs and CheckCmdRefs.
void CheckPaletteRefs(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas, cVector<cItemPalette>& items);
// Turns every inheritance switch off, keeping how many there are.
void ClearInheritSwitches(cVector<cBlockPalette>& blocks, cVector<cCharaPalette>& charas,
                          cVector<cItemPalette>& items);
