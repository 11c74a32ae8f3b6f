#pragma once
#include <cstdint>

// The C runtime generator of the original platform, so that a replay recorded there draws the same
// numbers here: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF. As in that runtime,
// each thread has its own state, starting at 1.
void CrtSrand(uint32_t seed);
int CrtRand();

// A uniformly drawn integer between a and b inclusive, the bounds in either order.
int RandRange(int a, int b);
