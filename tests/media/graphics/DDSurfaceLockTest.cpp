/*
 * Checks what a caller sees through a surface lock under Direct3D and DirectDraw. Each test opens
 * a display, creates surfaces or takes the back buffer, then compares the locked pixels with the
 * surface's own. For a render target the lock works on a copy, which reaches the texture at
 * unlock.
 */
#include <cstring>

#include "GraphicsFixture.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/DDSurfaceLock.h"

TEST_F(GraphicsTest, DirectDrawLockIsRefusedUnderDirect3D) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDESC2 desc;
    int untouched = 0;
    // The pointer starts at a known address, so a refused lock that still wrote to it would show.
    void* bits = &untouched;
    EXPECT_FALSE(DDLock(&WorkSD, desc, bits, 32));
    EXPECT_EQ(bits, &untouched);
    EXPECT_EQ(DebugLines().back(), "D3DではDDLockは未対応");
}

// What a new empty surface starts as is what a lock of it reads, in every pixel: a render target the
// opaque transparent colour, a texture in system memory zeros, a DirectDraw surface palette number 0.
TEST_F(GraphicsTest, EmptySurfacesReadAsTheirStartThroughALock) {
    const auto expectLocked = [](DDSURFACEDATA& sd, int bpp, uint32_t value, const char* what) {
        DDSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd, bpp)) << what;
        for (int y = 0; y < sd.nHeight; ++y)
            for (int x = 0; x < sd.nWidth; ++x) {
                // Cleared for each pixel because a 16-bit pixel fills just two of the four bytes.
                uint32_t v = 0;
                // The pitch counts pixels, not bytes, so the whole offset is scaled by the pixel
                // size: with a pitch of 8 and 4-byte pixels, pixel (2, 1) lies at (8 + 2) x 4 =
                // 40.
                std::memcpy(&v, lock.m_lpBits + (static_cast<size_t>(y) * lock.m_nPitch + x) * lock.m_nByte,
                            static_cast<size_t>(lock.m_nByte));
                ASSERT_EQ(v, value) << what << " at " << x << "," << y;
            }
    };
    ASSERT_TRUE(Open(1, 32, 1));
    // Set before the surface is created, since creation fills a render target with this colour.
    lpDTCon->dwTransmitBack_32 = 0xFF00FF00;
    DDSURFACEDATA rt, sys;
    ASSERT_TRUE(DDCreateSurface(&rt, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    expectLocked(rt, 32, 0xFF00FF00, "render target");
    ASSERT_TRUE(DDCreateSurface(&sys, 640, 480, 0, 1, DTMEMORYTYPE_SYSTEM, 0, 0));
    expectLocked(sys, 32, 0, "system-memory texture");
    DDReleaseSurface(&rt);
    DDReleaseSurface(&sys);
    DDRelease();

    ASSERT_TRUE(Open(0, 16, 0));
    palCur[0] = PALETTEENTRY{255, 0, 255, 0};
    DDSURFACEDATA dd;
    ASSERT_TRUE(DDCreateSurface(&dd, 300, 200, 1, 1, 0, 0, 0));
    // Palette entries are masked to the 5:6:5 channels: red 31, green 0, blue 31.
    expectLocked(dd, 16, 0xF81F, "DirectDraw surface");
    DDReleaseSurface(&dd);
}

TEST_F(GraphicsTest, LockedRenderTargetsAreReadBackAndWrittenBack) {
    ASSERT_TRUE(Open(1, 32, 1));
    DDSURFACEDATA rt;
    ASSERT_TRUE(DDCreateSurface(&rt, 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    rt.lpDT->lpSurface->Pixels().Set(1, 1, 0xFF010203);
    {
        DDSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&rt, 32));
        EXPECT_EQ(lock.m_nPitch, 8);
        EXPECT_EQ(lock.m_nByte, 4);
        uint32_t* row1 = reinterpret_cast<uint32_t*>(lock.m_lpBits) + lock.m_nPitch;
        EXPECT_EQ(row1[1], 0xFF010203u) << "read back";
        row1[2] = 0xFF0A0B0C;
        EXPECT_EQ(TexelOf(rt, 2, 1), 0u) << "the texture changes on unlock";
    }
    EXPECT_EQ(TexelOf(rt, 2, 1), 0xFF0A0B0Cu);

    DDSurfaceLock back;
    ASSERT_TRUE(back.Lock(&BackBuffer, 32));
    EXPECT_EQ(back.m_lpSD, &BackBuffer);
    EXPECT_EQ(back.m_lpBits, BackBuffer.lpDT->lpSurface->Pixels().Bits()) << "the back buffer itself";
    back.Unlock();
    // From here a lock of the back buffer is redirected to the virtual one, and m_lpSD names the
    // surface really locked.
    DDSetVirBackBuffer(1);
    ASSERT_TRUE(back.Lock(&BackBuffer, 32));
    EXPECT_EQ(back.m_lpSD, &VirBackBuffer);
    back.Unlock();
    EXPECT_EQ(back.m_lpSD, nullptr);
    EXPECT_EQ(back.m_lpBits, nullptr);
}
