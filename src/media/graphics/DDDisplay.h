#pragma once
// Opening the display through Direct3D or DirectDraw, the per-frame scene, the render target and the
// virtual back buffer, the blit colour and texture-stage operations, the texture size rules,
// presenting a Direct3D frame, and releasing everything at shutdown.
#include "media/graphics/DDState.h"

BOOL DDInit(int bD3D, HWND hwnd, int width, int height, int bpp, int vsync, int windowMode, int backBufferCount,
            int refreshRate, int setRefreshRate, DDSURFACEDATA* surfaceTable, BitmapDesc* surfaceDesc, int count,
            int reserved = 0);
void DDRelease();
void DDEnd();

// Direct3D only (1 at once under DirectDraw): 0 when the device is lost.
int DDPresent(DWORD fps, int show, DDSURFACEDATA* font);
int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(int reserved, DDSURFACEDATA* sd);

void DDSetVirBackBuffer(int on);
int DDRedirectBackBuffer(DDSURFACEDATA*& sd);
void DDFlushVirBackBuffer(DDSURFACEDATA* target, DDSURFACEDATA* source);

void DDSetColor(D3DCOLOR color);
void DDResetColor();
void DDSetColorOp(D3DTEXTUREOP op);
void DDResetColorOp();
void DDSetAlphaOp(D3DTEXTUREOP op);
void DDResetAlphaOp();

// ShowCursor(FALSE) until the cursor's display count is below 0.
void DDHideCursor();

void DDAdjustTextureSize(int& width, int& height);
int DDCheckTextureSize(UINT width, UINT height);
void DDInitRenderStates();
// Names a DirectDraw set-up code in the debug log; FALSE for a failure code, TRUE otherwise.
BOOL DDCheckInitResult(int code);
