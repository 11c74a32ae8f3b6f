#pragma once
// Constants of the movement arithmetic that must come out bit for bit as recorded replays expect.

// The diagonal directions of a straight move multiply both velocity parts by this value, so that a
// diagonal move covers the same distance per step as a straight one. It is the correctly rounded
// square root of 2, halved, which is not always what 1 / sqrt(2) rounds to.
constexpr double dSqrt2Half = 0x1.6a09e667f3bcdp-1;
