/*
 * Turns the bytes of a MIDI file into one single-track image. LoadFile reads the file and Parse
 * checks its header; Convert then has ReadTracks cut the chunks into events with absolute times,
 * MergeTracks put them in order and measure the playing time, and BuildImage write them out with
 * fresh delta times. The events point into the file's bytes instead of copying them, so those
 * bytes must stay in place until the image is built. A refused file gives an empty image.
 */
#include "media/music/cSmf.h"

#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "platform/files/HostPath.h"
#include "platform/midi/MidiStreamDevice.h"
#include "support/FileUtil.h"
#include "support/Log.h"

namespace {

// Type and length of the closing event, without its status byte. It has static storage because the
// event made in ReadTracks keeps a pointer to it until BuildImage copies the bytes.
const uint8_t kEndOfTrack[] = {0x2F, 0x00};

// The top byte is widened to unsigned before the shift; as an int, a byte of 0x80 or more would
// run into the sign bit.
uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

cSmf::cSmf(const char* path) { LoadFile(path); }

void cSmf::LoadFile(const char* path) {
    m_pImage.clear();
    m_strName = path ? path : "";
    std::vector<uint8_t> bytes;
    if (!IsNameInsideFolder(m_strName) || !platform::ReadWholeFile(m_strName, bytes)) {
        WriteReportLogF("Midi %s Create ファイルが開けません", m_strName.c_str());
        return;
    }
    m_pImage = Parse(bytes.data(), bytes.size());
}

void cSmf::Refuse(const char* reason) { WriteReportLogF("Midi %s Init %s", m_strName.c_str(), reason); }

std::vector<uint8_t> cSmf::Parse(const uint8_t* bytes, size_t size) {
    // The header chunk and the first track chunk's header: anything shorter holds no track.
    if (size < kImageHeader) {
        Refuse("標準MIDIでない(22)");
        return {};
    }
    if (!IsTag(bytes, "MThd")) {
        Refuse("標準MIDIでない(4)");
        return {};
    }
    // The fixed offsets used from here on (format at 8, track count at 10, division at 12, first
    // chunk at 14) hold only for a header of six bytes.
    if (Be32(bytes + 4) != 6) {
        Refuse("標準MIDIでない(6)");
        return {};
    }
    uint16_t format = Be16(bytes + 8);
    // The tracks of format 2 are independent sequences, so merging them on one time line would
    // make no sense.
    if (format == 2) {
        Refuse("対応フォーマットが2でない");
        return {};
    }
    if (format > 2) {
        Refuse("対応フォーマットが0または1でない");
        return {};
    }
    if (!IsTag(bytes + 14, "MTrk")) {
        Refuse("標準MIDIでない(4)");
        return {};
    }
    return Convert(bytes, size);
}

// Reads the header fields without a size check of its own, so the bytes must have passed the
// checks in Parse.
std::vector<uint8_t> cSmf::Convert(const uint8_t* bytes, size_t size) {
    std::vector<Track> tracks;
    size_t count = 0;
    if (!ReadTracks(bytes, size, tracks, count)) return {};
    uint16_t division = Be16(bytes + 12);
    return BuildImage(MergeTracks(tracks, count, division), bytes + 12);
}

// Each byte gives seven bits, and a set top bit says that another follows: 0x81 0x48 gives 1 * 128
// + 72 = 200 and returns 2. After a return of 0 the value is only partly built and must not be
// used.
int cSmf::ReadVarLen(const uint8_t* bytes, size_t size, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (static_cast<size_t>(i) >= size) return 0;
        value += bytes[i] & 0x7F;
        if (!(bytes[i] & 0x80)) return i + 1;
        value *= 128;
    }
    return 0;
}

int cSmf::WriteVarLen(uint8_t* out, uint32_t value) {
    if (value > 0x0FFFFFFF) return 0;
    int n = value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        // Groups go out from the top: for 200, n is 2, the first group is 200 >> 7 = 1, written as
        // 0x81, and the last is 72, written as 0x48.
        uint8_t group = static_cast<uint8_t>(value >> (7 * (n - 1 - i)) & 0x7F);
        out[i] = i < n - 1 ? group | 0x80 : group;
    }
    return n;
}

// Sums the deltas into absolute times, which the merge needs to compare tracks. A track that runs
// out of bytes before its End of Track fails, and endTime is set only on success.
bool cSmf::ReadTrack(const uint8_t* p, const uint8_t* end, Track& track, uint64_t& endTime) {
    uint8_t running = 0;
    uint64_t time = 0;
    for (;;) {
        uint32_t delta = 0;
        int n = ReadVarLen(p, static_cast<size_t>(end - p), delta);
        if (n == 0) return false;
        p += n;
        time += delta;
        if (p == end) return false;
        uint8_t status = running;
        // With running status the byte here is already data and stays unread, so p stands at the
        // first byte after the status either way. In 90 3C 40 00 3E 40 the second event takes over
        // 0x90.
        if (*p & 0x80) status = *p++;
        // Data bytes before any status belong to no event.
        if (status == 0) return false;
        running = status;
        size_t left = static_cast<size_t>(end - p);
        // End of Track is not stored, only its time is handed back; ReadTracks adds a single one
        // for the merged stream.
        if (status == 0xFF && left >= 2 && p[0] == 0x2F && p[1] == 0x00) {
            endTime = time;
            return true;
        }
        // The bytes of the event after its status; a length must end inside the chunk.
        size_t bytes = 2;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        if (status >= 0xC0 && status <= 0xDF) {
            bytes = 1;
        } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            // A meta event has a type byte before its length. For FF 51 03 and three tempo bytes,
            // skip is 1, lengthBytes 1 and length 3, so the event has 5 bytes after its status.
            size_t skip = status == 0xFF ? 1 : 0;
            uint32_t length = 0;
            int lengthBytes = left > skip ? ReadVarLen(p + skip, left - skip, length) : 0;
            if (lengthBytes == 0) return false;
            bytes = skip + lengthBytes + static_cast<size_t>(length);
        }
        if (bytes > left) return false;
        track.push_back({time, status, p, static_cast<uint32_t>(bytes)});
        p += bytes;
    }
}

bool cSmf::ReadTracks(const uint8_t* bytes, size_t size, std::vector<Track>& tracks, size_t& count) {
    uint16_t trackCount = Be16(bytes + 10);
    if (trackCount == 0) {
        Refuse("トラックがない");
        return false;
    }
    tracks.assign(trackCount, {});
    count = 0;
    uint64_t lastEnd = 0;
    size_t pos = 14;
    for (Track& track : tracks) {
        // Chunks of other kinds may stand between the tracks; they are passed over by their length.
        size_t body = 0, length = 0;
        for (;;) {
            // pos never passes size: it starts at 14 of at least 22 bytes and moves only by
            // lengths checked below. The subtraction therefore cannot wrap.
            if (size - pos < 8) {
                Refuse("トラックが壊れている");
                return false;
            }
            body = pos + 8;
            length = Be32(bytes + pos + 4);
            // Compared by subtraction, since adding a huge claimed length to body could overflow
            // where size_t has 32 bits.
            if (length > size - body) {
                Refuse("トラックが壊れている");
                return false;
            }
            if (IsTag(bytes + pos, "MTrk")) break;
            pos = body + length;
        }
        uint64_t endTime = 0;
        if (!ReadTrack(bytes + body, bytes + body + length, track, endTime)) {
            Refuse("トラックが壊れている");
            return false;
        }
        count += track.size();
        lastEnd = std::max(lastEnd, endTime);
        pos = body + length;
    }
    // Put at the latest end of all tracks, so tracks ending at 480 and 960 close at 960. In the
    // last track it also loses every tie, which makes it the final event of the merge.
    tracks.back().push_back({lastEnd, 0xFF, kEndOfTrack, sizeof kEndOfTrack});
    ++count;
    return true;
}

std::vector<cSmf::Event> cSmf::MergeTracks(const std::vector<Track>& tracks, size_t count, uint16_t division) {
    // Earliest time first; at equal times the earlier track, and within a track the file's order.
    using Head = std::pair<uint64_t, size_t>;
    // Holds at most one entry per track, its next unread event. The pair compares time first and
    // track index second, which settles the ties.
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    std::vector<size_t> next(tracks.size(), 0);
    for (size_t t = 0; t < tracks.size(); ++t)
        if (!tracks[t].empty()) heads.push({tracks[t][0].time, t});
    std::vector<Event> merged;
    merged.reserve(count);
    while (!heads.empty()) {
        size_t t = heads.top().second;
        heads.pop();
        merged.push_back(tracks[t][next[t]++]);
        // The track goes back in with its following event; one that is used up stays out, and the
        // loop ends when no track is left.
        if (next[t] < tracks[t].size()) heads.push({tracks[t][next[t]].time, t});
    }
    CalcLength(merged, division);
    return merged;
}

// Adds up the stretches between tempo changes, each at the tempo that held during it.
void cSmf::CalcLength(const std::vector<Event>& merged, uint16_t division) {
    m_fLength = m_fReserved = 0;
    // Without a division the file has no time scale.
    if (division == 0) return;
    double tempo = MIDI_DEFAULT_TEMPO;
    uint64_t last = 0;
    for (const Event& e : merged) {
        if (e.status != 0xFF || e.size < 2) continue;
        bool isTempo = e.bytes[0] == 0x51 && e.bytes[1] == 3 && e.size >= 5;
        bool isEnd = e.bytes[0] == 0x2F && e.bytes[1] == 0;
        if (!isTempo && !isEnd) continue;
        // Tempo is in microseconds per quarter note and division in ticks per quarter note: 960
        // ticks at 500000 and division 480 give 0.5 * 960 / 480 = 1 second.
        m_fLength += tempo * 1e-6 * static_cast<double>(e.time - last) / division;
        if (isTempo) {
            last = e.time;
            tempo = e.bytes[2] << 16 | e.bytes[3] << 8 | e.bytes[4];
        }
    }
}

// Deltas are taken between neighbours of the merged stream, so the events must come sorted by
// time; otherwise the unsigned difference would wrap.
std::vector<uint8_t> cSmf::BuildImage(const std::vector<Event>& merged, const uint8_t* division) {
    std::vector<uint8_t> image = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, division[0], division[1],
                                  'M', 'T', 'r', 'k', 0, 0, 0, 0};
    uint64_t previous = 0;
    for (const Event& e : merged) {
        uint8_t delta[4];
        // Consecutive events of the merged stream are never further apart than two events of one track.
        int n = WriteVarLen(delta, static_cast<uint32_t>(e.time - previous));
        image.insert(image.end(), delta, delta + n);
        image.push_back(e.status);
        image.insert(image.end(), e.bytes, e.bytes + e.size);
        previous = e.time;
    }
    // The track length at offset 18 was written as 0 and is filled in now that the number of event
    // bytes is known.
    PutBe32(image.data() + 18, static_cast<uint32_t>(image.size() - kImageHeader));
    return image;
}
