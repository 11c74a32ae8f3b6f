#pragma once
// The standard MIDI file reader. A file of format 0 or 1 becomes one single-track image: every track
// merged into one time-ordered stream of events, each with its own status byte, written back as a
// format-0 file whose only End of Track event stands at the end. The MIDI stream player derives from
// it and plays the image.
//
// Music files come with projects and may be damaged: every chunk, length and event is checked against
// the bytes that are there, and a file that does not fit is refused with one line in the report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class cSmf {
public:
    // The image: "MThd", 6, format 0, one track, the file's division, "MTrk", the length L of the
    // events (all big-endian), then the L bytes of events.
    static constexpr size_t kImageHeader = 22;

    explicit cSmf(const char* path);
    virtual ~cSmf() = default;
    cSmf(const cSmf&) = delete;
    cSmf& operator=(const cSmf&) = delete;

    void LoadFile(const char* path);
    // The image of a file's bytes, or an empty vector when the file is refused.
    std::vector<uint8_t> Parse(const uint8_t* bytes, size_t size);
    std::vector<uint8_t> Convert(const uint8_t* bytes, size_t size);

    // A variable-length number of at most four bytes, most significant group first: the bytes used,
    // 0 when the number does not end within four bytes or within `size`.
    static int ReadVarLen(const uint8_t* bytes, size_t size, uint32_t& value);
    // The bytes written to `out` (room for four), 0 for a value above 0x0FFFFFFF.
    static int WriteVarLen(uint8_t* out, uint32_t value);

    // Empty when reading the file failed.
    std::vector<uint8_t> m_pImage;
    std::string m_strName;
    // Playing time in seconds.
    float m_fLength = 0;
    float m_fReserved = 0;

protected:
    // One event of a track while the file is read: its absolute time, its status and the bytes after
    // the status (inside the file being converted).
    struct Event {
        uint64_t time = 0;
        uint8_t status = 0;
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
    };
    using Track = std::vector<Event>;

    bool ReadTracks(const uint8_t* bytes, size_t size, std::vector<Track>& tracks, size_t& count);
    std::vector<Event> MergeTracks(const std::vector<Track>& tracks, size_t count, uint16_t division);
    void CalcLength(const std::vector<Event>& merged, uint16_t division);
    std::vector<uint8_t> BuildImage(const std::vector<Event>& merged, const uint8_t* division);

private:
    bool ReadTrack(const uint8_t* p, const uint8_t* end, Track& track, uint64_t& endTime);
    void Refuse(const char* reason);
};
