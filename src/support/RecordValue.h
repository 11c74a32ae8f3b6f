#pragma once
// The plain values a record file holds: fixed-width integers and IEEE 754 floating-point values,
// stored as the little-endian memory images that the 32-bit Windows program laid out. Nothing is
// converted on the way to or from a file, so a member's type must have the width the file has.
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "record files hold little-endian memory images");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "float fields are IEEE singles");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8, "double fields are IEEE doubles");

// bool is left out (a stored byte other than 0 or 1 would be no bool), and so are long and the 8-byte
// integers, which had 4 bytes or did not occur in the files.
template <typename T>
concept RecordValue = std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, char> ||
                      std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
                      std::is_same_v<T, uint32_t> || std::is_same_v<T, float> || std::is_same_v<T, double>;
