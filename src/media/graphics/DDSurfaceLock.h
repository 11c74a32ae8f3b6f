#pragma once
// The pixels of a surface in memory for the software drawing paths: the DirectDraw lock, and the
// scoped lock that works under both back ends (under Direct3D it reads a render target back into its
// system-memory copy and writes it back on unlock).
#include "media/graphics/DDState.h"

// DirectDraw: locks the whole surface; for bpp 8, 16, 24 or 32 bits receives the first pixel. Under
// Direct3D there is nothing to lock this way: FALSE.
BOOL DDLock(DDSURFACEDATA* sd, DDSURFACEDESC2& desc, void*& bits, int bpp);

class DDSurfaceLock {
public:
    DDSurfaceLock() = default;
    ~DDSurfaceLock() { Unlock(); }
    DDSurfaceLock(const DDSurfaceLock&) = delete;
    DDSurfaceLock& operator=(const DDSurfaceLock&) = delete;

    BOOL Lock(DDSURFACEDATA* sd, int bpp);
    void Unlock();
    // The pixels of the locked picture that its buffer holds: a texture that the device made smaller
    // than the picture holds only its own.
    int Width() const;
    int Height() const;

    // The locked surface after alias and back-buffer redirection; null when nothing is locked.
    DDSURFACEDATA* m_lpSD = nullptr;
    BYTE* m_lpBits = nullptr;
    // Row pitch in pixels.
    int m_nPitch = 0;
    int m_nBpp = 32;
    int m_nByte = 4;
};
