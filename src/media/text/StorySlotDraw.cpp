#include "media/text/StorySlotDraw.h"

#include "media/graphics/DDFill.h"
#include "media/text/FontSetup.h"

void DrawDate(const cStorySlot& slot, DDSURFACEDATA* surface, int x, int y) {
    if (!slot.m_bPresent) return;
    const SYSTEMTIME& t = slot.m_stSaveTime;
    fontMain[1].Printf(surface, x, y, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
}

void DrawStorySlotList(DDSURFACEDATA* surface, int x, int y, cVector<cStorySlot>& slots, int first, int count) {
    fontMain[1].DrawWindow(surface, x, y, 320, 16 * count);
    for (int i = 0; i < count; ++i) {
        const int slot = first + i;
        // Every slot has its number, saved or not, so that a new game can pick an empty one; rows past
        // the last slot stay empty.
        if (slot >= 0 && static_cast<size_t>(slot) < slots.size()) {
            fontMain[1].Printf(surface, x + 16, y + 16 * i, "%d", slot + 1);
            DrawDate(slots.At(slot), surface, x + 64, y + 16 * i);
        }
        if (i + 1 < count) DDFillRect(surface, x, y + 16 * i + 15, 320, 1, 240);
    }
}
