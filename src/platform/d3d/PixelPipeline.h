#pragma once
// The arithmetic of the software Direct3D device's pixel pipeline, defined once so that pictures are
// exact and the same on every machine. Colours are four 8-bit channels.
//
//   MODULATE          a * b / 255, rounded to nearest:      (a * b + 127) / 255
//   ADD               a + b, saturated at 255
//   SELECTARG1/2      a / b
//   BLENDFACTORALPHA  a * f + b * (255 - f), f the TFACTOR alpha, rounded: (a*f + b*(255-f) + 127) / 255
//   DISABLE           colour: the diffuse colour; alpha: the diffuse alpha
//   blend SRCALPHA / INVSRCALPHA (every channel, alpha included):
//                     (src * sa + dst * (255 - sa) + 127) / 255
// Texture arguments read a missing texture as opaque black. Textures of 16 bits are widened to 8-bit
// channels and results narrowed again by PackChannel/ExpandChannel (rounding) of PixelBuffer.h.
#include <algorithm>
#include <cstdint>

#include "platform/d3d/D3DTypes.h"

namespace platform::d3d {

struct Color8 {
    uint32_t a = 0, r = 0, g = 0, b = 0;
};

inline Color8 FromArgb(uint32_t v) { return Color8{v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF}; }
inline uint32_t ToArgb(const Color8& c) { return c.a << 24 | c.r << 16 | c.g << 8 | c.b; }

inline uint32_t Mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }
inline uint32_t Lerp255(uint32_t a, uint32_t b, uint32_t f) { return (a * f + b * (255 - f) + 127) / 255; }

// One channel of a texture-stage operation; false for an operation the device does not have.
inline bool StageChannel(DWORD op, uint32_t arg1, uint32_t arg2, uint32_t factorAlpha, uint32_t diffuse,
                         uint32_t& out) {
    switch (op) {
    case D3DTOP_DISABLE: out = diffuse; return true;
    case D3DTOP_SELECTARG1: out = arg1; return true;
    case D3DTOP_SELECTARG2: out = arg2; return true;
    case D3DTOP_MODULATE: out = Mul255(arg1, arg2); return true;
    case D3DTOP_MODULATE2X: out = std::min<uint32_t>(Mul255(arg1, arg2) * 2, 255); return true;
    case D3DTOP_MODULATE4X: out = std::min<uint32_t>(Mul255(arg1, arg2) * 4, 255); return true;
    case D3DTOP_ADD: out = std::min<uint32_t>(arg1 + arg2, 255); return true;
    case D3DTOP_SUBTRACT: out = arg1 > arg2 ? arg1 - arg2 : 0; return true;
    case D3DTOP_BLENDFACTORALPHA: out = Lerp255(arg1, arg2, factorAlpha); return true;
    default: return false;
    }
}

inline bool KnownStageOp(DWORD op) {
    uint32_t ignored;
    return StageChannel(op, 0, 0, 0, 0, ignored);
}

// The factor of a blend mode for one channel; SRCALPHA, INVSRCALPHA, ONE and ZERO.
inline uint32_t BlendFactor(DWORD mode, uint32_t srcAlpha) {
    switch (mode) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return srcAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - srcAlpha;
    default: return 255;
    }
}

inline uint32_t BlendChannel(uint32_t src, uint32_t dst, uint32_t srcFactor, uint32_t dstFactor) {
    return std::min<uint32_t>((src * srcFactor + dst * dstFactor + 127) / 255, 255);
}

}  // namespace platform::d3d
