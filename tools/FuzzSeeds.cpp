#include "FuzzSeeds.h"

#include <cstdint>
#include <filesystem>

#include "BmpFixture.h"
#include "TestSupport.h"
#include "data/player/cFreeData.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "media/input/KeyConfig.h"
#include "media/music/OggEncode.h"
#include "platform/files/HostPath.h"
#include "platform/input/Keyboard.h"
#include "shell/cBootData.h"
#include "shell/cWindowData.h"
#include "support/RecordFile.h"

namespace fuzz_seeds {
namespace {

struct SeedWriter {
    const char* target;
    const char* name;
    bool (*write)(const std::string& storedPath);
};

// The record as `set` leaves a new one, saved by a program of data version `version`.
template <class T, uint32_t version = DATA_VERSION>
bool SaveRecord(const std::string& path, void (*set)(T&)) {
    dwDataVersion = version;
    T record;
    set(record);
    const bool saved = record.SaveToFile(path) == 1;
    dwDataVersion = DATA_VERSION;
    return saved;
}

template <class T, uint32_t version = DATA_VERSION>
bool SaveDefault(const std::string& path) {
    return SaveRecord<T, version>(path, [](T&) {});
}

bool OptionSettings(const std::string& path) {
    return SaveRecord<cOptionData>(path, [](cOptionData& o) {
        o.m_bJoyScan = 0;
        o.m_nColor = 5;
        o.m_bBgm = 0;
        o.m_nSeVolume = 10;
        o.m_nRankingEntry = 3;
        o.m_nReplayAutoSave = 2;
        o.m_nReplayOrder = 1;
        o.m_nReplayMsgWait = 4;
        o.m_strPlayerName = "ABC";
    });
}

// What a damaged or hand-edited file holds: every value past its range.
bool OptionOutOfRange(const std::string& path) {
    return SaveRecord<cOptionData>(path, [](cOptionData& o) {
        o.m_bJoyScan = 7;
        o.m_nColor = 99;
        o.m_nSeVolume = -4;
        o.m_nRankingEntry = 9;
        o.m_nReplayMsgWait = 40;
        o.m_strPlayerName = "\x83\x41\x83\x43\x83\x45\x83\x47";
    });
}

// Before the replay settings (932), before the message progress (934), before the joystick scan (952).
bool Option931(const std::string& path) {
    return SaveRecord<cOptionData, 931>(path, [](cOptionData& o) {
        o.m_nColor = 2;
        o.m_nSeVolume = 3;
        o.m_strPlayerName = "xyz";
    });
}

bool Option933(const std::string& path) {
    return SaveRecord<cOptionData, 933>(path, [](cOptionData& o) {
        o.m_nReplayAutoSave = 1;
        o.m_nReplayOrder = 0;
    });
}

bool Option951(const std::string& path) {
    return SaveRecord<cOptionData, 951>(path, [](cOptionData& o) { o.m_nReplayMsgWait = 7; });
}

bool WindowPlaced(const std::string& path) {
    return SaveRecord<cWindowData>(path, [](cWindowData& w) { w.Set(100, 50, 1280, 960, 0); });
}

bool WindowMaximized(const std::string& path) {
    return SaveRecord<cWindowData>(path, [](cWindowData& w) { w.Set(0, 0, 1920, 1080, 1); });
}

// Saved on a desktop larger than the one it is loaded on.
bool WindowOffDesktop(const std::string& path) {
    return SaveRecord<cWindowData>(path, [](cWindowData& w) { w.Set(-300, 5000, 300, 200, 0); });
}

bool BootDirectDraw(const std::string& path) {
    return SaveRecord<cBootData>(path, [](cBootData& b) {
        b.m_nDrawMode = 0;
        b.m_bNoAsk = 1;
    });
}

bool FreeSelected(const std::string& path) {
    return SaveRecord<cFreeData>(path, [](cFreeData& f) {
        f.m_nStageRow = 2;
        f.m_strStageFile = "stg4\\ステージ2.stg4_967";
    });
}

// A name saved with carriage returns, which a load with their removal drops.
bool FreeCarriageReturn(const std::string& path) {
    return SaveRecord<cFreeData>(path, [](cFreeData& f) {
        f.m_nStageRow = 1;
        f.m_nReserved = 5;
        f.m_strStageFile = "a\r\nb.stg4_967";
    });
}

bool ReplaySelected(const std::string& path) {
    return SaveRecord<cReplayData>(path, [](cReplayData& r) {
        r.m_nReplayRow = 4;
        r.m_nReplaySort = 3;
        r.m_strReplayFile = "rpl4\\リプレイ.rpl4_967";
    });
}

// The fixtures' writer reports nothing: the file is checked by its size.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string host = platform::ToHostPath(path);
    testing_support::WriteBytes(host, bytes);
    std::error_code ec;
    return std::filesystem::file_size(host, ec) == bytes.size() && !ec;
}

// A stage of 20 x 15 blocks with a floor, the hero and one walking character.
cStageData ReplayStage() {
    cStageData stage;
    stage.SetDefaults();
    stage.m_strName = "草原";
    stage.m_nWidth = 20;
    stage.m_nHeight = 15;
    for (int x = 0; x < 20; ++x) {
        cBlockPalette block;
        block.SetDefaults();
        block.m_nGraphic = 1;
        block.m_nHit = 1;
        block.m_nX = static_cast<int16_t>(x);
        block.m_nY = 14;
        stage.m_vBlockPlace.push_back(block);
    }
    for (int operate : {0, 1}) {
        cCharaPalette chara;
        chara.SetDefaults();
        chara.m_nOperate = operate;
        chara.m_nGraphic = static_cast<int16_t>(1 + 8 * operate);
        chara.m_nX = static_cast<int16_t>(3 + 10 * operate);
        chara.m_nY = 13;
        stage.m_vCharaPlace.push_back(chara);
    }
    stage.Normalize();
    return stage;
}

// Two seconds of running right with a jump in the middle.
cReplayInput ReplayRecording() {
    cReplayInput input;
    input.m_nSeed = 12345;
    input.m_bCleared = 1;
    for (int frame = 0; frame < 120; ++frame) {
        const int16_t words[2] = {2, static_cast<int16_t>(frame >= 50 && frame < 60 ? 1 : 0)};
        input.Record(words);
    }
    return input;
}

// The bytes a record writer leaves in `path` at data version `version`, header included.
template <class T>
std::vector<uint8_t> SavedBytes(const std::string& path, T& record, uint32_t version) {
    dwDataVersion = version;
    const bool saved = record.SaveToFile(path) == 1;
    dwDataVersion = DATA_VERSION;
    std::vector<uint8_t> bytes = saved ? testing_support::ReadBytes(platform::ToHostPath(path)) : std::vector<uint8_t>();
    std::filesystem::remove(platform::ToHostPath(path));
    return bytes;
}

// A replay as the automatic save writes it. The program makes replays read-only; the seed is a copy,
// so that the writer can make it again.
bool ReplayRecorded(const std::string& path) {
    cStageData stage = ReplayStage();
    cStageData pristine = stage;
    pristine.FreeRecordVector();
    cPlayState snapshot;
    snapshot.m_nLife = 4;
    snapshot.m_strStageName = "stg4\\Stage.";
    cReplayInput input = ReplayRecording();
    const std::string scratch = path + ".tmp";
    if (!input.SaveReplayFile(scratch, stage, pristine, snapshot)) return false;
    const std::string host = platform::ToHostPath(scratch);
    const std::vector<uint8_t> bytes = testing_support::ReadBytes(host);
    std::filesystem::remove(host);
    return WriteFile(path, bytes);
}

// A replay of version 172: a stage image without its trailer, a recording without the cleared flag
// and no play state.
bool Replay172(const std::string& path) {
    cStageData stage = ReplayStage();
    cReplayInput input = ReplayRecording();
    std::vector<uint8_t> stageFile = SavedBytes(path, stage, 172);
    std::vector<uint8_t> inputFile = SavedBytes(path, input, 172);
    if (stageFile.size() < 8 || inputFile.size() < 4) return false;
    std::vector<uint8_t> bytes(stageFile.begin(), stageFile.end() - 4);
    bytes.insert(bytes.end(), inputFile.begin() + 4, inputFile.end());
    return WriteFile(path, bytes);
}

bool WriteKeyConfig(const std::string& path, const KEYCONFIG& config, size_t size = KEYCONFIG_FILE_SIZE) {
    uint8_t bytes[KEYCONFIG_FILE_SIZE];
    EncodeKeyConfig(config, bytes);
    return WriteFile(path, std::vector<uint8_t>(bytes, bytes + size));
}

KEYCONFIG DefaultKeyConfig() {
    KEYCONFIG config;
    SetDefaultKeyConfig(&config);
    return config;
}

bool KeyConfigDefault(const std::string& path) { return WriteKeyConfig(path, DefaultKeyConfig()); }

// Directions and eight buttons on joystick 0, enabled.
KEYCONFIG JoystickKeyConfig() {
    KEYCONFIG config;
    const uint16_t codes[12] = {256, 512, 1024, 2048, 1, 2, 4, 8, 16, 32, 64, 128};
    for (int i = 0; i < 12; ++i) config.aAssign[i] = KEYASSIGN{0, codes[i]};
    config.nAssign = 12;
    config.nRecord = 1;
    config.bEnable = 1;
    return config;
}

bool KeyConfigJoystick(const std::string& path) { return WriteKeyConfig(path, JoystickKeyConfig()); }

// Keyboard directions and four buttons on joystick 1.
bool KeyConfigMixed(const std::string& path) {
    KEYCONFIG config = DefaultKeyConfig();
    for (int i = 4; i < 8; ++i) config.aAssign[i] = KEYASSIGN{1, static_cast<uint16_t>(1 << (i - 4))};
    config.nAssign = 8;
    config.bEnable = 1;
    return WriteKeyConfig(path, config);
}

// Cut inside the fifth assignment: the rest stays as the defaults had it.
bool KeyConfigShort(const std::string& path) { return WriteKeyConfig(path, JoystickKeyConfig(), 37); }

bool WriteBitmap(const std::string& path, const testing_support::BmpSpec& spec) {
    return WriteFile(path, testing_support::MakeBmp(spec));
}

// 9 pixels wide: the row is padded to four bytes.
bool BitmapMono(const std::string& path) {
    return WriteBitmap(path, {9, 2, 1, {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0}, {0x000000, 0xFFFFFF}});
}

bool Bitmap4(const std::string& path) {
    return WriteBitmap(path, {5, 2, 4, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080}});
}

// Indices past a colour table of three.
bool Bitmap8(const std::string& path) {
    return WriteBitmap(path, {3, 3, 8, {0, 1, 2, 2, 1, 0, 5, 200, 255}, {0x102030, 0x405060, 0x708090}});
}

bool Bitmap24(const std::string& path) {
    return WriteBitmap(path, {3, 2, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0xFF00FF}, {}});
}

bool Bitmap24TopDown(const std::string& path) {
    return WriteBitmap(path, {2, 3, 24, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xABCDEF, 0xFF00FF}, {}, true});
}

bool Bitmap32(const std::string& path) {
    return WriteBitmap(path, {2, 2, 32, {0xFF00FF, 0x000000, 0x00FFFF, 0xFFFFFF}, {}});
}

// A twentieth of a second of tone: mono, and three channels (left, centre, right) for the mix-down.
bool OggMono(const std::string& path) { return WriteFile(path, ogg_encode::Sine(0.05, 22050, 440.0, 0.5f)); }

bool OggThreeChannels(const std::string& path) {
    return WriteFile(path, ogg_encode::Tones(0.05, 22050, {220.0, 330.0, 440.0}, 0.5f));
}

const SeedWriter kSeeds[] = {
    {"fuzz_option", "default_967", SaveDefault<cOptionData>},
    {"fuzz_option", "settings_967", OptionSettings},
    {"fuzz_option", "out_of_range_967", OptionOutOfRange},
    {"fuzz_option", "version_931", Option931},
    {"fuzz_option", "version_933", Option933},
    {"fuzz_option", "version_951", Option951},
    {"fuzz_window", "default_967", SaveDefault<cWindowData>},
    {"fuzz_window", "placed_967", WindowPlaced},
    {"fuzz_window", "maximized_967", WindowMaximized},
    {"fuzz_window", "off_desktop_967", WindowOffDesktop},
    {"fuzz_boot", "default_967", SaveDefault<cBootData>},
    {"fuzz_boot", "directdraw_967", BootDirectDraw},
    {"fuzz_freelist", "default_967", SaveDefault<cFreeData>},
    {"fuzz_freelist", "selected_967", FreeSelected},
    {"fuzz_freelist", "carriage_return_967", FreeCarriageReturn},
    {"fuzz_replaylist", "default_967", SaveDefault<cReplayData>},
    {"fuzz_replaylist", "selected_967", ReplaySelected},
    {"fuzz_replayfile", "recorded_967", ReplayRecorded},
    {"fuzz_replayfile", "version_172", Replay172},
    {"fuzz_keyconfig", "default", KeyConfigDefault},
    {"fuzz_keyconfig", "joystick", KeyConfigJoystick},
    {"fuzz_keyconfig", "mixed", KeyConfigMixed},
    {"fuzz_keyconfig", "short", KeyConfigShort},
    {"fuzz_bitmap", "mono.bmp", BitmapMono},
    {"fuzz_bitmap", "colors4.bmp", Bitmap4},
    {"fuzz_bitmap", "colors8.bmp", Bitmap8},
    {"fuzz_bitmap", "rgb24.bmp", Bitmap24},
    {"fuzz_bitmap", "rgb24_top_down.bmp", Bitmap24TopDown},
    {"fuzz_bitmap", "rgb32.bmp", Bitmap32},
    {"fuzz_ogg", "mono.ogg", OggMono},
    {"fuzz_ogg", "three_channels.ogg", OggThreeChannels},
};

}  // namespace

std::vector<Seed> Seeds() {
    std::vector<Seed> seeds;
    for (const SeedWriter& s : kSeeds) seeds.push_back({s.target, s.name});
    return seeds;
}

bool WriteSeeds() {
    for (const SeedWriter& s : kSeeds) {
        std::error_code ec;
        std::filesystem::create_directories(s.target, ec);
        if (ec || !s.write(std::string(s.target) + "\\" + s.name)) return false;
    }
    return true;
}

}  // namespace fuzz_seeds
