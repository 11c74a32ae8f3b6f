#include "support/Random.h"

namespace {
thread_local uint32_t crtState = 1;
}

void CrtSrand(uint32_t seed) { crtState = seed; }

int CrtRand() {
    crtState = crtState * 214013u + 2531011u;
    return static_cast<int>((crtState >> 16) & 0x7FFF);
}

int RandRange(int a, int b) {
    int64_t lo = a < b ? a : b;
    int64_t hi = a < b ? b : a;
    // The span is taken in 64 bits: for the full int range it is 2^32, which wraps to 0 in 32.
    int64_t span = hi - lo + 1;
    return static_cast<int>(lo + CrtRand() % span);
}
