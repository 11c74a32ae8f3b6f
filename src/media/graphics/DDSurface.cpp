/*
 * Creates, fills, mirrors and frees the picture surfaces behind DDSURFACEDATA records, branching
 * on lpDTCon between Direct3D textures and DirectDraw surfaces. DDLoadSurfaces drives the bulk
 * work: for each row it releases the old contents, then loads a bitmap or creates an empty surface
 * from the row's BitmapDesc. Under Direct3D the texture loader reads the pixels and the finished
 * record joins lstD3DSurface; under DirectDraw the surface is created first and CopyBitmap fills
 * it from the file. The optional index map is built last, because it is looked up from the
 * finished pixels, the record's size and palCur. A creation call with bRestore set works on a
 * record that is already listed and keeps its identity.
 */
#include "media/graphics/DDSurface.h"

#include <algorithm>
#include <iterator>

#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDPalette.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurfaceLock.h"
#include "platform/d3d/D3DX.h"
#include "platform/graphics/BmpReader.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/MesBox.h"

namespace {

// Bitmaps are named by the project (the database, the stages): a name that leads out of the program's
// folder is a file that cannot be read.
template <typename Picture>
bool LoadNamedBitmap(const std::string& file, Picture& bmp) {
    return IsNameInsideFolder(file) && platform::LoadBmpFile(file, bmp);
}

// A picture's size, read with every check of the loader; its pixels are read where they are needed,
// and the file's bytes go into the memory of this thread's last picture.
bool LoadBitmapSize(const std::string& file, int& width, int& height) {
    platform::BmpFile& bmp = platform::ThreadBmpFile();
    if (!LoadNamedBitmap(file, bmp)) return false;
    // The results are written only on success, so a caller that reads them after a failure sees
    // its own starting values.
    width = bmp.layout.width;
    height = bmp.layout.height;
    return true;
}

// A texture that cannot be created in system memory leaves the program without a picture it needs:
// the application's message, then the fatal stop.
void TextureFatalStop() {
    const std::string& told = lpDTCon->strTextureError;
    if (told.empty()) {
        FatalStop(hMainWnd.load(), "テクスチャの作成に失敗しました！");
    } else {
        FatalStop(hMainWnd.load(), told, StopBox::Shown);
    }
}

// Every new Direct3D surface has a one-quad vertex buffer of its own and a serial number.
HRESULT CreateQuadBuffer(DTDATA& dt) {
    // The serial is taken even if the buffer then fails, so no two buffers made under one control
    // record share a number until the counter wraps. DDFreeSurfaceData finds list entries by it.
    // The buffer holds the four corners of one quad and lies in the managed pool, which survives a
    // device reset; a restore therefore does not make it again.
    dt.nSerial = lpDTCon->nSurfaceSerial++;
    return lpDevice->CreateVertexBuffer(4 * sizeof(D3DTLVERTEX), D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                        &dt.lpVB);
}

// Drops the device objects only: the serial, memory type, colour key flag and index map stay in
// the record.
void ClearDeviceObjects(DTDATA& dt) {
    dt.lpSurface.reset();
    dt.lpSystemSurface.reset();
    dt.lpVB.reset();
    dt.lpTexture.reset();
}

// "E" is the mark CreateSurfaceD3D leaves in szFile; DDLoadSurfaces takes it as a request for an
// empty surface instead of a file.
bool IsEmptyPath(const std::string& path) { return path == "E"; }

// Tries the texture in video memory first and falls back to system memory, then takes level 0 as
// the surface, adds a system-memory copy for a render target, clears the picture and enters the
// record in the restore list. With bRestore the name, colour key, vertex buffer and list entry are
// left alone and only the objects that have to be made again are replaced.
BOOL CreateSurfaceD3D(DDSURFACEDATA* sd, int w, int h, int bColorKey, int nDDMemory, int nMemType, int bAlias,
                      int bRestore) {
    DTDATA& dt = *sd->lpDT;
    if (!bRestore) {
        sd->szName = "OffScreen";
        sd->szFile = "E";
        dt.nMemType = nMemType;
        ClearDeviceObjects(dt);
        // Only the value 1 switches the key on; other non-zero values count as off.
        dt.bColorKey = bColorKey == 1;
        if (!bAlias && FAILED(CreateQuadBuffer(dt))) {
            WriteReport("CreateVertexBuffer Err");
            return FALSE;
        }
    }
    // An alias gets a size but no texture, no vertex buffer and no place in lstD3DSurface.
    // Functions that need pixels must go through DDResolveAlias to the surface that lpAlias names.
    if (bAlias) {
        sd->nWidth = sd->nTexWidth = w;
        sd->nHeight = sd->nTexHeight = h;
        sd->nDDMemory = nDDMemory;
        return TRUE;
    }
    // Adjusted copies, so that w and h remain the size the caller asked for.
    int tw = w, th = h;
    DDAdjustTextureSize(tw, th);
    // A failed size check is only reported; the creation is still tried and its own result
    // decides.
    if (!DDCheckTextureSize(static_cast<UINT>(tw), static_cast<UINT>(th)))
        WriteReport("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");

    int type = nMemType == DTMEMORYTYPE_VIDEO_NORT ? DTMEMORYTYPE_VIDEO_RT : nMemType;
    // The record stores the type really used, so that it does not go on naming the unsupported
    // one.
    if (nMemType == DTMEMORYTYPE_VIDEO_NORT) dt.nMemType = DTMEMORYTYPE_VIDEO_RT;
    HRESULT hr;
    if (type == DTMEMORYTYPE_VIDEO_RT) {
        dt.bRenderTarget = 1;
        hr = d3d::D3DXCreateTexture(lpDevice.get(), tw, th, 1, D3DUSAGE_RENDERTARGET, lpDTCon->fmtTexture,
                                    D3DPOOL_DEFAULT, &dt.lpTexture);
        // Running out of video memory is not a failure: changing type here makes the system-memory
        // block below run. Other errors end the creation without the fatal stop, which is kept for
        // textures that cannot be made in system memory either.
        if (hr == D3DERR_OUTOFVIDEOMEMORY) {
            WriteReport("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
            type = dt.nMemType = DTMEMORYTYPE_SYSTEM;
        } else if (FAILED(hr)) {
            return FALSE;
        }
    }
    // A restore keeps a system-memory texture; one that moved there during the restore itself is new.
    if (type == DTMEMORYTYPE_SYSTEM && (!bRestore || !dt.lpTexture)) {
        dt.bRenderTarget = 0;
        hr = d3d::D3DXCreateTexture(lpDevice.get(), tw, th, 1, D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture,
                                    D3DPOOL_SYSTEMMEM, &dt.lpTexture);
        if (FAILED(hr)) {
            WriteReportF("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
            TextureFatalStop();
            return FALSE;
        }
    }
    // The null test comes first because a failed creation may have left no texture to call; the
    // report then shows D3DERR_INVALIDCALL in place of hr.
    if (!dt.lpTexture || FAILED(hr = dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface))) {
        WriteReportF("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(dt.lpTexture ? hr : D3DERR_INVALIDCALL));
        return FALSE;
    }
    dt.lpTexture->GetLevelDesc(0, &dt.desc);
    // The copy takes its size and format from level 0, since Direct3D 9 reads a render target back
    // only into a surface that matches both. System memory outlives a device reset, so a restore
    // reuses the copy it finds.
    if (type == DTMEMORYTYPE_VIDEO_RT && (!bRestore || !dt.lpSystemSurface)) {
        hr = lpDevice->CreateOffscreenPlainSurface(dt.desc.Width, dt.desc.Height, dt.desc.Format, D3DPOOL_SYSTEMMEM,
                                                   &dt.lpSystemSurface);
        if (FAILED(hr)) {
            WriteReportF("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
            TextureFatalStop();
            return FALSE;
        }
    }
    sd->nWidth = w;
    sd->nHeight = h;
    // The texture's size is read back from the description, as D3DX may adjust what was requested.
    // If a request for 100 by 60 came out as 128 by 64, nWidth and nHeight hold 100 and 60,
    // nTexWidth and nTexHeight 128 and 64.
    sd->nTexWidth = static_cast<int>(dt.desc.Width);
    sd->nTexHeight = static_cast<int>(dt.desc.Height);
    // A surface that cannot become the render target is left uncleared without failing the
    // creation. After the clear the target goes to lpParkSD, so that later drawing does not land
    // in the new surface.
    if (DDSetRenderTarget(0, sd)) {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmitBack_32, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpParkSD);
    }
    // A restored record is in the list already and must not be entered twice. For the same reason
    // a listed record has to be released before it is created anew: nothing here looks for an
    // earlier entry.
    if (!bRestore) lstD3DSurface.push_back(sd);
    return TRUE;
}

// nDDMemory 1 asks for system memory and has no second try. With other values the first attempt
// leaves the placement to DirectDraw and a failure is followed by one in system memory; the
// record's nDDMemory then becomes 1 to show where the surface went.
BOOL CreateSurfaceDDraw(DDSURFACEDATA* sd, int w, int h, int bColorKey, int nDDMemory) {
    if (!lpDD) return FALSE;
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (nDDMemory == 1 ? DDSCAPS_SYSTEMMEMORY : 0);
    int used = nDDMemory;
    if (FAILED(lpDD->CreateSurface(&desc, &sd->lpDDS->lpDDSurface))) {
        if (nDDMemory == 1) {
            WriteReport("CreateSurface System Err");
            return FALSE;
        }
        desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
        if (FAILED(lpDD->CreateSurface(&desc, &sd->lpDDS->lpDDSurface))) {
            WriteReport("CreateSurface Video -> System Err");
            return FALSE;
        }
        used = 1;
    }
    if (bColorKey == 1) {
        // Both ends of the range are the same value, so exactly one colour is transparent. If
        // setting it fails, the surface is kept without a key.
        DDCOLORKEY key{dwTransmit, dwTransmit};
        if (FAILED(sd->lpDDS->lpDDSurface->SetColorKey(DDCKEY_SRCBLT, &key))) WriteReport("SetColorKey Err");
    }
    // The size is the record's before the fill, which is clipped to it: a new surface starts filled
    // with palette number 0, the transparent colour, all over.
    sd->nWidth = sd->nTexWidth = w;
    sd->nHeight = sd->nTexHeight = h;
    DDFillRect(sd, 0, 0, w, h, 0);
    sd->nDDMemory = used;
    return TRUE;
}

// The colour key the file loader turns into transparent black: the exact 24-bit colour of the
// bitmaps at 16 bits, the transparent colour at 32.
D3DCOLOR LoaderColorKey() {
    const RGBTRIPLE& c = nBpp == 16 ? lpDTCon->rgbTransmitFile : lpDTCon->rgbTransmit;
    // The alpha byte is set to full because D3DX compares it too and takes a key of 0 as no key at
    // all; black thus becomes 0xFF000000. Red 255, green 0, blue 255 gives 0xFFFF00FF.
    return 0xFF000000u | DWORD{c.rgbtRed} << 16 | DWORD{c.rgbtGreen} << 8 | c.rgbtBlue;
}

// Returns 0, a DDRESULTCODE, or the failed HRESULT of the texture loader. The order matters: the
// picture's size is read before a texture is made, and the mirror and index map need the finished
// texture and the record's size.
int CreateSurfaceFromFileD3D(DDSURFACEDATA* sd, const std::string& file, int bColorKey, int bpp, int nDDMemory,
                             int nMemType, int bAlias, int bKeepIndexMap, int nMirrorW, int nMirrorH, int bRestore) {
    DTDATA& dt = *sd->lpDT;
    if (!bRestore) {
        sd->szName = "OffScreenFromFile";
        sd->szFile = file;
        dt.nMemType = nMemType;
        ClearDeviceObjects(dt);
        dt.bColorKey = bColorKey == 1;
        if (!bAlias) {
            if (HRESULT hr = CreateQuadBuffer(dt); FAILED(hr)) {
                // Without its vertex buffer the surface cannot be drawn: the load fails as a surface
                // that could not be created, so that a required row is reported.
                WriteReportF("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
                DDFreeSurfaceData(sd);
                return CREATESURFACE_ERR;
            }
        }
    }
    // The picture's size is all that is needed of it here: the texture loader reads its pixels.
    int width = 0, height = 0;
    if (!LoadBitmapSize(file, width, height)) {
        // An empty name fails as quietly as it can: it returns the same code but writes no log
        // line.
        if (!file.empty()) WriteDebugLogF("LoadImage Err %s", file.c_str());
        // A row that failed to load keeps no objects (in a restore the record stays as it is).
        if (!bRestore) DDFreeSurfaceData(sd);
        return LOADIMAGE_ERR;
    }
    if (bAlias) {
        sd->nWidth = sd->nTexWidth = width;
        sd->nHeight = sd->nTexHeight = height;
    } else {
        int tw = width, th = height;
        DDAdjustTextureSize(tw, th);
        if (!DDCheckTextureSize(static_cast<UINT>(tw), static_cast<UINT>(th)))
            WriteReportF("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", file.c_str());
        // The key is handed to the loader whatever bColorKey says; dt.bColorKey only records the
        // caller's choice, which DDBuildIndexMap reads later.
        D3DCOLOR key = LoaderColorKey();
        int type = nMemType;
        if (type == DTMEMORYTYPE_VIDEO_NORT) {
            WriteDebugLog("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
                          "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
            type = DTMEMORYTYPE_VIDEO_RT;
        }
        HRESULT hr = D3D_OK;
        if (type == DTMEMORYTYPE_VIDEO_RT) {
            // A loaded picture is a managed texture and not a render target, so it needs no
            // system-memory copy of its own. D3DX_FILTER_NONE places the picture unscaled, and
            // texture pixels beyond its edge stay transparent black.
            dt.bRenderTarget = 0;
            hr = d3d::D3DXCreateTextureFromFileExA(lpDevice.get(), file, tw, th, 1, 0, lpDTCon->fmtTexture,
                                                   D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr,
                                                   nullptr, &dt.lpTexture);
            if (hr == D3DERR_OUTOFVIDEOMEMORY) {
                WriteReportF("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", file.c_str());
                type = dt.nMemType = DTMEMORYTYPE_SYSTEM;
            } else if (FAILED(hr)) {
                WriteReportF("テクスチャの作成に失敗。(%s)", file.c_str());
                return hr;
            }
        }
        // In a restore a texture already in system memory still holds its picture and is not
        // loaded again.
        if (type == DTMEMORYTYPE_SYSTEM && (!bRestore || !dt.lpTexture)) {
            dt.bRenderTarget = 0;
            hr = d3d::D3DXCreateTextureFromFileExA(lpDevice.get(), file, tw, th, 1, D3DUSAGE_DYNAMIC,
                                                   lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE,
                                                   D3DX_DEFAULT, key, nullptr, nullptr, &dt.lpTexture);
            if (FAILED(hr)) {
                WriteReportF("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), file.c_str());
                TextureFatalStop();
                return hr;
            }
        }
        dt.lpTexture->GetSurfaceLevel(0, &dt.lpSurface);
        dt.lpTexture->GetLevelDesc(0, &dt.desc);
        sd->nWidth = width;
        sd->nHeight = height;
        sd->nTexWidth = static_cast<int>(dt.desc.Width);
        sd->nTexHeight = static_cast<int>(dt.desc.Height);
        // The unmirrored picture is loaded into a temporary surface as the source of the cells.
        // Its mirror sizes must be 0, or the load would call itself without end. The temporary
        // enters lstD3DSurface like any new surface and is taken out again by its release.
        if (nMirrorW || nMirrorH) {
            DDSURFACEDATA temp;
            DDCreateSurfaceFromFile(&temp, file, bColorKey, bpp, nDDMemory, nMemType, 0, bKeepIndexMap, 0, 0, 0);
            DDCreateMirror(sd, &temp, nMirrorW, nMirrorH);
            DDReleaseSurface(&temp);
        }
        if (!bRestore) lstD3DSurface.push_back(sd);
    }
    sd->nMirrorW = nMirrorW;
    sd->nMirrorH = nMirrorH;
    sd->nDDMemory = nDDMemory;
    // At 8 bits a pixel is a palette number itself and needs no map. The sizes above must be set
    // first, since the map's row count comes from nHeight; without a map the old one is cleared so
    // that no stale numbers remain.
    if (bKeepIndexMap && bpp != 8)
        DDBuildIndexMap(sd);
    else
        dt.lpIndexMap.clear();
    return 0;
}

// Gives null when the record has no part for the back end in use, which DDBuildIndexMap treats as
// a failure.
std::vector<BYTE>* IndexMapOf(DDSURFACEDATA* sd) {
    if (lpDTCon) return sd->lpDT ? &sd->lpDT->lpIndexMap : nullptr;
    return sd->lpDDS ? &sd->lpDDS->lpIndexMap : nullptr;
}

// The number of the first entry of palCur whose colour a pixel shows; 0 when none does.
template <typename Match>
BYTE FindPaletteNumber(Match matches) {
    // The search runs upwards, so of several equal colours the lowest number wins. A result of 0
    // does not tell a match with entry 0 from no match.
    for (int n = 0; n < 256; ++n)
        if (matches(palCur[n])) return static_cast<BYTE>(n);
    return 0;
}

// Copies one picture into a locked surface pixel by pixel, each to its mirrored position; positions
// outside the surface are skipped.
template <typename Pixel>
void CopyMirrored(const platform::Bitmap& bmp, BYTE* bits, int pitch, int bytes, int w, int h, int mw, int mh,
                  Pixel pixel) {
    // A mirror size of 0 leaves that direction unreflected. The range test is made on the
    // reflected position, the one that is written to, so a picture larger than the surface loses
    // pixels instead of writing past it.
    for (int y = 0; y < bmp.height; ++y) {
        int ty = mh ? MirrorPosition(y, mh) : y;
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < bmp.width; ++x) {
            int tx = mw ? MirrorPosition(x, mw) : x;
            if (tx < 0 || tx >= w) continue;
            uint32_t v = pixel(x, y);
            BYTE* p = bits + static_cast<size_t>(ty) * pitch + static_cast<size_t>(tx) * bytes;
            // The low byte goes first: with two bytes the value 0x7C1F is stored as 1F, 7C.
            for (int i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
        }
    }
}

}  // namespace

// Gives the record the part that the current back end needs and keeps one that is already there,
// objects included.
void DDPrepareSurface(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (lpDTCon) {
        if (!sd->lpDT) sd->lpDT = std::make_unique<DTDATA>();
    } else if (!sd->lpDDS) {
        sd->lpDDS = std::make_unique<DDSDATA>();
    }
}

// Follows one step only: an alias of an alias ends at the middle record. Under DirectDraw the
// pointer is unchanged, because an alias row has a real surface of its own there.
void DDResolveAlias(DDSURFACEDATA*& sd) {
    if (lpDTCon && sd && sd->lpAlias) sd = sd->lpAlias;
}

BOOL DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int bColorKey, int nDDMemory, int nMemType, int bAlias,
                     int bRestore) {
    if (!sd) return FALSE;
    DDPrepareSurface(sd);
    if (lpDTCon) {
        if (!lpDevice) return FALSE;
        return CreateSurfaceD3D(sd, width, height, bColorKey, nDDMemory, nMemType, bAlias, bRestore);
    }
    // DirectDraw ignores nMemType, bAlias and bRestore: each call makes a full surface.
    return CreateSurfaceDDraw(sd, width, height, bColorKey, nDDMemory);
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* sd, const std::string& file, int bColorKey, int bpp, int nDDMemory,
                            int nMemType, int bAlias, int bKeepIndexMap, int nMirrorW, int nMirrorH, int bRestore) {
    if (!sd) return CREATESURFACE_ERR;
    DDPrepareSurface(sd);
    if (lpDTCon) {
        if (!lpDevice) return CREATESURFACE_ERR;
        return CreateSurfaceFromFileD3D(sd, file, bColorKey, bpp, nDDMemory, nMemType, bAlias, bKeepIndexMap, nMirrorW,
                                        nMirrorH, bRestore);
    }
    int width = 0, height = 0;
    if (!LoadBitmapSize(file, width, height)) {
        WriteDebugLog(file);
        return LOADIMAGE_ERR;
    }
    // The surface must exist before CopyBitmap, which draws into it. If the copy fails, the record
    // keeps the surface just created.
    if (!DDCreateSurface(sd, width, height, bColorKey, nDDMemory, DTMEMORYTYPE_VIDEO_RT, 0, 0))
        return CREATESURFACE_ERR;
    if (!CopyBitmap(sd, file, bpp, bKeepIndexMap, nMirrorW, nMirrorH)) return LOADIMAGE_ERR;
    sd->nWidth = sd->nTexWidth = width;
    sd->nHeight = sd->nTexHeight = height;
    sd->nMirrorW = nMirrorW;
    sd->nMirrorH = nMirrorH;
    sd->szFile = file;
    return 0;
}

// Cell k of the copy is cell k of the unmirrored picture drawn with a negative source width.
BOOL DDCreateMirror(DDSURFACEDATA* sd, DDSURFACEDATA* temp, int nMirrorW, int nMirrorH) {
    // Only a mirror across the width alone is drawn here; other combinations, and DirectDraw,
    // return TRUE with the surface as it was.
    if (!lpDTCon || nMirrorW == 0 || nMirrorH != 0) return TRUE;
    if (!sd || !sd->lpDT || !temp) return FALSE;
    if (sd->lpDT->bRenderTarget && DDSetRenderTarget(0, sd)) {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->dwTransmit_32, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->lpParkSD);
    }
    // With a 96 pixel wide picture and nMirrorW 32 there are three cells; cell 1 is drawn at x 32
    // and reads the source from x 64 leftwards over 32 columns. The division drops a remainder: at
    // a width of 100 the last 4 columns are not redrawn.
    for (int k = 0; k < temp->nWidth / nMirrorW; ++k)
        DDBltStretch(sd, k * nMirrorW, 0, nMirrorW, temp->nHeight, temp, (k + 1) * nMirrorW, 0, -nMirrorW,
                     temp->nHeight, BLT_OPAQUE);
    return TRUE;
}

// Fills a DirectDraw surface from its file in one of three ways: palette numbers copied as they
// are at 8 bits, true-colour files packed by hand at 16 bits, and DrawBitmap for the rest, such as
// an 8-bit file at 16 bits. Direct3D and an empty name have nothing to copy and count as success.
BOOL CopyBitmap(DDSURFACEDATA* sd, const std::string& file, int bpp, int bKeepIndexMap, int nMirrorW, int nMirrorH) {
    if (lpDTCon || file.empty()) return TRUE;
    if (!sd || !sd->lpDDS || !sd->lpDDS->lpDDSurface) return FALSE;
    platform::Bitmap bmp;
    if (!LoadNamedBitmap(file, bmp)) return FALSE;
    ddraw::Surface& surface = *sd->lpDDS->lpDDSurface;
    const int w = surface.Pixels().Width(), h = surface.Pixels().Height();
    if (bpp == 8 || (bpp == 16 && bmp.bitCount >= 24)) {
        DDSURFACEDESC2 desc;
        void* bits = nullptr;
        if (DDLock(sd, desc, bits, bpp) && bits) {
            BYTE* p = static_cast<BYTE*>(bits);
            if (bpp == 8) {
                // At 8 bits the sizes must agree exactly; a mismatch is logged and leaves the
                // pixels alone.
                if (w != bmp.width || h != bmp.height)
                    WriteDebugLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file.c_str(), w, h, bmp.width,
                                   bmp.height);
                else
                    CopyMirrored(bmp, p, desc.lPitch, 1, w, h, nMirrorW, nMirrorH, [&](int x, int y) -> uint32_t {
                        // A picture without palette numbers fills the surface with number 0.
                        return bmp.indices.empty() ? 0 : bmp.Index(x, y);
                    });
            } else {
                const RGBTRIPLE& key = lpDDCon->rgbTransmitFile;
                const DDCOLORMASK& m = cmSurface;
                CopyMirrored(bmp, p, desc.lPitch, 2, w, h, nMirrorW, nMirrorH, [&](int x, int y) -> uint32_t {
                    uint32_t c = bmp.Pixel(x, y), r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                    // The key is compared in full 24-bit colour, before precision is lost, so that
                    // a colour merely close to it stays visible.
                    if (r == key.rgbtRed && g == key.rgbtGreen && b == key.rgbtBlue) return dwTransmit;
                    // Each channel is scaled down to its own maximum: in a 5-6-5 layout 200, 100,
                    // 50 becomes 24, 24, 6 and packs to 0xC306. With 0xF81F as dwTransmit, 255, 4,
                    // 255 packs to the key as well; its blue is already 31, so it drops to 0xF81E,
                    // as adding one would carry into green.
                    uint32_t v = (r * m.nMaxR / 255) << m.nShiftR | (g * m.nMaxG / 255) << m.nShiftG |
                                 (b * m.nMaxB / 255) << m.nShiftB;
                    // No visible pixel may become transparent: a colour that packs to the key moves by one.
                    if (v == dwTransmit) v = ((v >> m.nShiftB) & m.nMaxB) == static_cast<uint32_t>(m.nMaxB) ? v - 1 : v + 1;
                    return v & 0xFFFF;
                });
            }
            // Reached after a size mismatch too, so that the lock is not left held.
            surface.Unlock(nullptr);
        }
    } else if (!nMirrorW && !nMirrorH) {
        surface.DrawBitmap(RECT{0, 0, bmp.width, bmp.height}, bmp, 0, 0, bmp.width, bmp.height);
    } else {
        // Each whole cell is stretched onto itself, reflected in the mirrored directions.
        int cw = nMirrorW ? nMirrorW : bmp.width, ch = nMirrorH ? nMirrorH : bmp.height;
        // A direction without mirroring has one cell as long as the picture. A reflected cell
        // starts at its far edge and has a negative size. Remainders are not drawn: 100 columns
        // with nMirrorW 32 give cells at 0, 32 and 64, and columns 96 to 99 keep what the surface
        // held.
        for (int cy = 0; cy + ch <= bmp.height; cy += ch)
            for (int cx = 0; cx + cw <= bmp.width; cx += cw)
                surface.DrawBitmap(RECT{cx, cy, cx + cw, cy + ch}, bmp, nMirrorW ? cx + cw : cx,
                                   nMirrorH ? cy + ch : cy, nMirrorW ? -cw : cw, nMirrorH ? -ch : ch);
    }
    sd->nWidth = bmp.width;
    sd->nHeight = bmp.height;
    sd->nMirrorW = nMirrorW;
    sd->nMirrorH = nMirrorH;
    // DDReloadBitmap passes this very string as file; assigning it to itself leaves it unchanged.
    sd->szFile = file;
    if (bKeepIndexMap && bpp != 8) return DDBuildIndexMap(sd);
    sd->lpDDS->lpIndexMap.clear();
    return TRUE;
}

// Looks up a palette number for each pixel of the locked surface. The numbers follow palCur as it
// stands now, so the palette must be loaded before the map is built, and a later change of palCur
// does not reach the map.
BOOL DDBuildIndexMap(DDSURFACEDATA* sd) {
    std::vector<BYTE>* map = sd ? IndexMapOf(sd) : nullptr;
    DDSurfaceLock lock;
    if (!map || !lock.Lock(sd, nBpp)) {
        OutOfMemoryExit();
        return FALSE;
    }
    // Rows are as long as the lock pitch in pixels, padding included. A surface 60 rows high with
    // a pitch of 128 gets 7680 entries, and pixel (5, 2) lies at 2 * 128 + 5 = 261.
    map->assign(static_cast<size_t>(sd->nHeight) * lock.m_nPitch, 0);
    const bool colorKey = lpDTCon && sd->lpDT->bColorKey;
    const DDCOLORMASK& m = cmSurface;
    // Neighbouring pixels mostly share their colour: the last answer is kept.
    uint32_t lastPixel = 0;
    BYTE lastNumber = 0;
    bool haveLast = false;
    // A bitmap larger than the largest texture was loaded into a smaller texture: only the pixels the
    // texture holds are looked up, the rest of the map names no entry.
    const int width = std::min(lock.Width(), lock.m_nPitch), height = lock.Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = lock.m_lpBits + (static_cast<size_t>(y) * lock.m_nPitch + x) * lock.m_nByte;
            uint32_t v = 0;
            for (int i = 0; i < lock.m_nByte; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
            // haveLast is needed because lastPixel starts as 0, which is also a real pixel value:
            // a black first pixel would otherwise skip its lookup.
            if (!haveLast || v != lastPixel) {
                if (nBpp == 16 && lpDTCon) {
                    // Widens a channel back to 0..255 for an exact comparison with the palette: 24
                    // of 31 becomes 197. The channel maxima must be non-zero, as they are
                    // divisors.
                    auto ch = [&](int shift, int max) { return static_cast<int>((v >> shift & max) * 255 / max); };
                    // Under the colour key a pixel of all zero bits is the transparent black made
                    // by the loader and takes number 0 without a search. Where the layout has an
                    // alpha bit, opaque black is not zero and is looked up.
                    lastNumber = v == 0 && colorKey ? 0 : FindPaletteNumber([&](const PALETTEENTRY& e) {
                        return ch(m.nShiftR, m.nMaxR) == e.peRed && ch(m.nShiftG, m.nMaxG) == e.peGreen &&
                               ch(m.nShiftB, m.nMaxB) == e.peBlue;
                    });
                } else if (nBpp == 16) {
                    // The palette entry is packed and compared as 16 bits, so entries that differ
                    // only in the lost low bits all match and the lowest number is used.
                    lastNumber = FindPaletteNumber([&](const PALETTEENTRY& e) { return DDPalToRGB16(e) == v; });
                } else {
                    lastNumber = FindPaletteNumber([&](const PALETTEENTRY& e) {
                        // Pixels of these depths lie in memory as blue, green, red; a fourth byte
                        // takes no part in the match.
                        return p[2] == e.peRed && p[1] == e.peGreen && p[0] == e.peBlue;
                    });
                }
                lastPixel = v;
                haveLast = true;
            }
            (*map)[static_cast<size_t>(y) * lock.m_nPitch + x] = lastNumber;
        }
    return TRUE;
}

// Loads the listed rows in order and stops at the first required one that fails; the rows before
// it stay loaded. Rows outside the table are skipped without an error.
BOOL DDLoadSurfaces(DDSURFACEDATA* table, const int* rows, int count) {
    for (int i = 0; i < count; ++i) {
        int row = rows[i];
        if (!table || !lpSurfaceDesc || row < 0 || row >= nSurfaceCount) continue;
        DDSURFACEDATA* sd = &table[row];
        const BitmapDesc& d = lpSurfaceDesc[row];
        // Released before the reuse, so that the old objects go and the record is not entered in
        // lstD3DSurface a second time.
        DDReleaseSurface(sd);
        if (!IsEmptyPath(d.szPath)) {
            int result = DDCreateSurfaceFromFile(sd, d.szPath, d.bColorKey, nBpp, d.nDDMemory, d.nMemType, d.bAlias,
                                                 d.bIndexMap, d.nMirrorW, d.nMirrorH, 0);
            // A failed optional row is passed over and the loop goes on to the next.
            if (!DDCheckSurfaceResult(result) && !d.bOptional) {
                WriteReportErrorF("%s の読み込みに失敗！", d.szPath.c_str());
                return FALSE;
            }
        } else if (!DDCreateSurface(sd, d.nWidth, d.nHeight, d.bColorKey, d.nDDMemory, d.nMemType, d.bAlias, 0) &&
                   !d.bOptional) {
            OutOfMemoryExit();
            return FALSE;
        }
    }
    return TRUE;
}

BOOL DDReloadBitmap(DDSURFACEDATA* sd, int bpp) {
    if (lpDTCon) return TRUE;
    if (!sd || !sd->lpDDS) return FALSE;
    // A map that is not empty shows that one was asked for at load time, so it is rebuilt from the
    // new pixels. A record without a file name returns TRUE untouched.
    return CopyBitmap(sd, sd->szFile, bpp, !sd->lpDDS->lpIndexMap.empty(), sd->nMirrorW, sd->nMirrorH);
}

BOOL DDCheckSurfaceResult(int code) {
    switch (code) {
    case CREATESURFACE_ERR: WriteDebugLog("CREATESURFACE_ERR"); return FALSE;
    case LOADIMAGE_ERR: WriteDebugLog("LOADIMAGE_ERR"); return FALSE;
    case SETCOLORKEY_ERR: WriteDebugLog("SETCOLORKEY_ERR"); return FALSE;
    default: return TRUE;
    }
}

// Under Direct3D tooLarge is not written, so the caller must give it a value first. The limits are
// inclusive: a picture exactly maxWidth wide is not too large.
BOOL DDCheckBitmapSize(int& tooLarge, const std::string& file, int maxWidth, int maxHeight) {
    if (lpDTCon) return TRUE;
    int width = 0, height = 0;
    if (!LoadBitmapSize(file, width, height)) {
        tooLarge = 0;
        return FALSE;
    }
    tooLarge = width > maxWidth || height > maxHeight;
    return TRUE;
}

// Frees the parts of both back ends but leaves the record's sizes, names and mirror values in
// place. A second call finds nothing to do.
void DDFreeSurfaceData(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (sd->lpDT) {
        // An alias drops only its own part; the list and the surface it names are not touched.
        if (!sd->lpAlias) {
            ClearDeviceObjects(*sd->lpDT);
            int serial = sd->lpDT->nSerial;
            // Removal goes by serial as well as by address, so an entry under another address that
            // carries the same serial leaves too and is not walked by a restore.
            lstD3DSurface.remove_if([&](DDSURFACEDATA* s) { return s == sd || (s->lpDT && s->lpDT->nSerial == serial); });
        }
        sd->lpDT.reset();
    }
    sd->lpDDS.reset();
}

void DDReleaseSurface(DDSURFACEDATA* sd) { DDFreeSurfaceData(sd); }

void DDReleaseSurfaces(cVector<DDSURFACEDATA>& surfaces) {
    // The records stay in the container, emptied, so positions in it and in a matching descriptor
    // container still agree.
    for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(cList<DDSURFACEDATA>& surfaces) {
    for (DDSURFACEDATA& sd : surfaces) DDReleaseSurface(&sd);
}

namespace {

// Only these four creation values are recorded; size and path keep the defaults of BitmapDesc.
BitmapDesc CreationRow(int bColorKey, int nDDMemory, int nMemType, int bAlias) {
    BitmapDesc d;
    d.bColorKey = bColorKey;
    d.nDDMemory = nDDMemory;
    d.nMemType = nMemType;
    d.bAlias = bAlias;
    return d;
}

}  // namespace

BOOL DDAddSurface(cVector<DDSURFACEDATA>& surfaces, cVector<BitmapDesc>& descs, int width, int height, int bColorKey,
                  int nDDMemory, int nMemType, int bAlias) {
    // Growth may move the older records. Their moves update lstD3DSurface, but other pointers to
    // them, lpAlias included, are not adjusted. Both containers grow together, and the new row
    // stays even if the creation fails.
    surfaces.emplace_back();
    descs.push_back(CreationRow(bColorKey, nDDMemory, nMemType, bAlias));
    return DDCreateSurface(&surfaces.back(), width, height, bColorKey, nDDMemory, nMemType, bAlias, 0);
}

BOOL DDAddSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, int width, int height, int bColorKey,
                      int nDDMemory, int nMemType, int bAlias) {
    surfaces.emplace_back();
    descs.push_back(CreationRow(bColorKey, nDDMemory, nMemType, bAlias));
    return DDCreateSurface(&surfaces.back(), width, height, bColorKey, nDDMemory, nMemType, bAlias, 0);
}

BOOL DDInsertSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, UINT index, int width, int height,
                         int bColorKey, int nDDMemory, int nMemType, int bAlias) {
    // An index at or past the end appends, so the iterator below never steps beyond the list.
    if (index >= surfaces.size())
        return DDAddSurfaceList(surfaces, descs, width, height, bColorKey, nDDMemory, nMemType, bAlias);
    auto at = surfaces.emplace(std::next(surfaces.begin(), index));
    // The position is limited to the length of descs, which may be shorter: index 5 with 3
    // descriptors inserts at 3.
    descs.insert(std::next(descs.begin(), std::min<size_t>(index, descs.size())),
                 CreationRow(bColorKey, nDDMemory, nMemType, bAlias));
    return DDCreateSurface(&*at, width, height, bColorKey, nDDMemory, nMemType, bAlias, 0);
}

int DDRemoveSurfaceList(cList<DDSURFACEDATA>& surfaces, cList<BitmapDesc>& descs, DDSURFACEDATA* sd) {
    size_t position = 0;
    for (auto it = surfaces.begin(); it != surfaces.end(); ++it, ++position) {
        // The record is found by its address. One that is not in this list gives 0 and is not
        // released.
        if (&*it != sd) continue;
        DDReleaseSurface(sd);
        surfaces.erase(it);
        // The descriptor at the same position goes too, which keeps the two lists in step; a
        // shorter descs has none to lose.
        if (position < descs.size()) descs.erase(std::next(descs.begin(), position));
        return 1;
    }
    return 0;
}
