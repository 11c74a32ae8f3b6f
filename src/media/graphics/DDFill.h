#pragma once
// Rectangle fills with a palette number or a ready colour, and the Direct3D fill batch that draws many
// fills in one pass per target.
#include <memory>
#include <vector>

#include "media/graphics/DDState.h"

// One queued fill of the fill batch.
struct DDFILLDATA {
    DDSURFACEDATA* lpSD = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    D3DCOLOR dwColor = 0;
};

// 1 while the fill batch is open; its fills, in the order they were made.
extern int bFillBatch;
extern std::vector<DDFILLDATA> vecFillBatch;

int DDFillRect(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD dwPalNum);
void DDClearSurface(DDSURFACEDATA* sd, DWORD dwPalNum);
// The colour is a D3DCOLOR under Direct3D and a pixel value under DirectDraw.
int DDFillRectColor(DDSURFACEDATA* sd, int x, int y, int w, int h, DWORD color);
void DDClearSurfaceColor(DDSURFACEDATA* sd, DWORD color);

void DDBeginFillBatch();
void DDEndFillBatch();
// Forgets the fill batch (the display's end; tests).
void DDResetFillBatch();
