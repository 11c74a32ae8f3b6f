#pragma once
// The two byte classes of Shift-JIS (Windows code page 932). A lead byte followed by a trail byte is
// one double-byte character; every other byte is a character of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr bool IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsSjisTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Length in bytes (1 or 2) of the character that starts at position i of s.
constexpr size_t SjisCharLength(std::string_view s, size_t i) {
    return (i + 1 < s.size() && IsSjisLeadByte(static_cast<uint8_t>(s[i])) &&
            IsSjisTrailByte(static_cast<uint8_t>(s[i + 1])))
               ? 2
               : 1;
}

// Calls f(position, length) for each character of s, walking from the start: only that walk knows
// whether a byte is a trail byte (a trail byte can be 0x5C, the backslash).
template <typename F>
void ForEachSjisChar(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        size_t n = SjisCharLength(s, i);
        f(i, n);
        i += n;
    }
}

}  // namespace platform
