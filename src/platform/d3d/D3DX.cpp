/*
 * Creates textures on the software device, either empty or filled from a bitmap file. Both
 * creators first replace missing sizes, then fit them to the device's limits, and only then ask
 * the device for the texture, because the device refuses sizes that break its rules instead of
 * adjusting them. The caller's pointer is written on success only.
 */
#include "platform/d3d/D3DX.h"

#include <cstring>
#include <vector>

#include "platform/graphics/BmpReader.h"

namespace platform::d3d {
namespace {

// Smallest power of two not below v: 300 gives 512, 256 stays 256 and 0 gives 1. The second loop
// condition stops at the top bit, where another shift would give 0 and never end.
UINT NextPow2(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

}  // namespace

void D3DXFitTextureSize(const Device& device, UINT& width, UINT& height) {
    D3DCAPS9 caps;
    device.GetDeviceCaps(&caps);
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        width = NextPow2(width);
        height = NextPow2(height);
    }
    // Squaring follows the rounding so that the result is still a power of two: 300 x 100 becomes
    // 512 x 128 and then 512 x 512. The device's maximum is applied last and so has the final
    // word.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) width = height = std::max(width, height);
    width = std::min<UINT>(width, caps.MaxTextureWidth);
    height = std::min<UINT>(height, caps.MaxTextureHeight);
}

HRESULT D3DXCreateTexture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, std::shared_ptr<Texture>* out) {
    if (!device || !out) return D3DERR_INVALIDCALL;
    if (width == 0 || width == D3DX_DEFAULT) width = 256;
    if (height == 0 || height == D3DX_DEFAULT) height = 256;
    D3DXFitTextureSize(*device, width, height);
    // The device accepts at most one level, so a request for a full chain (0) becomes a single
    // level.
    return device->CreateTexture(width, height, levels == 0 ? 1 : levels, usage, format, pool, out);
}

HRESULT D3DXCreateTextureFromFileExA(Device* device, std::string_view file, UINT width, UINT height, UINT mipLevels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                     void*, void*, std::shared_ptr<Texture>* out) {
    if (!device || !out) return D3DERR_INVALIDCALL;
    BmpFile& bmp = ThreadBmpFile();
    if (!LoadBmpFile(file, bmp)) return D3DXERR_INVALIDDATA;
    if (width == 0 || width == D3DX_DEFAULT) width = static_cast<UINT>(bmp.layout.width);
    if (height == 0 || height == D3DX_DEFAULT) height = static_cast<UINT>(bmp.layout.height);
    D3DXFitTextureSize(*device, width, height);
    std::shared_ptr<Texture> texture;
    HRESULT hr = device->CreateTexture(width, height, mipLevels == 0 || mipLevels == D3DX_DEFAULT ? 1 : mipLevels,
                                       usage, format, pool, &texture);
    if (FAILED(hr)) return hr;
    Surface& level = texture->Level0();
    PixelBuffer& px = level.Pixels();
    const ChannelLayout layout = level.Layout();
    // The picture is written row by row into the new texture, whose memory reads as zeros where the
    // picture does not reach.
    const int w = std::min<int>(bmp.layout.width, px.Width()), h = std::min<int>(bmp.layout.height, px.Height());
    px.PrepareToWrite();
    // The colour key turns exactly its colour into transparent black.
    const uint32_t key = colorKey != 0 ? colorKey : 0;
    const bool wholeArgb = format == D3DFMT_A8R8G8B8;
    static thread_local std::vector<uint32_t> row;
    // The row has the bitmap's full width even when the texture is narrower, since DecodeRow is
    // given no width; just the first w pixels are used.
    row.resize(static_cast<size_t>(bmp.layout.width));
    for (int y = 0; y < h; ++y) {
        bmp.DecodeRow(y, row.data());
        uint32_t* const pixels = row.data();
        if (wholeArgb) {
            for (int x = 0; x < w; ++x) {
                // Every decoded pixel is made opaque before the comparison, so a key matches only
                // with alpha 255: 0xFFFF00FF removes magenta, while a key of 0 matches nothing and
                // switches keying off.
                const uint32_t argb = 0xFF000000u | pixels[x];
                pixels[x] = argb == key ? 0 : argb;
            }
            std::memcpy(px.Row(y), pixels, static_cast<size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = 0xFF000000u | pixels[x];
            px.Set(x, y, argb == key ? 0 : PackArgb(argb, layout));
        }
    }
    *out = std::move(texture);
    return D3D_OK;
}

}  // namespace platform::d3d
