#pragma once
// The damage of an attack: a positive power less the victim's defence, never below 0 nor above
// 999999; a power of 0 or less is applied as it is (a negative power heals).
#include <cstdint>

int32_t DamageOf(int32_t power, int32_t defence);
