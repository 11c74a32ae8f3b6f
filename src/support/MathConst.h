#pragma once
// Constants of the movement arithmetic that must come out bit for bit as recorded replays expect.

// The diagonal directions of a straight move multiply both velocity parts by this value, so that a
// diagonal move covers the same distance per step as a straight one. It is the correctly rounded
// square root of 2, halved, which is not always what 1 / sqrt(2) rounds to.
constexpr double dSqrt2Half = 0x1.6a09e667f3bcdp-1;
constexpr double dSqrt2 = 0x1.6a09e667f3bcdp+0;
// Degrees to radians as the movement of angles and waves multiplies them. It lies five units in the
// last place below the double nearest pi / 180 (0.017453292519943295), and replays depend on it.
constexpr double dDegToRad = 0.017453292519943278;
// Radians to degrees, as angles towards a target are turned back into whole degrees.
constexpr double dRadToDeg = 57.29577951308232;

#include <cstdint>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Truncation of a double to a 32-bit int as the processor does it: towards zero, and the "integer
// indefinite" value INT32_MIN for what does not fit (and NaN), never undefined behaviour. Positions of
// objects pushed far outside the stage by a damaged project come out the same as they always did.
constexpr int32_t TruncInt(double v) {
#if defined(__SSE2__)
    // The processor's own conversion gives exactly that, in one instruction: movement converts
    // positions many times an object and a step.
    if (!std::is_constant_evaluated()) return _mm_cvttsd_si32(_mm_set_sd(v));
#endif
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// 32-bit integer arithmetic that wraps as the processor's does. The program this format comes from
// computed in such integers; a hostile value's overflow comes out as it always did instead of being
// undefined.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// |v|, with |INT32_MIN| wrapping to itself.
constexpr int32_t WrapAbs(int32_t v) { return v < 0 ? WrapSub(0, v) : v; }
