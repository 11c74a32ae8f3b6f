#include "media/sound/WaveFile.h"

#include <algorithm>

#include "platform/files/HostPath.h"
#include "support/FileUtil.h"
#include "support/Log.h"

namespace {

// The part of the format record that the reader takes from the chunk; the rest stays 0.
constexpr size_t kFormatRead = 18;
// Shorter than the fixed fields of every PCM format.
constexpr size_t kFormatMin = 14;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t Tag(const char (&s)[5]) {
    return static_cast<uint8_t>(s[0]) | static_cast<uint8_t>(s[1]) << 8 | static_cast<uint8_t>(s[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

struct Chunk {
    size_t data = 0;    // offset of the chunk's contents
    uint32_t size = 0;  // the size the chunk claims
};

// Looks for a chunk among the chunks between `pos` and `end`, each padded to an even size, as the
// multimedia file functions do. With `form` set only a chunk whose contents begin with that form type
// counts (a RIFF chunk).
bool FindChunk(const uint8_t* bytes, size_t pos, size_t end, uint32_t id, uint32_t form, Chunk& out) {
    while (end >= 8 && pos <= end - 8) {
        Chunk chunk{pos + 8, Le32(bytes + pos + 4)};
        if (Le32(bytes + pos) == id && (!form || (chunk.size >= 4 && chunk.data + 4 <= end &&
                                                  Le32(bytes + chunk.data) == form))) {
            out = chunk;
            return true;
        }
        pos = chunk.data + chunk.size + (chunk.size & 1);
    }
    return false;
}

WAVEFORMATEX ReadFormat(const uint8_t* p, size_t n) {
    uint8_t raw[kFormatRead] = {};
    std::copy(p, p + n, raw);
    WAVEFORMATEX f;
    f.wFormatTag = Le16(raw);
    f.nChannels = Le16(raw + 2);
    f.nSamplesPerSec = Le32(raw + 4);
    f.nAvgBytesPerSec = Le32(raw + 8);
    f.nBlockAlign = Le16(raw + 12);
    f.wBitsPerSample = Le16(raw + 14);
    f.cbSize = Le16(raw + 16);
    return f;
}

}  // namespace

bool ParseWaveFile(const std::string& path, const uint8_t* bytes, size_t size, WAVEDATA& wave) {
    Chunk riff;
    if (!FindChunk(bytes, 0, size, Tag("RIFF"), Tag("WAVE"), riff)) {
        WriteReportLogF("%s の読み込みに失敗しました…\n不正なファイルです。", path.c_str());
        return false;
    }
    size_t riffEnd = std::min<size_t>(size, riff.data + riff.size);
    Chunk fmt;
    if (!FindChunk(bytes, riff.data + 4, riffEnd, Tag("fmt "), 0, fmt)) return false;
    size_t want = std::min<size_t>(fmt.size, kFormatRead);
    WAVEFORMATEX format;
    bool readable = fmt.size >= kFormatMin && want <= size - fmt.data;
    if (readable) format = ReadFormat(bytes + fmt.data, want);
    if (!readable || format.cbSize != 0) {
        WriteReportLogF(
            "%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。本ソフトではWave拡張"
            "フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。",
            path.c_str());
        return false;
    }
    Chunk data;
    if (!FindChunk(bytes, fmt.data + fmt.size + (fmt.size & 1), riffEnd, Tag("data"), 0, data)) return false;
    // Recorders that were stopped abruptly leave a size larger than what they wrote: only the
    // samples that are really there are taken.
    size_t have = std::min<size_t>(data.size, size - std::min(size, data.data));
    if (have == 0) return false;
    wave.wfx = format;
    wave.lpData.assign(bytes + data.data, bytes + data.data + have);
    wave.nSize = static_cast<int32_t>(have);
    return true;
}

bool ReadWaveFile(const std::string& path, WAVEDATA& wave) {
    std::vector<uint8_t> bytes;
    if (!IsNameInsideFolder(path) || !platform::ReadWholeFile(path, bytes)) return false;
    return ParseWaveFile(path, bytes.data(), bytes.size(), wave);
}

void FreeWaveData(WAVEDATA& wave) {
    wave.lpData.clear();
    wave.lpData.shrink_to_fit();
    wave.nSize = 0;
}
