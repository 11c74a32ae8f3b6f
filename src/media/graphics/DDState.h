#pragma once
// The graphics library's program-wide state: the display variables, the control record of the back end
// in use, the channel layouts, the global surfaces and the surface record that callers own and pass
// by pointer. A null lpDTCon means DirectDraw for every function of the library; before DDInit and
// after DDRelease everything behaves as DirectDraw with no objects.
#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "data/BitmapDesc.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/ddraw/SoftDDraw.h"
#include "platform/graphics/GraphicsTypes.h"

namespace d3d = platform::d3d;
namespace ddraw = platform::ddraw;

// Where each colour channel lies in a pixel: its lowest bit and its largest value.
struct DDCOLORMASK {
    int nShiftR = 0, nShiftG = 0, nShiftB = 0, nShiftA = 0;
    int nMaxR = 0, nMaxG = 0, nMaxB = 0, nMaxA = 0;
};

// Results of opening the DirectDraw display and of the bitmap loader; 0 is success.
enum DDRESULTCODE {
    CREATEEX_ERR = 1,
    SETCOOPLEVEL_ERR = 2,
    SETDISPLAYMODE_ERR = 3,
    CREATESURFACE_ERR = 4,
    GETATTACHEDSURFACE_ERR = 5,
    CREATEPALETTE_ERR = 6,
    SETPALETTE_ERR = 7,
    LOADIMAGE_ERR = 8,
    SETCOLORKEY_ERR = 9,
    CLIPPER_ERR = 10,
    SETHWND_ERR = 11,
    SETCLIPPER_ERR = 12,
};

enum DTMEMORYTYPE {
    // Empty surfaces: a render target with a system-memory copy; loaded surfaces: a managed texture.
    DTMEMORYTYPE_VIDEO_RT = 0,
    // A dynamic system-memory texture; also where a surface goes when video memory runs out.
    DTMEMORYTYPE_SYSTEM = 1,
    // Not supported: replaced by DTMEMORYTYPE_VIDEO_RT.
    DTMEMORYTYPE_VIDEO_NORT = 2,
};

// The Direct3D part of a surface.
struct DTDATA {
    int nSerial = 0;
    std::shared_ptr<d3d::Surface> lpSurface;
    std::shared_ptr<d3d::Surface> lpSystemSurface;
    std::shared_ptr<d3d::VertexBuffer> lpVB;
    std::shared_ptr<d3d::Texture> lpTexture;
    D3DSURFACE_DESC desc;
    int nMemType = 0;
    int bColorKey = 0;
    int bRenderTarget = 0;
    // One palette number per pixel, nHeight rows of the lock pitch in pixels; empty when there is none.
    std::vector<BYTE> lpIndexMap;
};

// The DirectDraw part of a surface.
struct DDSDATA {
    std::shared_ptr<ddraw::Surface> lpDDSurface;
    std::vector<BYTE> lpIndexMap;
};

struct DDSURFACEDATA {
    std::unique_ptr<DTDATA> lpDT;
    std::unique_ptr<DDSDATA> lpDDS;
    // "OffScreen", "OffScreenFromFile" or the name of a global surface; set under Direct3D only.
    std::string szName;
    int nWidth = 0;
    int nHeight = 0;
    int nTexWidth = 0;
    int nTexHeight = 0;
    // The bitmap the surface was loaded from; "E" for an empty Direct3D surface.
    std::string szFile;
    int nDDMemory = 0;
    int nMirrorW = 0;
    int nMirrorH = 0;
    DDSURFACEDATA* lpAlias = nullptr;
    int bReload = 0;

    DDSURFACEDATA() = default;
    // Records live in the program's vectors, which move them when they grow; a moved record keeps its
    // place in lstD3DSurface, so that the device restore finds it at its new address.
    DDSURFACEDATA(DDSURFACEDATA&& other) noexcept;
    DDSURFACEDATA& operator=(DDSURFACEDATA&& other) noexcept;
    DDSURFACEDATA(const DDSURFACEDATA&) = delete;
    DDSURFACEDATA& operator=(const DDSURFACEDATA&) = delete;
    ~DDSURFACEDATA();
};

// The Direct3D control record.
struct DTCONTROL {
    D3DFORMAT fmtBackBuffer = D3DFMT_UNKNOWN;
    D3DFORMAT fmtTexture = D3DFMT_UNKNOWN;
    D3DPRESENT_PARAMETERS d3dpp;
    UINT nAdapter = 0;
    D3DDEVTYPE devType = D3DDEVTYPE_HAL;
    D3DFORMAT fmtPresented = D3DFMT_UNKNOWN;
    D3DCAPS9 d3dCaps;
    int bPow2 = 0;
    int bSquareOnly = 0;
    int bDynamicTexture = 0;
    int bVirBackBuffer = 0;
    DDSURFACEDATA* lpParkSD = nullptr;
    int bFlushVirBack = 0;
    RGBTRIPLE rgbTransmit;
    RGBTRIPLE rgbTransmitFile;
    DWORD dwTransmit_32 = 0;
    DWORD dwTransmitBack_32 = 0;
    WORD wTransmit_16 = 0;
    WORD wTransmitBack_16 = 0;
    int bInScene = 0;
    D3DCOLOR dwColor = 0xFFFFFFFF;
    D3DTEXTUREOP nColorOp = D3DTOP_MODULATE;
    D3DTEXTUREOP nAlphaOp = D3DTOP_MODULATE;
    int nSurfaceSerial = 0;
    int nFontSerial = 0;
    std::string strTextureError;
    // The lens character effect copies its intermediate image to the target even without a colour
    // pair; 0 (the display never sets it) draws the lens straight to the target.
    int bLensWork = 0;
};

// The DirectDraw control record.
struct DDCONTROL {
    RGBTRIPLE rgbTransmit;
    RGBTRIPLE rgbTransmitFile;
    int nFontSerial = 0;
};

extern int bDirect3D;
extern int bDDInitialized;
extern BYTE bDDInitOnce;
extern HWND hDDWnd;
extern int nScreenWidth, nScreenHeight;
extern int nBpp, nBytePerPixel;
extern int nWindowMode;
extern int nBackBufferCount;
extern int bVSync;
extern int nRefreshRate, bSetRefreshRate;
extern DDSURFACEDATA* lpSurfaceTable;
extern BitmapDesc* lpSurfaceDesc;
extern int nSurfaceCount;
extern std::shared_ptr<d3d::Direct3D9> lpD3D;
extern std::shared_ptr<d3d::Device> lpDevice;
extern std::shared_ptr<ddraw::DirectDraw> lpDD;
extern std::shared_ptr<ddraw::Clipper> lpDDClipper;
extern std::shared_ptr<ddraw::Palette> lpDDPal;
extern RECT rcClient;
extern int nDesktopBpp;
extern DWORD dwTransmit;
extern DDCOLORMASK cmSurface, cmBackBuffer;
// How many boxes and dialogs hold the full-screen display in its dialog-box mode: a box opened from a
// dialog leaves the mode on for the dialog, and the last one out switches it off. DDSetDialogBoxMode
// counts and switches under one lock.
extern std::atomic<int> nDialogBoxDepth;

extern DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, PrimarySD, FadeSD;

extern DTCONTROL* lpDTCon;
extern DTCONTROL* lpDTCon2;
extern DDCONTROL* lpDDCon;
extern DDCONTROL* lpDDCon2;

// Every Direct3D surface created (not as an alias, not in restore mode) and not yet released, in
// creation order; the device restore walks it.
extern std::list<DDSURFACEDATA*>& lstD3DSurface;

// The palette as loaded (palette numbers take their colours from it) and as last put on the screen.
extern PALETTEENTRY palCur[256];
extern PALETTEENTRY palBase[256];

// Creates (zeroed) or frees the control records; the owning pointers follow.
DTCONTROL* CreateDTControl();
void FreeDTControl();
DDCONTROL* CreateDDControl();
void FreeDDControl();

// Every value above back to its state before the program starts (tests; the display must be closed
// or its objects are simply let go).
void ResetGraphicsState();
