#pragma once
// Wave files written byte by byte, so that each test states the chunks it needs.
#include <cstdint>
#include <string>
#include <vector>

namespace wave_bytes {

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body, uint32_t claimed) {
    std::vector<uint8_t> b(id.begin(), id.end());
    Put32(b, claimed);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
inline std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body) {
    return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

// The fields of a PCM format; `size` of 16 leaves out the extra-size field, 18 writes it.
inline std::vector<uint8_t> Format(uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16,
                                   uint16_t extra = 0) {
    std::vector<uint8_t> b;
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    Put16(b, extra);
    b.resize(size, 0);
    return b;
}

inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body);
}

// A plain wave file: the 16-byte format and the samples.
inline std::vector<uint8_t> Pcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& samples) {
    return Riff({Chunk("fmt ", Format(channels, rate, bits)), Chunk("data", samples)});
}

}  // namespace wave_bytes
