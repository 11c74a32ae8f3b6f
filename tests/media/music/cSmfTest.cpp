/*
 * Checks the reader that turns a standard MIDI file into an image of one track. The tests build a
 * file from bytes, let cSmf load it, and compare the events behind the image's 22-byte header.
 * Tracks are merged by time, each event gets its own status byte, and a single End of Track is
 * left. A file that breaks a rule must give an empty image and one line in the report.
 */
#include <gtest/gtest.h>

#include "SmfBytes.h"
#include "TestSupport.h"
#include "media/music/cSmf.h"
#include "support/Log.h"

namespace {

using namespace smf_bytes;

class SmfTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        CreateReport("Report_Game.txt");
    }
    void TearDown() override { testing_support::ResetProgramState(); }

    // Reads the file as bgm\a.mid and gives the image's events (after the 22-byte header).
    Bytes Events(const Bytes& file) {
        testing_support::WriteBytes("bgm/a.mid", file);
        smf = std::make_unique<cSmf>("bgm\\a.mid");
        // An empty image has to return here, as stepping past the header would leave the vector.
        if (smf->m_pImage.size() < cSmf::kImageHeader) return {};
        return Bytes(smf->m_pImage.begin() + cSmf::kImageHeader, smf->m_pImage.end());
    }
    std::string Report() { return testing_support::ReadText("Report_Game.txt"); }

    testing_support::TempFolder folder;
    std::unique_ptr<cSmf> smf;
};

// Each byte carries 7 bits, and its top bit says that another follows: 0x80 becomes 81 00. Four
// bytes hold 28 bits, so 0x0FFFFFFF is the largest value, and 0x10000000 returns 0 with nothing to
// read back.
TEST(SmfVarLenTest, WritesTheShortestForm) {
    struct {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0x00, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x10000000, {}},
    };
    for (const auto& c : cases) {
        uint8_t out[4] = {};
        int n = cSmf::WriteVarLen(out, c.value);
        EXPECT_EQ(Bytes(out, out + n), c.bytes) << std::hex << c.value;
        if (n == 0) continue;
        uint32_t back = 0;
        EXPECT_EQ(cSmf::ReadVarLen(out, n, back), n);
        EXPECT_EQ(back, c.value);
    }
}

// A result of 0 means failure. The first number would need a fifth byte, the second ends while its
// last byte still promises another, and the third has no bytes to read.
TEST(SmfVarLenTest, ReadingStopsAtFourBytesAndAtTheEnd) {
    const uint8_t five[] = {0x81, 0x80, 0x80, 0x80, 0x00};
    uint32_t value = 0;
    EXPECT_EQ(cSmf::ReadVarLen(five, 5, value), 0);
    const uint8_t cut[] = {0x81, 0x80};
    EXPECT_EQ(cSmf::ReadVarLen(cut, 2, value), 0);
    EXPECT_EQ(cSmf::ReadVarLen(cut, 0, value), 0);
}

TEST_F(SmfTest, TheImageIsOneTrackWithTheFilesDivision) {
    Bytes events = Events(File(0, 480, {Ended({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}, {0x10})}));
    Bytes expected = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x10, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(events, expected);
    // The track length of 12 is the size of the three events, the End of Track included.
    EXPECT_EQ(smf->m_pImage, Cat({ImageHeader(480, 12), expected}));
    EXPECT_EQ(Report(), "");
}

// Delta times are worked out anew after merging: the notes at ticks 5 and 6 get 5 and 1. The later
// track ends at tick 6, so the End of Track has 0.
TEST_F(SmfTest, TracksMergeByTimeAndKeepTrackOrderOnTies) {
    // Track 1: A1 and A2 at tick 0, then a note at tick 6; track 2: B1 at tick 0, a note at tick 5.
    Bytes track1 = Ended({0x00, 0xC0, 0x01, 0x00, 0xC1, 0x02, 0x06, 0x90, 0x40, 0x40});
    Bytes track2 = Ended({0x00, 0xC2, 0x03, 0x05, 0x91, 0x41, 0x41});
    EXPECT_EQ(Events(File(1, 96, {track1, track2})),
              (Bytes{0x00, 0xC0, 0x01, 0x00, 0xC1, 0x02, 0x00, 0xC2, 0x03, 0x05, 0x91, 0x41, 0x41, 0x01, 0x90, 0x40,
                     0x40, 0x00, 0xFF, 0x2F, 0x00}));
}

// An event without a status byte takes the one before it, so 00 3E 64 becomes 00 90 3E 64. In a
// merged image an event of another track may stand between the two, so the status must be written
// out.
TEST_F(SmfTest, RunningStatusIsWrittenOut) {
    Bytes track = Ended({0x00, 0x90, 0x3C, 0x64, 0x00, 0x3E, 0x64, 0x10, 0x3C, 0x00, 0x00, 0xC0, 0x05, 0x00, 0x06});
    EXPECT_EQ(Events(File(0, 96, {track})), (Bytes{0x00, 0x90, 0x3C, 0x64, 0x00, 0x90, 0x3E, 0x64, 0x10, 0x90, 0x3C,
                                                  0x00, 0x00, 0xC0, 0x05, 0x00, 0xC0, 0x06, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST_F(SmfTest, SystemExclusiveAndMetaEventsKeepTheirLengths) {
    Bytes track = Ended({0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x00, 0xFF, 0x51,
                         0x03, 0x07, 0xA1, 0x20});
    EXPECT_EQ(Events(File(0, 96, {track})), Cat({{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x01, 0x02, 'h',
                                                 'i', 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                                {0x00, 0xFF, 0x2F, 0x00}}));
}

// 87 40 is 7 * 128 + 64 = 960 and 8F 00 is 15 * 128 = 1920. The latter is 4 quarter notes at the
// default half second each, hence a length of 2.0.
TEST_F(SmfTest, OneEndOfTrackAtTheLatestEnd) {
    // Ends at 960 and at 1920; the single End of Track of the image stands at 1920.
    Bytes track1 = Ended({0x00, 0x90, 0x3C, 0x64}, {0x87, 0x40});
    Bytes track2 = Ended({0x00, 0x91, 0x3C, 0x64}, {0x8F, 0x00});
    EXPECT_EQ(Events(File(1, 480, {track1, track2})),
              (Bytes{0x00, 0x90, 0x3C, 0x64, 0x00, 0x91, 0x3C, 0x64, 0x8F, 0x00, 0xFF, 0x2F, 0x00}));
    EXPECT_FLOAT_EQ(smf->m_fLength, 2.0f);
}

// Each 960 ticks are two quarter notes: 2 * 0.5 s before the tempo event and 2 * 0.25 s after it,
// 1.5 s together.
TEST_F(SmfTest, TheLengthFollowsTheTempo) {
    // 960 ticks at 120 per minute, then 960 at 240 per minute.
    Bytes track = Ended({0x87, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, {0x87, 0x40});
    Events(File(0, 480, {track}));
    EXPECT_FLOAT_EQ(smf->m_fLength, 1.5f);
    EXPECT_EQ(smf->m_fReserved, 0.0f);
}

// The header's count of 2 covers the tracks alone, not the chunk between them.
TEST_F(SmfTest, ChunksOfOtherKindsArePassedOver) {
    Bytes file = Cat({Header(1, 2, 96), Ended({0x00, 0xC0, 0x01}), SmfChunk("XFIH", {1, 2, 3}),
                      Ended({0x00, 0xC1, 0x02})});
    EXPECT_EQ(Events(file), (Bytes{0x00, 0xC0, 0x01, 0x00, 0xC1, 0x02, 0x00, 0xFF, 0x2F, 0x00}));
}

// A broken file, the suffix of its test's name, and the report text expected after "Init ". The
// name has to be unique and made of letters and digits.
struct Refusal {
    const char* name;
    Bytes file;
    const char* line;
};

class SmfRefusalTest : public SmfTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SmfRefusalTest, IsOneLineAndNoImage) {
    EXPECT_EQ(Events(GetParam().file), Bytes{});
    // Events also returns nothing for an image shorter than the header, so the image itself is
    // checked too.
    EXPECT_TRUE(smf->m_pImage.empty());
    EXPECT_EQ(Report(), std::string("Midi bgm\\a.mid Init ") + GetParam().line + "\r\n");
}

// A single note on without an End of Track, so Ended(kNote) is a whole track and Track(kNote) a
// broken one.
const Bytes kNote = {0x00, 0x90, 0x3C, 0x64};

// Each file breaks one rule. Shorter22 has 14 + 7 = 21 bytes, one too few. LengthPastEnd claims 5
// bytes where 4 follow, and ExclusivePastChunk claims 16 where 5 are left. NoStatusYet begins with
// data bytes before there is a status to repeat. SecondTrackMissing announces two tracks and has
// one.
INSTANTIATE_TEST_SUITE_P(
    Files, SmfRefusalTest,
    ::testing::Values(
        Refusal{"Format2", File(2, 96, {Ended(kNote)}), "対応フォーマットが2でない"},
        Refusal{"Format3", File(3, 96, {Ended(kNote)}), "対応フォーマットが0または1でない"},
        Refusal{"NotMThd", Cat({SmfChunk("RIFF", {0, 0, 0, 0, 0, 0}), Ended(kNote)}), "標準MIDIでない(4)"},
        Refusal{"HeaderOf7", Cat({SmfChunk("MThd", {0, 0, 0, 1, 0, 96, 0}), Ended(kNote)}), "標準MIDIでない(6)"},
        Refusal{"NoMTrk", Cat({Header(0, 1, 96), SmfChunk("MTrX", Cat({kNote, {0x00, 0xFF, 0x2F, 0x00}}))}),
                "標準MIDIでない(4)"},
        Refusal{"Shorter22", Cat({Header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0}}), "標準MIDIでない(22)"},
        Refusal{"Empty", {}, "標準MIDIでない(22)"},
        Refusal{"NoTracks", Cat({Header(0, 0, 96), Ended(kNote)}), "トラックがない"},
        Refusal{"LengthPastEnd", Cat({Header(0, 1, 96), SmfChunk("MTrk", {0x00, 0xFF, 0x2F, 0x00}, 5)}),
                "トラックが壊れている"},
        Refusal{"NoEndOfTrack", File(0, 96, {Track(kNote)}), "トラックが壊れている"},
        Refusal{"EventPastChunk", File(0, 96, {Track({0x00, 0x90, 0x3C})}), "トラックが壊れている"},
        Refusal{"ExclusivePastChunk", File(0, 96, {Track({0x00, 0xF0, 0x10, 0x01, 0x00, 0xFF, 0x2F, 0x00})}),
                "トラックが壊れている"},
        Refusal{"MetaLengthCut", File(0, 96, {Track({0x00, 0xFF, 0x01})}), "トラックが壊れている"},
        Refusal{"DeltaOfFiveBytes", File(0, 96, {Track({0x81, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00})}),
                "トラックが壊れている"},
        Refusal{"SecondTrackMissing", Cat({Header(1, 2, 96), Ended(kNote)}), "トラックが壊れている"},
        Refusal{"NoStatusYet", File(0, 96, {Ended({0x00, 0x3C, 0x64})}), "トラックが壊れている"},
        Refusal{"EndOfTrackCut", File(0, 96, {Track({0x00, 0xFF, 0x2F})}), "トラックが壊れている"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened is reported under Create, not Init, and its name is kept. Loading a
// null name clears the name.
TEST_F(SmfTest, AMissingFileIsReported) {
    smf = std::make_unique<cSmf>("bgm\\none.mid");
    EXPECT_TRUE(smf->m_pImage.empty());
    EXPECT_EQ(smf->m_strName, "bgm\\none.mid");
    EXPECT_EQ(Report(), "Midi bgm\\none.mid Create ファイルが開けません\r\n");
    smf->LoadFile(nullptr);
    EXPECT_EQ(smf->m_strName, "");
}

}  // namespace
