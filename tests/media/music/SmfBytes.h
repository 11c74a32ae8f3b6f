#pragma once
// Standard MIDI files written byte by byte for the tests.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace smf_bytes {

using Bytes = std::vector<uint8_t>;

inline void PutBe(Bytes& b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A chunk with the length it really has, or with the one given.
inline Bytes SmfChunk(const char* id, const Bytes& body, int64_t claimed = -1) {
    Bytes b(id, id + 4);
    PutBe(b, claimed < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimed), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes Track(const Bytes& events) { return SmfChunk("MTrk", events); }

// The events of a track followed by End of Track after `endDelta` ticks.
inline Bytes Ended(const Bytes& events, Bytes endDelta = {0x00}) {
    return Track(Cat({events, endDelta, {0xFF, 0x2F, 0x00}}));
}

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division) {
    Bytes body;
    PutBe(body, format, 2);
    PutBe(body, tracks, 2);
    PutBe(body, division, 2);
    return SmfChunk("MThd", body);
}

inline Bytes File(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks) {
    Bytes b = Header(format, static_cast<uint16_t>(tracks.size()), division);
    for (const Bytes& t : tracks) b.insert(b.end(), t.begin(), t.end());
    return b;
}

// The single-track image's header for `length` bytes of events.
inline Bytes ImageHeader(uint16_t division, uint32_t length) {
    return Cat({Header(0, 1, division), {'M', 'T', 'r', 'k'}, [&] {
                    Bytes l;
                    PutBe(l, length, 4);
                    return l;
                }()});
}

}  // namespace smf_bytes
