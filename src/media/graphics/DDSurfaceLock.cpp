/*
 * Opens a surface's pixels to software drawing and closes them again, by one of two routes chosen
 * by whether lpDTCon is set. Lock records the surface, its first pixel and its row pitch, and
 * Unlock uses the recorded surface to undo the same route. A Direct3D render target is drawn on
 * through its system-memory copy, so changes reach the real surface only at Unlock. The back end
 * must therefore stay the same between the two calls.
 */
#include "media/graphics/DDSurfaceLock.h"

#include <algorithm>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDSurface.h"
#include "support/Log.h"
#include "support/MesBox.h"

BOOL DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2& desc, void*& bits, int bpp) {
    if (lpDTCon) {
        WriteDebugLog("D3DではDDLockは未対応");
        return FALSE;
    }
    if (!sd || !sd->lpDDS || !sd->lpDDS->lpDDSurface) return FALSE;
    desc = DDSURFACEDESC2{};
    if (FAILED(sd->lpDDS->lpDDSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return FALSE;
    if (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) bits = desc.lpSurface;
    return TRUE;
}

// A lock still held is released first, so one object holds one surface at most. m_lpSD is set only
// after the device lock succeeds, which leaves Unlock nothing to do after a failure.
BOOL DDSurfaceLock::Lock(DDSURFACEDATA* sd, int bpp) {
    Unlock();
    if (!sd) return FALSE;
    if (!lpDTCon) {
        DDSURFACEDESC2 desc;
        void* bits = nullptr;
        m_nBpp = bpp;
        m_nByte = bpp / 8;
        if (m_nByte == 0 || !DDLock(sd, desc, bits, bpp)) return FALSE;
        m_lpSD = sd;
        m_lpBits = static_cast<BYTE*>(bits);
        // Bytes become pixels: a row of 2560 bytes at 32 bits gives a pitch of 640.
        m_nPitch = desc.lPitch / m_nByte;
        return TRUE;
    }
    DDResolveAlias(sd);
    DDRedirectBackBuffer(sd);
    if (!sd->lpDT || bpp < 8) return FALSE;
    DTDATA& dt = *sd->lpDT;
    m_nBpp = bpp;
    m_nByte = bpp / 8;
    D3DLOCKED_RECT lock;
    // The back buffer is locked directly even when marked as a render target; Unlock tests for it
    // first to match.
    if (dt.bRenderTarget && sd != &BackBuffer) {
        if (!lpDevice || FAILED(lpDevice->GetRenderTargetData(dt.lpSurface, dt.lpSystemSurface))) {
            WriteDebugLog("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
            return FALSE;
        }
        if (FAILED(dt.lpSystemSurface->LockRect(&lock, nullptr, 0))) {
            WriteDebugLog("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
            return FALSE;
        }
    } else {
        if (!dt.lpSurface) return FALSE;
        if (FAILED(dt.lpSurface->LockRect(&lock, nullptr, 0))) {
            DebugBoxF("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
            return FALSE;
        }
    }
    m_lpSD = sd;
    m_lpBits = static_cast<BYTE*>(lock.pBits);
    m_nPitch = lock.Pitch / m_nByte;
    return TRUE;
}

void DDSurfaceLock::Unlock() {
    if (!m_lpSD) return;
    DDSURFACEDATA* sd = m_lpSD;
    // Cleared before the device calls, so a second Unlock or the destructor returns at once.
    m_lpSD = nullptr;
    m_lpBits = nullptr;
    if (!lpDTCon) {
        if (sd->lpDDS && sd->lpDDS->lpDDSurface) sd->lpDDS->lpDDSurface->Unlock(nullptr);
        return;
    }
    DTDATA& dt = *sd->lpDT;
    if (sd == &BackBuffer) {
        if (FAILED(dt.lpSurface->UnlockRect()))
            WriteDebugLog("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    } else if (dt.bRenderTarget) {
        if (FAILED(dt.lpSystemSurface->UnlockRect())) {
            WriteDebugLog("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
            return;
        }
        if (FAILED(lpDevice->UpdateSurface(dt.lpSystemSurface, nullptr, dt.lpSurface, nullptr)))
            DebugBoxF("FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, NULL)");
    } else if (dt.lpSurface) {
        if (FAILED(dt.lpSurface->UnlockRect())) WriteDebugLog("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
    }
}

int DDSurfaceLock::Width() const {
    if (!m_lpSD) return 0;
    // A picture 1024 wide in a 512 texture gives 512, which keeps loops inside the buffer.
    return lpDTCon ? std::min(m_lpSD->nWidth, m_lpSD->nTexWidth) : m_lpSD->nWidth;
}

int DDSurfaceLock::Height() const {
    if (!m_lpSD) return 0;
    return lpDTCon ? std::min(m_lpSD->nHeight, m_lpSD->nTexHeight) : m_lpSD->nHeight;
}
