#pragma once
// The text menus of the play scene (the pause menu, the continue question): menus of entries that can
// be switched off one by one. Only enabled entries are shown, in order, one per 16-pixel row.
#include "data/system/MenuItem.h"
#include "media/graphics/DDState.h"

class cCmd {
public:
    static int CountEnabled(const cVector<cMenuItem>& menu);
    // The entry shown on `row` (from 0); 0 when there is none.
    static int GetCmdNum(int row, const cVector<cMenuItem>& menu);
    // The left edge of the menu centred on x.
    static int CenterX(int x, const cVector<cMenuItem>& menu);
    // The menu's panel and texts; the caller draws the cursor.
    static void Draw(DDSURFACEDATA* target, int x, int y, const cVector<cMenuItem>& menu);
};
