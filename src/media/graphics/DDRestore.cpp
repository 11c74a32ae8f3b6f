/*
 * Brings display contents back after the video memory was lost, by one of two ways that lpDTCon
 * chooses between; calling the other way's function only writes a log line. The Direct3D way drops
 * the textures and surfaces outside system memory, resets the device and then creates every listed
 * surface again from its recorded size or file. The DirectDraw way restores the existing surfaces
 * in place and refills their pictures. Both end with the fonts, once the device or the surfaces
 * can be drawn to again.
 */
#include "media/graphics/DDRestore.h"

#include <vector>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDSurface.h"
#include "media/text/Font.h"
#include "platform/window/DisplayHost.h"
#include "support/Log.h"

namespace {

bool CreatedEmpty(const DDSURFACEDATA& sd) { return sd.szFile.empty() || sd.szFile == "E"; }

// A surface that was never created counts as not lost, so callers need no null test before asking.
bool IsLost(const DDSURFACEDATA& sd) {
    return sd.lpDDS && sd.lpDDS->lpDDSurface && sd.lpDDS->lpDDSurface->IsLost() == DDERR_SURFACELOST;
}

void RebuildSurface(DDSURFACEDATA* sd) {
    const DTDATA& dt = *sd->lpDT;
    if (CreatedEmpty(*sd)) {
        if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt.bColorKey, sd->nDDMemory, dt.nMemType,
                             sd->lpAlias != nullptr, 1))
            WriteDebugLog("Err");
        // There is no file to read the pixels from, so the flag records that the content has to be
        // drawn again.
        sd->bReload = 1;
        return;
    }
    // Here 0 means success, while DDCreateSurface above reports failure with 0.
    if (DDCreateSurfaceFromFile(sd, sd->szFile, dt.bColorKey, nBpp, sd->nDDMemory, dt.nMemType, sd->lpAlias != nullptr,
                                0, sd->nMirrorW, sd->nMirrorH, 1) != 0)
        WriteDebugLog("Err");
}

}  // namespace

int DDRestoreSurface() {
    WriteDebugLog("Restore In");
    if (!lpDTCon) {
        WriteDebugLog("DDではDDRestoreSurfaceは未対応");
        return 1;
    }
    // A device that was not lost keeps everything: released textures come back only through a reset,
    // which such a device refuses, so the program would go on drawing into nothing.
    if (lpDevice && lpDevice->TestCooperativeLevel() == D3D_OK) {
        WriteDebugLog("Restore Out");
        return 1;
    }
    // Reset fails while video-memory resources are still held, so they are released first;
    // system-memory textures may stay.
    for (DDSURFACEDATA* sd : lstD3DSurface) {
        if (!sd->lpDT || sd->lpDT->nMemType == DTMEMORYTYPE_SYSTEM) continue;
        sd->lpDT->lpTexture.reset();
        sd->lpDT->lpSurface.reset();
    }
    // The fonts' glyphs are drawn by the program itself and hold nothing of the device.
    if (BackBuffer.lpDT) BackBuffer.lpDT->lpSurface.reset();
    // Reset is possible only in this state. While the device is still lost the call ends with the
    // textures already gone, and a later call passes through the same steps again.
    if (!lpDevice || lpDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        WriteDebugLog("復旧失敗…リセット可能な状態ではありません…");
        return 0;
    }
    if (FAILED(lpDevice->Reset(&lpDTCon->d3dpp))) return 0;
    // A reset puts the render states back to their defaults.
    DDInitRenderStates();
    if (BackBuffer.lpDT) lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &BackBuffer.lpDT->lpSurface);
    // Rebuilding a mirrored picture makes and drops a temporary surface, which passes through the list.
    const std::vector<DDSURFACEDATA*> surfaces(lstD3DSurface.begin(), lstD3DSurface.end());
    for (DDSURFACEDATA* sd : surfaces)
        if (sd->lpDT) RebuildSurface(sd);
    for (Font* font : lstFont) font->Restore();
    if (nWindowMode == 0) platform::CurrentDisplayHost().ShowWindow(hDDWnd, platform::SW_SHOWNORMAL);
    WriteDebugLog("Restore Out");
    return 1;
}

BOOL DDRestore() {
    if (lpDTCon) {
        WriteDebugLog("D3DではDDRestoreは未対応");
        return TRUE;
    }
    // The primary surface answers for all: while it is not lost, no other surface is looked at.
    if (!IsLost(PrimarySD)) return TRUE;
    PrimarySD.lpDDS->lpDDSurface->Restore();
    if (IsLost(BackBuffer)) BackBuffer.lpDDS->lpDDSurface->Restore();
    for (int row = 0; row < nSurfaceCount && lpSurfaceTable; ++row) {
        DDSURFACEDATA& sd = lpSurfaceTable[row];
        if (!sd.lpDDS || !sd.lpDDS->lpDDSurface) continue;
        if (IsLost(sd)) sd.lpDDS->lpDDSurface->Restore();
        // Restoring gives back memory but not its pixels, so surfaces with nDDMemory 0 are
        // refilled, or flagged when they have no file.
        if (sd.nDDMemory != 0) continue;
        if (CreatedEmpty(sd))
            sd.bReload = 1;
        else
            DDReloadBitmap(&sd, nBpp);
    }
    if (nBpp == 8 && lpDDPal) lpDDPal->SetEntries(0, 0, 256, palBase);
    for (Font* font : lstFont) font->Restore();
    return TRUE;
}
