#pragma once
// The extension-library functions the program creates textures with. Sizes are fitted to the device
// as the extension library fits them (powers of two, square, the largest size); a bitmap file is
// loaded without filtering into the top-left corner of its texture, every pixel of exactly the colour
// key becomes transparent black, and the rest of the texture is transparent black.
#include <memory>
#include <string_view>

#include "platform/d3d/SoftD3DDevice.h"

namespace platform::d3d {

// Fits a size to the device's texture rules; D3DX_DEFAULT (or 0) takes the given default.
void D3DXFitTextureSize(const Device& device, UINT& width, UINT& height);

HRESULT D3DXCreateTexture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, std::shared_ptr<Texture>* out);

// The file is a stored (Windows-style) path. D3DXERR_INVALIDDATA when it cannot be read as a bitmap.
HRESULT D3DXCreateTextureFromFileExA(Device* device, std::string_view file, UINT width, UINT height, UINT mipLevels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, void* srcInfo, void* palette, std::shared_ptr<Texture>* out);

}  // namespace platform::d3d
