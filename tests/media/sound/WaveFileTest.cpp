/*
 * Checks the wave file reader against files built chunk by chunk. A table pairs the bytes of a
 * file with whether it loads, how many data bytes come back and the exact report text; one
 * parameterized test writes the bytes to a fixed path, reads them and compares the results. Two
 * further tests cover the format fields and a missing file. Where the report is compared it is
 * opened before the read, so an empty text means that the reader wrote nothing.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WaveBytes.h"
#include "media/sound/WaveFile.h"
#include "support/Log.h"

namespace {

using namespace wave_bytes;

// The report's bytes: its one line, whose line break inside is written as its end is.
const std::string kBadFile = "wave\\a.wav の読み込みに失敗しました…\r\n不正なファイルです。\r\n";
const std::string kBadFormat =
    "wave\\a.wav の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。本ソフトではWave拡張"
    "フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。\r\n";

struct WaveCase {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    int32_t size;        // data bytes taken
    std::string report;  // the report's bytes
};

std::vector<uint8_t> Samples(size_t n) {
    std::vector<uint8_t> s(n);
    // Multiples of 7 cut to a byte, 0, 7, 14 and so on, so a shifted or dropped byte shows.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(i * 7);
    return s;
}

std::vector<WaveCase> Cases() {
    std::vector<uint8_t> tenBytes = Samples(10);
    // A format chunk claiming 16 bytes where the file ends after 10 of them.
    std::vector<uint8_t> cut{'R', 'I', 'F', 'F', 30, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    cut.resize(cut.size() + 10, 1);
    // A refusal has three outcomes: without a RIFF header of type WAVE it reports kBadFile, with a
    // format chunk that is too short or extended kBadFormat, and with a missing, empty or
    // misplaced chunk nothing. The LIST body of 5 bytes is followed by a pad byte, which must be
    // skipped to find the next chunk. A data chunk claiming 100000 bytes is cut to the 10 present;
    // one claiming 50 with none present is refused.
    return {
        {"Format16Bytes", Pcm(1, 22050, 8, tenBytes), true, 10, ""},
        {"Format18BytesExtra0", Riff({Chunk("fmt ", Format(2, 44100, 16, 18)), Chunk("data", Samples(8))}), true, 8,
         ""},
        {"ListChunkBetween",
         Riff({Chunk("LIST", Samples(5)), Chunk("fmt ", Format(1, 8000, 8)), Chunk("fact", Samples(4)),
               Chunk("data", tenBytes)}),
         true, 10, ""},
        {"DataLongerThanFile", Riff({Chunk("fmt ", Format(1, 22050, 8)), Chunk("data", tenBytes, 100000)}), true, 10,
         ""},
        {"Extension22", Riff({Chunk("fmt ", Format(2, 44100, 16, 40, 22)), Chunk("data", tenBytes)}), false, 0,
         kBadFormat},
        {"Format12Bytes", Riff({Chunk("fmt ", Format(1, 22050, 8, 12)), Chunk("data", tenBytes)}), false, 0,
         kBadFormat},
        {"FormatCut", cut, false, 0, kBadFormat},
        {"NotRiff", std::vector<uint8_t>(44, 'x'), false, 0, kBadFile},
        {"Empty", {}, false, 0, kBadFile},
        {"RiffOfAvi", Chunk("RIFF", {'A', 'V', 'I', ' ', 0, 0, 0, 0}), false, 0, kBadFile},
        {"NoFormat", Riff({Chunk("data", tenBytes)}), false, 0, ""},
        {"NoData", Riff({Chunk("fmt ", Format(1, 22050, 8))}), false, 0, ""},
        {"DataBeforeFormat", Riff({Chunk("data", tenBytes), Chunk("fmt ", Format(1, 22050, 8))}), false, 0, ""},
        {"EmptyData", Riff({Chunk("fmt ", Format(1, 22050, 8)), Chunk("data", {})}), false, 0, ""},
        {"DataHeaderOnly", Riff({Chunk("fmt ", Format(1, 22050, 8)), Chunk("data", {}, 50)}), false, 0, ""},
    };
}

class WaveFileTest : public ::testing::TestWithParam<WaveCase> {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        CreateReport("Report_Game.txt");
    }
    void TearDown() override { testing_support::ResetProgramState(); }
    testing_support::TempFolder folder;
};

TEST_P(WaveFileTest, ReadsOrRefusesWithItsLine) {
    const WaveCase& c = GetParam();
    testing_support::WriteBytes("wave/a.wav", c.file);
    WAVEDATA wave;
    ASSERT_EQ(ReadWaveFile("wave\\a.wav", wave), c.loads);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), c.report);
    // A refused file ends here, so nothing is required of what the reader leaves in wave.
    if (!c.loads) return;
    EXPECT_EQ(wave.nSize, c.size);
    ASSERT_EQ(wave.lpData.size(), static_cast<size_t>(c.size));
    // Comparing with a fresh run of the same length catches a wrong start in the file as well as
    // wrong bytes.
    EXPECT_EQ(wave.lpData, Samples(static_cast<size_t>(c.size)));
    EXPECT_EQ(wave.wfx.wFormatTag, 1);
    // The 16-byte format has no such field, so there the 0 cannot come from the file.
    EXPECT_EQ(wave.wfx.cbSize, 0);
    FreeWaveData(wave);
    EXPECT_TRUE(wave.lpData.empty());
    EXPECT_EQ(wave.nSize, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveFileTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveFileFormatTest, TheFormatFieldsComeFromTheChunk) {
    testing_support::TempFolder folder;
    testing_support::WriteBytes("b.wav", Pcm(2, 44100, 16, Samples(8)));
    WAVEDATA wave;
    ASSERT_TRUE(ReadWaveFile("b.wav", wave));
    EXPECT_EQ(wave.wfx.nChannels, 2);
    EXPECT_EQ(wave.wfx.nSamplesPerSec, 44100u);
    // A block is 2 channels of 16 bits, 4 bytes, so one second takes 44100 * 4 = 176400 bytes.
    EXPECT_EQ(wave.wfx.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(wave.wfx.nBlockAlign, 4);
    EXPECT_EQ(wave.wfx.wBitsPerSample, 16);
}

TEST(WaveFileFormatTest, AMissingFileFailsWithoutALine) {
    testing_support::TempFolder folder;
    testing_support::ResetProgramState();
    CreateReport("Report_Game.txt");
    WAVEDATA wave;
    EXPECT_FALSE(ReadWaveFile("wave\\none.wav", wave));
    // The reader stays silent about a missing file; the line for it in the sound tests appears
    // when loading goes through DSLoadSounds.
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
    testing_support::ResetProgramState();
}

}  // namespace
