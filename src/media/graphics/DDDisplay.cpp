/*
 * Opens the display for one of two back ends, chosen once in DDInit and kept in global state that
 * the other functions read. The Direct3D path builds a device and wraps its back buffer, then adds
 * a virtual back buffer and a work surface; the DirectDraw path builds a primary surface, back
 * buffer, fade surface and palette, full screen or in a window. During a frame, drawing happens
 * between DDBeginScene and DDPresent, which copies the virtual back buffer if it is on, closes the
 * scene and shows the picture. Functions that need the Direct3D control record or device return
 * early without it. DDRelease takes everything down, objects before the device or DirectDraw
 * object that made them.
 */
#include "media/graphics/DDDisplay.h"

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplayHooks.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDMesBox.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/system/Clock.h"
#include "platform/window/DisplayHost.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Timer.h"

namespace {

using platform::CurrentDisplayHost;

struct InitCodeName {
    int code;
    const char* name;
};

// DDCheckInitResult treats a code missing from this table as success, so a new set-up failure code
// must be entered here as well.
const InitCodeName kInitCodeNames[] = {
    {CREATEEX_ERR, "CREATEEX_ERR"},
    {SETCOOPLEVEL_ERR, "SETCOOPLEVEL_ERR"},
    {SETDISPLAYMODE_ERR, "SETDISPLAYMODE_ERR"},
    {CREATESURFACE_ERR, "CREATESURFACE_ERR"},
    {GETATTACHEDSURFACE_ERR, "GETATTACHEDSURFACE_ERR"},
    {CREATEPALETTE_ERR, "CREATEPALETTE_ERR"},
    {SETPALETTE_ERR, "SETPALETTE_ERR"},
    {CLIPPER_ERR, "CLIPPER_ERR"},
    {SETHWND_ERR, "SETHWND_ERR"},
    {SETCLIPPER_ERR, "SETCLIPPER_ERR"},
};

// Only for the log: a format without a case gives an empty string.
const char* FormatName(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    default: return "";
    }
}

// The call returns the new display count, and the cursor shows from 0 up: from -2 the loop calls
// twice. It calls at least once, so the count rises even when the cursor is already visible.
void ShowCursor() {
    while (CurrentDisplayHost().ShowCursor(true) < 0) {
    }
}

// The values are matched by position, so the order here has to follow the order of the fields in
// DDCOLORMASK: shifts first, then maxima.
DDCOLORMASK MaskOf(const platform::ChannelLayout& l) {
    return DDCOLORMASK{l.shiftR, l.shiftG, l.shiftB, l.shiftA, l.maxR, l.maxG, l.maxB, l.maxA};
}

// The present parameters for a window: vertical synchronisation needs a 60 Hz desktop, which is
// asked for when the desktop runs at another rate.
void WindowPresentParameters(D3DPRESENT_PARAMETERS& pp) {
    pp.Windowed = TRUE;
    // A zero size makes Direct3D take the size of the window's client area; a windowed device must
    // also leave the refresh rate at 0.
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    pp.FullScreen_RefreshRateInHz = 0;
    if (bVSync) {
        platform::DisplayHost& host = CurrentDisplayHost();
        // The second call is made only when the first has accepted the rate. A failure of either
        // is just logged, because the rate read back below decides.
        if (host.ChangeDesktopRefreshRate(60, true) != platform::DISP_CHANGE_SUCCESSFUL) {
            WriteReport("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
        } else if (int r = host.ChangeDesktopRefreshRate(60, false); r != platform::DISP_CHANGE_SUCCESSFUL) {
            WriteReportF("ChangeDisplaySettings Err = %x", r);
        }
        D3DDISPLAYMODE mode;
        lpD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
        WriteReportF("RefreshRate : %d", static_cast<int>(mode.RefreshRate));
        // The comparison is exact: a desktop reporting 59 loses vertical synchronisation too.
        // Clearing the global also makes DDPresent pace the frames by the clock.
        if (mode.RefreshRate != 60) {
            bVSync = 0;
            WriteReport("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
        }
    }
    pp.PresentationInterval = bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Returns 1 when the device and the back buffer's wrapper are ready, 0 otherwise. The control
// record must exist early, since the capabilities, formats and blit state gathered on the way are
// stored in it.
int InitDirect3D() {
    int ddi = d3d::Driver().ddiVersion;
    if (ddi < 9) {
        WriteReportF("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddi);
        return 0;
    }
    lpD3D = d3d::Direct3DCreate9(D3D_SDK_VERSION);
    if (!lpD3D) {
        WriteReport("ビデオカードがDirectX9をサポートしていません！");
        return 0;
    }
    DTCONTROL* con = CreateDTControl();
    con->dwColor = 0xFFFFFFFF;
    con->nColorOp = D3DTOP_MODULATE;
    con->nAlphaOp = D3DTOP_MODULATE;

    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferCount = 1;
    pp.hDeviceWindow = nullptr;
    pp.EnableAutoDepthStencil = FALSE;
    // Without this flag Direct3D refuses to lock the back buffer, and the blits that copy pixels
    // on locked surfaces could not reach it.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (nWindowMode) {
        WindowPresentParameters(pp);
    } else {
        // An exclusive Direct3D device made its window the full-screen picture; here the host does
        // it, as for DirectDraw.
        CurrentDisplayHost().SetFullScreenStyle(hDDWnd);
        pp.Windowed = FALSE;
        pp.BackBufferWidth = static_cast<UINT>(nScreenWidth);
        pp.BackBufferHeight = static_cast<UINT>(nScreenHeight);
        pp.FullScreen_RefreshRateInHz = 60;
        pp.PresentationInterval = bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
    }

    con->nAdapter = D3DADAPTER_DEFAULT;
    con->devType = D3DDEVTYPE_HAL;
    if (FAILED(lpD3D->GetDeviceCaps(con->nAdapter, con->devType, &con->d3dCaps))) WriteDebugLog("GetDeviceCaps Err");
    // The copy swap effect permits a single back buffer only, which the count of 1 above
    // satisfies.
    pp.SwapEffect = (con->d3dCaps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD
                                                                                     : D3DSWAPEFFECT_COPY;
    // These two limits steer DDAdjustTextureSize.
    con->bPow2 = (con->d3dCaps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    con->bSquareOnly = (con->d3dCaps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    con->bDynamicTexture = (con->d3dCaps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;

    // Textures keep one alpha bit at 16 bits. In a window the back buffer shares their layout;
    // full screen it is R5G6B5, whose green has six bits, so pixel copies need the second mask,
    // cmBackBuffer, to convert.
    if (nBpp == 16) {
        con->fmtTexture = D3DFMT_A1R5G5B5;
        cmSurface = MaskOf(platform::kLayoutA1R5G5B5);
        con->fmtBackBuffer = nWindowMode ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
        cmBackBuffer = MaskOf(nWindowMode ? platform::kLayoutA1R5G5B5 : platform::kLayoutR5G6B5);
    } else if (nBpp == 32) {
        con->fmtTexture = D3DFMT_A8R8G8B8;
        con->fmtBackBuffer = D3DFMT_X8R8G8B8;
        cmSurface = MaskOf(platform::kLayoutA8R8G8B8);
        // X8R8G8B8 and A8R8G8B8 hold their colours at the same bits, so the back buffer's mask
        // stays zero.
        cmBackBuffer = DDCOLORMASK{};
    } else {
        // Other depths, 8 bits among them, have no format here and end the set-up.
        return 0;
    }
    pp.BackBufferFormat = con->fmtBackBuffer;

    const char* kind = "Device HAL-HARD";
    // Vertex processing in hardware is tried first, then in software with the same parameters;
    // only when both fail does the set-up stop.
    HRESULT hr = lpD3D->CreateDevice(con->nAdapter, con->devType, hDDWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                     &lpDevice);
    if (FAILED(hr)) {
        kind = "Device HAL-SOFT";
        hr = lpD3D->CreateDevice(con->nAdapter, con->devType, hDDWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                 &lpDevice);
    }
    // Stored after the call because CreateDevice fills in values that were left open, such as the
    // zero size of a windowed back buffer.
    con->d3dpp = pp;
    con->fmtPresented = pp.BackBufferFormat;
    if (FAILED(hr)) {
        WriteDebugLog("CreateDevice Err");
        return 0;
    }
    WriteReport(kind);
    WriteReport(FormatName(con->fmtBackBuffer));

    // States belong to the device, so a new one needs them set again. The alpha reset also
    // replaces the D3DTOP_MODULATE stored above with D3DTOP_SELECTARG1.
    DDInitRenderStates();
    DDResetColor();
    DDResetColorOp();
    DDResetAlphaOp();

    // The device already owns the back buffer's surface, so its record is filled by hand instead
    // of through DDCreateSurface.
    BackBuffer.lpDT = std::make_unique<DTDATA>();
    BackBuffer.nWidth = BackBuffer.nTexWidth = nScreenWidth;
    BackBuffer.nHeight = BackBuffer.nTexHeight = nScreenHeight;
    BackBuffer.nDDMemory = 0;
    BackBuffer.szName = "BackBuffer";
    DTDATA& back = *BackBuffer.lpDT;
    back.nSerial = 0;
    back.nMemType = DTMEMORYTYPE_VIDEO_RT;
    back.bRenderTarget = 1;
    back.bColorKey = 0;
    // Room for the four corners of one quad. A managed buffer outlives a device reset without
    // being made again.
    hr = lpDevice->CreateVertexBuffer(4 * sizeof(D3DTLVERTEX), D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                      &back.lpVB);
    if (FAILED(hr)) {
        WriteReportF("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back.lpSurface);
    // Serial 0 is taken by the back buffer, so the counter starts at 1 before the surfaces below
    // are created.
    con->nSurfaceSerial = 1;
    con->nFontSerial = 0;

    VirBackBuffer.lpDT = std::make_unique<DTDATA>();
    // The virtual back buffer has a record but no surface yet, so this only stores the switch and
    // lpParkSD and leaves the render target alone.
    DDSetVirBackBuffer(0);
    con->bFlushVirBack = 0;
    if (DDCreateSurface(&VirBackBuffer, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0))
        VirBackBuffer.szName = "VirBackBuffer";
    if (DDCreateSurface(&WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0))
        WorkSD.szName = "WorkSD";

    if (nWindowMode == 0) DDHideCursor();
    return 1;
}

// A palette of 256 entries that DirectDraw accepts before the program's own palette is loaded.
std::shared_ptr<ddraw::Palette> CreateStartPalette(bool window) {
    // In a window the first and last ten entries belong to the system's fixed colours. PC_EXPLICIT
    // makes such an entry name a hardware palette index: entry 250 stands for index 250. The 236
    // between are reserved for the program.
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
        BYTE v = static_cast<BYTE>(i);
        if (!window)
            entries[i] = PALETTEENTRY{v, v, static_cast<BYTE>(i == 0 ? 255 : 0), PC_RESERVED};
        else if (i < 10 || i >= 246)
            entries[i] = PALETTEENTRY{v, 0, 0, PC_EXPLICIT};
        else
            entries[i] = PALETTEENTRY{v, v, 0, PC_RESERVED};
    }
    std::shared_ptr<ddraw::Palette> pal;
    if (FAILED(lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &pal))) return nullptr;
    return pal;
}

// Above 8 bits the palette only names colours and the channel layout comes from the primary surface;
// at 8 bits the palette is the display's own.
int SetUpPalette(bool window, int depth) {
    // Needs the DirectDraw object and the primary surface, so it runs after
    // CreateDirectDrawAndPrimary. The palette is created at every depth but attached to the
    // primary surface only at 8 bits or less.
    lpDDPal = CreateStartPalette(window);
    if (!lpDDPal) {
        WriteReport("CreatePalette Err");
        return CREATEPALETTE_ERR;
    }
    if (depth > 8) {
        DDReadColorMasks(cmSurface);
    } else if (FAILED(PrimarySD.lpDDS->lpDDSurface->SetPalette(lpDDPal))) {
        WriteReport("SetPalette Err");
        return SETPALETTE_ERR;
    }
    return 0;
}

// Returns 0 or the code of the step that failed. The order is fixed by DirectDraw: the cooperative
// level comes before a mode change and before any surface is created.
int CreateDirectDrawAndPrimary(DWORD cooperation, DDSURFACEDESC2& primary) {
    if (FAILED(ddraw::DirectDrawCreateEx(nullptr, &lpDD))) {
        WriteReport("DirectDrawCreateEx Err");
        return CREATEEX_ERR;
    }
    if (FAILED(lpDD->SetCooperativeLevel(hDDWnd, cooperation))) {
        WriteReport("SetCooperativeLevel Err");
        return SETCOOPLEVEL_ERR;
    }
    // Only an exclusive display changes the mode. If a wanted rate, say 75, is refused, the same
    // mode is asked for again with rate 0, the driver's choice; without bSetRefreshRate that
    // second call is the only one. An error needs the last call to fail.
    if ((cooperation & DDSCL_EXCLUSIVE) &&
        (!bSetRefreshRate ||
         FAILED(lpDD->SetDisplayMode(nScreenWidth, nScreenHeight, nBpp, static_cast<DWORD>(nRefreshRate), 0))) &&
        FAILED(lpDD->SetDisplayMode(nScreenWidth, nScreenHeight, nBpp, 0, 0))) {
        WriteReport("SetDisplayMode Err");
        return SETDISPLAYMODE_ERR;
    }
    // Has to come first, because the surface is written through PrimarySD.lpDDS.
    DDPrepareSurface(&PrimarySD);
    if (FAILED(lpDD->CreateSurface(&primary, &PrimarySD.lpDDS->lpDDSurface))) {
        WriteReport("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    return 0;
}

// Builds a flipping chain the size of the screen. The sizes are set before any surface exists, and
// the cursor is hidden only after every step has succeeded.
int InitDirectDrawFullScreen() {
    FadeSD.nDDMemory = 1;
    for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &FadeSD}) {
        sd->nWidth = nScreenWidth;
        sd->nHeight = nScreenHeight;
    }
    PrimarySD.nDDMemory = BackBuffer.nDDMemory = 0;
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // One back buffer stays one; any other request, 0 or 5 for example, becomes two.
    desc.dwBackBufferCount = nBackBufferCount == 1 ? 1 : 2;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (int code = CreateDirectDrawAndPrimary(DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE, desc)) return code;
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    DDPrepareSurface(&BackBuffer);
    // The back buffer was created along with the primary surface as part of the chain, so it is
    // fetched here and not created.
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->GetAttachedSurface(&caps, &BackBuffer.lpDDS->lpDDSurface))) {
        WriteReport("GetAttachedSurface Err");
        return GETATTACHEDSURFACE_ERR;
    }
    if (!DDCreateSurface(&FadeSD, nScreenWidth, nScreenHeight, 0, 1, 0, 0, 0)) return CREATESURFACE_ERR;
    if (int code = SetUpPalette(false, nBpp)) return code;
    DDHideCursor();
    return 0;
}

int InitDirectDrawWindow() {
    // The primary surface of a window holds the window's picture, which the window thread scales into
    // the window wherever it is on the desktop: the picture starts at the surface's origin.
    const RECT onScreen = CurrentDisplayHost().ClientRectOnScreen(hDDWnd);
    // A client area from (100, 80) to (740, 560) gives 640 by 480, and rcClient becomes {0, 0,
    // 640, 480}. The surfaces take this size, not nScreenWidth and nScreenHeight.
    int w = onScreen.right - onScreen.left, h = onScreen.bottom - onScreen.top;
    rcClient = RECT{0, 0, w, h};
    for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &FadeSD}) {
        sd->nWidth = w;
        sd->nHeight = h;
    }
    PrimarySD.nDDMemory = BackBuffer.nDDMemory = 0;
    FadeSD.nDDMemory = 1;
    // A window leaves the display mode alone, so the palette set-up below goes by the desktop's
    // depth and not by nBpp.
    nDesktopBpp = CurrentDisplayHost().DesktopBitsPerPixel();
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (int code = CreateDirectDrawAndPrimary(DDSCL_NORMAL, desc)) return code;
    // There is no flipping chain in a window: the back buffer is a surface of its own.
    if (!DDCreateSurface(&BackBuffer, w, h, 0, BackBuffer.nDDMemory, 0, 0, 0) ||
        !DDCreateSurface(&FadeSD, w, h, 0, 1, 0, 0, 0))
        return CREATESURFACE_ERR;
    if (int code = SetUpPalette(true, nDesktopBpp)) return code;
    // The clipper takes its visible region from the window, so it must know the window before it
    // is attached to the primary surface.
    if (FAILED(lpDD->CreateClipper(0, &lpDDClipper))) {
        WriteReport("CreateClipper Err");
        return CLIPPER_ERR;
    }
    if (FAILED(lpDDClipper->SetHWnd(0, hDDWnd))) {
        WriteReport("SetHWnd Err");
        return SETHWND_ERR;
    }
    if (FAILED(PrimarySD.lpDDS->lpDDSurface->SetClipper(lpDDClipper))) {
        WriteReport("SetClipper Err");
        return SETCLIPPER_ERR;
    }
    ShowCursor();
    return 0;
}

void ReleaseSurfaceTable() {
    // A display opened without a table passes here with nothing to release.
    for (int i = 0; lpSurfaceTable && i < nSurfaceCount; ++i) DDReleaseSurface(&lpSurfaceTable[i]);
}

}  // namespace

// Returns TRUE once the display is open. The arguments go into the globals first because the
// set-up functions take no parameters for them and read them from there.
BOOL DDInit(int bD3D, HWND hwnd, int width, int height, int bpp, int vsync, int windowMode, int backBufferCount,
            int refreshRate, int setRefreshRate, DDSURFACEDATA* surfaceTable, BitmapDesc* surfaceDesc, int count,
            int) {
    bDirect3D = bD3D;
    hDDWnd = hwnd;
    nScreenWidth = width;
    nScreenHeight = height;
    nBpp = bpp;
    nBytePerPixel = bpp / 8;
    bVSync = vsync;
    nWindowMode = windowMode;
    nBackBufferCount = backBufferCount;
    nRefreshRate = refreshRate;
    bSetRefreshRate = setRefreshRate;
    lpSurfaceTable = surfaceTable;
    lpSurfaceDesc = surfaceDesc;
    nSurfaceCount = count;
    WriteReportF("VSync : %d", vsync);

    if (bD3D) {
        if (!InitDirect3D()) return FALSE;
    } else if (windowMode == 0 || windowMode == 1) {
        // The previous display goes before the new control record is made, so that the release does not
        // take the new record with it.
        if (windowMode == 0) {
            if (bDDInitOnce) DDEnd();
            CurrentDisplayHost().SetFullScreenStyle(hwnd);
        } else {
            // The mode has to be restored while the old DirectDraw object still exists; DDRelease
            // below drops it.
            if (lpDD) lpDD->RestoreDisplayMode();
            if (bDDInitOnce) DDRelease();
        }
        CreateDDControl();
        int code = windowMode == 0 ? InitDirectDrawFullScreen() : InitDirectDrawWindow();
        if (!DDCheckInitResult(code)) return FALSE;
    } else {
        // Under DirectDraw any other window mode gets a control record but no surfaces, and still
        // counts as initialised.
        CreateDDControl();
    }
    // Reached only on success, so a failed opening installs no hooks. bDDInitOnce makes the next
    // DirectDraw opening release this display first.
    bDDInitialized = 1;
    bDDInitOnce = 1;
    SetDisplayHooks(&GraphicsDisplayHooks());
    // System boxes would hide behind a full-screen picture: boxes go over the display instead.
    SetMesBoxRoute(nWindowMode == 0 ? DDMesBox : nullptr);
    return TRUE;
}

// Each half is guarded by its own object, so a call with nothing open, or a second call, passes
// through. The hooks and the box route go first, so that nothing asks a display that is half
// released.
void DDRelease() {
    SetDisplayHooks(nullptr);
    SetMesBoxRoute(nullptr);
    // A dialog still open keeps no mode of a display that is gone.
    nDialogBoxDepth = 0;
    // Pending batches are dropped while the surfaces still exist.
    DDResetBatches();
    DDResetFillBatch();
    if (lpDD) {
        ReleaseSurfaceTable();
        lpDDClipper.reset();
        lpDDPal.reset();
        DDReleaseSurface(&BackBuffer);
        DDReleaseSurface(&PrimarySD);
        DDReleaseSurface(&FadeSD);
        // The weak pointer expires with the last owner, so it tells whether anything besides lpDD
        // still held the object.
        std::weak_ptr<ddraw::DirectDraw> left = lpDD;
        lpDD.reset();
        // Every object holds the DirectDraw object; one that is still alive was never released.
        if (!left.expired()) platform::ShowMessageBox(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    }
    FreeDDControl();
    if (lpD3D) {
        // Surfaces are released before the device that created them, and the device before lpD3D.
        // The control record goes last.
        ReleaseSurfaceTable();
        DDReleaseSurface(&WorkSD);
        DDReleaseSurface(&VirBackBuffer);
        DDReleaseSurface(&BackBuffer);
        lpDevice.reset();
        lpD3D.reset();
    }
    FreeDTControl();
}

void DDEnd() { DDRelease(); }

// The counterpart of ShowCursor: a count of 1 goes to 0 and then -1, where the loop ends.
void DDHideCursor() {
    while (CurrentDisplayHost().ShowCursor(false) >= 0) {
    }
}

// Only a lost device gives 0; other results of Present count as shown.
int DDPresent(DWORD fps, int show, DDSURFACEDATA* font) {
    if (!lpDTCon || !lpDevice) return 1;
    // This copy is still drawing, so it comes before the scene is closed.
    if (lpDTCon->bVirBackBuffer) DDFlushVirBackBuffer(&BackBuffer, &VirBackBuffer);
    // With vertical synchronisation Present does the waiting. Otherwise IsFlipTime is polled,
    // sleeping a millisecond between tries to leave the processor free.
    if (!bVSync)
        while (!IsFlipTime(fps, show, font)) platform::CurrentClock().SleepMs(1);
    // Direct3D does not allow Present inside an open scene.
    DDEndScene();
    if (lpDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) {
        // A full-screen window is minimised when the device is lost; a windowed one stays as it
        // is.
        if (nWindowMode == 0) CurrentDisplayHost().ShowWindow(hDDWnd, platform::SW_SHOWMINNOACTIVE);
        return 0;
    }
    return 1;
}

// May be called repeatedly: an open scene is kept and answers 1, since Direct3D rejects a nested
// BeginScene.
int DDBeginScene() {
    if (!lpDTCon || !lpDevice) return 0;
    if (lpDTCon->bInScene) return 1;
    HRESULT hr = lpDevice->BeginScene();
    if (FAILED(hr)) {
        WriteReportF("BeginScene Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    lpDTCon->bInScene = 1;
    return 1;
}

void DDEndScene() {
    if (!lpDTCon || !lpDevice || !lpDTCon->bInScene) return;
    lpDevice->EndScene();
    lpDTCon->bInScene = 0;
}

// Returns 0 and keeps the current target when the surface was not made as a render target or the
// device refuses it.
int DDSetRenderTarget(int, DDSURFACEDATA* sd) {
    if (!lpDTCon || !lpDevice || !sd || !sd->lpDT || !sd->lpDT->bRenderTarget) return 0;
    HRESULT hr = lpDevice->SetRenderTarget(0, sd->lpDT->lpSurface);
    if (FAILED(hr)) {
        WriteReportF("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), sd->szFile.c_str());
        return 0;
    }
    return 1;
}

void DDSetVirBackBuffer(int on) {
    if (!lpDTCon) return;
    // Switching off first copies the finished drawing to the real back buffer, which would
    // otherwise miss it. Setting the same state again copies nothing.
    if (lpDTCon->bVirBackBuffer && !on && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
        DDFlushVirBackBuffer(&BackBuffer, &VirBackBuffer);
    lpDTCon->bVirBackBuffer = on;
    // The device's target is set to the buffer that is not in use for drawing: the real one while
    // the virtual one is on, the virtual one while it is off.
    lpDTCon->lpParkSD = on ? &BackBuffer : &VirBackBuffer;
    if (lpDTCon->lpParkSD->lpDT && lpDTCon->lpParkSD->lpDT->lpSurface) DDSetRenderTarget(0, lpDTCon->lpParkSD);
}

// Changes the caller's pointer and returns 1 only for BackBuffer while the virtual one is on;
// other surfaces pass unchanged with 0.
int DDRedirectBackBuffer(DDSURFACEDATA*& sd) {
    if (lpDTCon && lpDTCon->bVirBackBuffer && sd == &BackBuffer) {
        sd = &VirBackBuffer;
        return 1;
    }
    return 0;
}

// The copy is the blit of the whole virtual back buffer without transparency; the alpha operation is
// switched off so that the copy is opaque whatever alpha the drawing left in it.
void DDFlushVirBackBuffer(DDSURFACEDATA* target, DDSURFACEDATA* source) {
    if (!lpDTCon || !target || !source) return;
    lpDTCon->bFlushVirBack = 1;
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBlt(target, 0, 0, source->nWidth, source->nHeight, source, 0, 0, BLT_OPAQUE);
    // Sets the default operation, not the one in force before the call, so a caller with its own
    // alpha operation must set it again.
    DDResetAlphaOp();
    lpDTCon->bFlushVirBack = 0;
}

void DDSetColor(D3DCOLOR color) {
    if (lpDTCon) lpDTCon->dwColor = color;
}
// White multiplied with a texel leaves the texel as it is, so this colour together with
// D3DTOP_MODULATE draws the picture unchanged.
void DDResetColor() { DDSetColor(0xFFFFFFFF); }
void DDSetColorOp(D3DTEXTUREOP op) {
    if (lpDTCon) lpDTCon->nColorOp = op;
}
void DDResetColorOp() { DDSetColorOp(D3DTOP_MODULATE); }
void DDSetAlphaOp(D3DTEXTUREOP op) {
    if (lpDTCon) lpDTCon->nAlphaOp = op;
}
// D3DTOP_SELECTARG1 takes the stage's first alpha argument alone, without multiplying in the
// second.
void DDResetAlphaOp() { DDSetAlphaOp(D3DTOP_SELECTARG1); }

// Enlarges a size to one the card accepts, never shrinking it. Powers of two come first, then the
// square: 640 by 480 becomes 1024 by 512 and, on a square-only card, 1024 by 1024.
void DDAdjustTextureSize(int& width, int& height) {
    if (!lpDTCon) return;
    if (lpDTCon->bPow2) {
        for (int* v : {&width, &height}) {
            unsigned u = static_cast<unsigned>(*v);
            if (u == 0 || (u & (u - 1)) == 0) continue;
            // Finds the highest set bit and doubles it: 640 gives 512, then 1024. Zero and exact
            // powers of two were skipped above, so 512 is not doubled.
            unsigned top = 1;
            while (u >>= 1) top <<= 1;
            *v = static_cast<int>(top << 1);
        }
    }
    if (lpDTCon->bSquareOnly) width = height = std::max(width, height);
}

// Both sides are checked before returning, so a picture too large in both gets two reports.
// Without a control record there is no limit and the answer is 1.
int DDCheckTextureSize(UINT width, UINT height) {
    if (!lpDTCon) return 1;
    int ok = 1;
    if (width > lpDTCon->d3dCaps.MaxTextureWidth) {
        WriteReportF("このビデオカードでは横幅%dを超える画像はサポートされていません！",
                     static_cast<int>(lpDTCon->d3dCaps.MaxTextureWidth));
        ok = 0;
    }
    if (height > lpDTCon->d3dCaps.MaxTextureHeight) {
        WriteReportF("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
                     static_cast<int>(lpDTCon->d3dCaps.MaxTextureHeight));
        ok = 0;
    }
    return ok;
}

void DDInitRenderStates() {
    if (!lpDevice) return;
    // Quads are drawn whichever way their corners run, and without depth testing a later one
    // covers an earlier one.
    lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The result is source times alpha plus target times one minus alpha: alpha 255 replaces the
    // target, 0 leaves it.
    lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    for (DWORD s = 0; s < 2; ++s) {
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        // Point sampling takes one texel as it is, so a 1:1 blit is not blurred by its neighbours.
        lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
}

BOOL DDCheckInitResult(int code) {
    for (const InitCodeName& n : kInitCodeNames)
        if (n.code == code) {
            WriteDebugLog(n.name);
            return FALSE;
        }
    return TRUE;
}
