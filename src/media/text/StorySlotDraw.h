#pragma once
// The story menus' list of save slots: each present slot's number and save date, in the normal font.
#include "data/player/cStorySlot.h"
#include "media/graphics/DDState.h"

// The save date "yyyy/mm/dd hh:mm" of a present slot; nothing for an empty one.
void DrawDate(const cStorySlot& slot, DDSURFACEDATA* surface, int x, int y);
// count rows from slot first in a 320-pixel window, a line in palette colour 240 between rows.
void DrawStorySlotList(DDSURFACEDATA* surface, int x, int y, cVector<cStorySlot>& slots, int first, int count);
