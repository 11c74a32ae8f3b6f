#pragma once
// Small surfaces of raw pixels for the effect blitters: a row of values in, a row of values out, in
// whichever back end is open (under Direct3D system-memory textures, which the software ways draw).
#include <vector>

#include "GraphicsFixture.h"
#include "media/graphics/DDSurface.h"

inline platform::PixelBuffer& PixelsOf(DDSURFACEDATA& sd) {
    return lpDTCon ? sd.lpDT->lpSurface->Pixels() : sd.lpDDS->lpDDSurface->Pixels();
}

class EffectTest : public GraphicsTest {
protected:
    // A w x h surface in memory, every pixel `fill`.
    void Make(DDSURFACEDATA& sd, int w, int h, uint32_t fill = 0) {
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 0, 1, lpDTCon ? DTMEMORYTYPE_SYSTEM : 0, 0, 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) PixelsOf(sd).Set(x, y, fill);
    }
    static void SetRow(DDSURFACEDATA& sd, int y, const std::vector<uint32_t>& values) {
        for (size_t x = 0; x < values.size(); ++x) PixelsOf(sd).Set(static_cast<int>(x), y, values[x]);
    }
    static std::vector<uint32_t> Row(DDSURFACEDATA& sd, int y) {
        std::vector<uint32_t> out;
        for (int x = 0; x < sd.nWidth; ++x) out.push_back(PixelsOf(sd).Get(x, y));
        return out;
    }
    static std::vector<uint32_t> Column(DDSURFACEDATA& sd, int x) {
        std::vector<uint32_t> out;
        for (int y = 0; y < sd.nHeight; ++y) out.push_back(PixelsOf(sd).Get(x, y));
        return out;
    }
};
