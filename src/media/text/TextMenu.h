#pragma once
// A menu of consecutive screen texts of the system data drawn as one window panel.
#include "data/system/SystemData.h"
#include "media/graphics/DDState.h"

// count texts of m_vText from first, one per line (after one blank for the cursor when indent is not
// 0), in a panel on the back buffer at (x, y) in the normal font; the surface is not used. Texts are
// drawn as they stand: a per-cent sign is an ordinary character.
void DrawTextMenu(const cSystemData& system, DDSURFACEDATA* surface, int x, int y, int first, int count, int indent);
