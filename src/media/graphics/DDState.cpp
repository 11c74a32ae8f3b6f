#include "media/graphics/DDState.h"

#include <algorithm>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPaletteEffect.h"
#include "support/MesBox.h"

int bDirect3D = 0;
int bDDInitialized = 0;
BYTE bDDInitOnce = 0;
HWND hDDWnd = nullptr;
int nScreenWidth = 0, nScreenHeight = 0;
int nBpp = 0, nBytePerPixel = 0;
int nWindowMode = 0;
int nBackBufferCount = 0;
int bVSync = 0;
int nRefreshRate = 0, bSetRefreshRate = 0;
DDSURFACEDATA* lpSurfaceTable = nullptr;
BitmapDesc* lpSurfaceDesc = nullptr;
int nSurfaceCount = 0;
std::shared_ptr<d3d::Direct3D9> lpD3D;
std::shared_ptr<d3d::Device> lpDevice;
std::shared_ptr<ddraw::DirectDraw> lpDD;
std::shared_ptr<ddraw::Clipper> lpDDClipper;
std::shared_ptr<ddraw::Palette> lpDDPal;
RECT rcClient;
int nDesktopBpp = 0;
DWORD dwTransmit = 0;
std::atomic<int> nDialogBoxDepth{0};
DDCOLORMASK cmSurface, cmBackBuffer;

// Never destroyed: records of other parts of the program that outlive this file's objects at exit
// still leave the list in their destructors.
std::list<DDSURFACEDATA*>& lstD3DSurface = *new std::list<DDSURFACEDATA*>;

DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, PrimarySD, FadeSD;

DTCONTROL* lpDTCon = nullptr;
DTCONTROL* lpDTCon2 = nullptr;
DDCONTROL* lpDDCon = nullptr;
DDCONTROL* lpDDCon2 = nullptr;

PALETTEENTRY palCur[256];
PALETTEENTRY palBase[256];

namespace {
std::unique_ptr<DTCONTROL> dtControl;
std::unique_ptr<DDCONTROL> ddControl;

// The node of a surface in the restore list follows the record when the record moves.
void Repoint(DDSURFACEDATA* from, DDSURFACEDATA* to) {
    std::replace(lstD3DSurface.begin(), lstD3DSurface.end(), from, to);
}
}  // namespace

DDSURFACEDATA::DDSURFACEDATA(DDSURFACEDATA&& other) noexcept { *this = std::move(other); }

DDSURFACEDATA& DDSURFACEDATA::operator=(DDSURFACEDATA&& other) noexcept {
    if (this == &other) return *this;
    // The record moved over is let go as the program lets go of an overwritten record: its objects
    // are released, and it leaves the restore list.
    lstD3DSurface.remove(this);
    lpDT = std::move(other.lpDT);
    lpDDS = std::move(other.lpDDS);
    szName = std::move(other.szName);
    nWidth = other.nWidth;
    nHeight = other.nHeight;
    nTexWidth = other.nTexWidth;
    nTexHeight = other.nTexHeight;
    szFile = std::move(other.szFile);
    nDDMemory = other.nDDMemory;
    nMirrorW = other.nMirrorW;
    nMirrorH = other.nMirrorH;
    lpAlias = other.lpAlias;
    bReload = other.bReload;
    Repoint(&other, this);
    return *this;
}

// A record that goes out of existence cannot be restored any more.
DDSURFACEDATA::~DDSURFACEDATA() {
    if (!lstD3DSurface.empty()) lstD3DSurface.remove(this);
}

DTCONTROL* CreateDTControl() {
    dtControl = std::make_unique<DTCONTROL>();
    lpDTCon = lpDTCon2 = dtControl.get();
    return lpDTCon;
}

void FreeDTControl() {
    lpDTCon = lpDTCon2 = nullptr;
    dtControl.reset();
}

DDCONTROL* CreateDDControl() {
    ddControl = std::make_unique<DDCONTROL>();
    lpDDCon = lpDDCon2 = ddControl.get();
    return lpDDCon;
}

void FreeDDControl() {
    lpDDCon = lpDDCon2 = nullptr;
    ddControl.reset();
}

void ResetGraphicsState() {
    DDResetBatches();
    DDResetFillBatch();
    DDResetFades();
    SetMesBoxRoute(nullptr);
    FreeDTControl();
    FreeDDControl();
    lstD3DSurface.clear();
    for (DDSURFACEDATA* sd : {&BackBuffer, &VirBackBuffer, &WorkSD, &PrimarySD, &FadeSD}) *sd = DDSURFACEDATA{};
    lpDDClipper.reset();
    lpDDPal.reset();
    lpDD.reset();
    lpDevice.reset();
    lpD3D.reset();
    bDirect3D = bDDInitialized = 0;
    bDDInitOnce = 0;
    hDDWnd = nullptr;
    nScreenWidth = nScreenHeight = nBpp = nBytePerPixel = nWindowMode = nBackBufferCount = 0;
    bVSync = nRefreshRate = bSetRefreshRate = 0;
    lpSurfaceTable = nullptr;
    lpSurfaceDesc = nullptr;
    nSurfaceCount = 0;
    rcClient = RECT{};
    nDesktopBpp = 0;
    dwTransmit = 0;
    nDialogBoxDepth = 0;
    cmSurface = cmBackBuffer = DDCOLORMASK{};
    std::fill(std::begin(palCur), std::end(palCur), PALETTEENTRY{});
    std::fill(std::begin(palBase), std::end(palBase), PALETTEENTRY{});
}
