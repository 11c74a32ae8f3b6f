/*
 * Checks the stream player that turns a MIDI file into buffers of stream events, and the list that
 * holds such players. Constructing a player reads the file and queues the first buffer; Play
 * queues the second if events remain and starts the stream, and a callback thread refills, loops
 * or stops it. Render moves the output's clock, and the MIDI log gives each message with the frame
 * it came at. What the callback thread does is awaited with Eventually, since its timing is not
 * fixed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Eventually.h"
#include "MusicTestSupport.h"
#include "SmfBytes.h"
#include "media/music/cMidiStream.h"
#include "media/music/cMidiStreamList.h"

namespace {

using namespace smf_bytes;
using music_test::LogLines;
using music_test::Render;

// Frames of the null output (44100 per second) for ticks at division 480 and 120 beats per minute.
constexpr size_t kFramesPer480Ticks = 22050;

class MidiStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        CreateReport("Report_Game.txt");
    }
    // The players go first, while the output they have streams on is still as they left it.
    void TearDown() override {
        player.reset();
        list = cMidiStreamList{};
        music_test::ResetMusic();
    }

    // The reference holds until the next Open or TearDown, which replace the player.
    cMidiStream& Open(const Bytes& file) {
        testing_support::WriteBytes("bgm/a.mid", file);
        player = std::make_unique<cMidiStream>("bgm\\a.mid");
        return *player;
    }
    Bytes Buffer(int i) const {
        const MIDIHDR& h = player->m_pHeaders[i];
        return Bytes(h.lpData, h.lpData + h.dwBytesRecorded);
    }
    // Reads the event word of the stream event at this offset, past its 4-byte delta time and
    // 4-byte stream ID.
    DWORD Word(int buffer, size_t offset) const {
        DWORD w;
        std::memcpy(&w, player->m_pHeaders[buffer].lpData + offset + 8, 4);
        return w;
    }
    bool Queued(int i) { return platform::MidiHeaderFlags(player->m_pHeaders[i]).load() & MHDR_INQUEUE; }
    std::vector<std::string> Log() { return LogLines(platform::TakeMidiLog()); }

    testing_support::TempFolder folder;
    std::unique_ptr<cMidiStream> player;
    cMidiStreamList list;
};

// A short event takes 12 bytes: delta, stream ID and event word, low byte first. The delta 0x60 is
// the note's 96 ticks. The buffer length of 24000 therefore holds 2000 short events, and dwUser
// carries the buffer's index.
TEST_F(MidiStreamTest, OpenQueuesTheFirstBufferWithItsStreamEvents) {
    cMidiStream& p = Open(File(0, 96, {Ended({0x60, 0x90, 0x3C, 0x64})}));
    EXPECT_EQ(Buffer(0), (Bytes{0x60, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x3C, 0x64, 0x00,  //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x2F, 0x00, 0x40}));
    EXPECT_EQ(Word(0, 12), 0x40002FFFu) << "the End of Track asks for a callback";
    EXPECT_TRUE(Queued(0));
    EXPECT_FALSE(Queued(1));
    EXPECT_EQ(p.m_nReadPos, static_cast<int>(p.m_pImage.size()));
    EXPECT_EQ(p.m_nNextBuf, 1);
    EXPECT_EQ(p.m_nState, 0);
    EXPECT_EQ(p.m_pHeaders[1].dwUser, 1u);
    EXPECT_EQ(p.m_pHeaders[1].dwBufferLength, 24000u);
    p.Play(0, 0, 0);
    EXPECT_EQ(p.m_nState, 1);
    EXPECT_FALSE(Queued(1)) << "the whole file is in the first buffer";
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
}

// The text event gives no output, but its 0x20 ticks join the note's 0x30 as 0x50. The tempo 07 A1
// 20 is turned round into the low three bytes below the type 01. The exclusive event loses its
// length byte, counts 6 bytes with its F0, and is padded to 8 so that the next event starts on a
// 4-byte boundary.
TEST_F(MidiStreamTest, EachKindOfEventBecomesItsStreamEvent) {
    Bytes track = {0x10, 0xC0, 0x05,                                      // program change
                   0x20, 0xFF, 0x01, 0x02, 'h', 'i',                      // text: nothing, its time goes on
                   0x30, 0x90, 0x3C, 0x64,                                // note on
                   0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,              // tempo
                   0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};       // exclusive of 5 bytes
    Open(File(0, 96, {Ended(track)}));
    EXPECT_EQ(Buffer(0), (Bytes{0x10, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x05, 0x00, 0x00,  //
                                0x50, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x3C, 0x64, 0x00,  //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0x20, 0xA1, 0x07, 0x01,  //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0x06, 0x00, 0x00, 0x80,  //
                                0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x00,     //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x2F, 0x00, 0x40}));
    EXPECT_EQ(Word(0, 24), 0x0107A120u);
}

// 2000 note events fill a buffer exactly; the file goes on after them.
Bytes ManyNotes(size_t notes, const Bytes& after) {
    Bytes track;
    // The velocity runs from 1 to 100 and so is never 0, which would mean note off. It also tells
    // the last notes apart: 0x63, then 0x64.
    for (size_t i = 0; i < notes; ++i) track.insert(track.end(), {0x01, 0x90, 0x3C, static_cast<uint8_t>(i % 100 + 1)});
    track.insert(track.end(), after.begin(), after.end());
    return File(0, 96, {Ended(track)});
}

// The 2000 notes take all 24000 bytes, so the callback flag 0x40 goes on the last of them, at 1999
// * 12 = 23988, and not on the one before. The read position goes back to the text event, at 22 +
// 8000, because its 5 ticks must still count: the next buffer's note has delta 5 + 7 = 0x0C.
TEST_F(MidiStreamTest, AFullBufferEndsWithACallbackAndTheNextGoesOn) {
    // After the 2000 notes: a text event 5 ticks later, then a note 7 ticks after it.
    cMidiStream& p = Open(ManyNotes(2000, {0x05, 0xFF, 0x01, 0x01, 'x', 0x07, 0x90, 0x40, 0x40}));
    ASSERT_EQ(p.m_pHeaders[0].dwBytesRecorded, 24000u);
    EXPECT_EQ(Word(0, 23988), 0x40643C90u) << "the last event that fitted";
    EXPECT_EQ(Word(0, 23976), 0x00633C90u);
    EXPECT_EQ(p.m_nReadPos, static_cast<int>(cSmf::kImageHeader + 2000 * 4)) << "the text event is read again";
    p.Play(0, 0, 0);
    EXPECT_TRUE(Queued(1));
    EXPECT_EQ(Buffer(1), (Bytes{0x0C, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x40, 0x40, 0x00,  //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x2F, 0x00, 0x40}));
}

// The length 81 EA 30 is 1 * 16384 + 106 * 128 + 48 = 30000, more than an empty buffer of 24000
// can take, so waiting for the next buffer would not help. The event is dropped, but its 0x10
// ticks are added to the following note's 0x20.
TEST_F(MidiStreamTest, AnEventLargerThanABufferIsPassedOver) {
    Bytes exclusive = {0x10, 0xF0, 0x81, 0xEA, 0x30};  // 30000 bytes
    exclusive.resize(exclusive.size() + 30000, 0x01);
    Bytes track = Cat({{0x00, 0xC0, 0x01}, exclusive, {0x20, 0x90, 0x3C, 0x64}});
    cMidiStream& p = Open(File(0, 96, {Ended(track)}));
    EXPECT_EQ(Buffer(0), (Bytes{0x00, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x01, 0x00, 0x00,  //
                                0x30, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x3C, 0x64, 0x00,  //
                                0x00, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x2F, 0x00, 0x40}));
    EXPECT_EQ(p.m_nReadPos, static_cast<int>(p.m_pImage.size()));
}

// A note from tick 0 to tick 480 with a text event between; End of Track at 960.
Bytes HalfSecondNote(const Bytes& first = {}) {
    // Twice 81 70, 240 ticks each, puts the note off at 480; 83 60 is 3 * 128 + 96 = 480 more.
    // Events passed in first come before the note with delta times of their own.
    return File(0, 480, {Ended(Cat({first, {0x00, 0x90, 0x3C, 0x64, 0x81, 0x70, 0xFF, 0x01, 0x01, 'x', 0x81, 0x70,
                                             0x80, 0x3C, 0x00}}),
                               {0x83, 0x60})});
}

TEST_F(MidiStreamTest, EventsPlayAtTheirTimeAndTheEndStopsThePlayer) {
    cMidiStream& p = Open(HalfSecondNote());
    p.Play(0, 0, 0);
    // Covers frames 0 to 22049, so the note off at 22050 is still to come.
    Render(kFramesPer480Ticks);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0: 90 3C 64"}));
    // Ends one frame short of the End of Track at 44100, which the two frames rendered next then
    // pass.
    Render(kFramesPer480Ticks - 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"22050: 80 3C 00"})) << "the text event's time is kept";
    EXPECT_EQ(p.m_nState, 1) << "no End of Track before its time";
    Render(2);
    ASSERT_TRUE(testing_support::Eventually([&] { return p.m_nState == 0; }));
    // The End of Track came at 44100; the stop waits for the output to finish the frames it renders.
    EXPECT_EQ(Log(), (std::vector<std::string>{"44101: notes off"}));
    EXPECT_EQ(p.m_nReadPos, static_cast<int>(p.m_pImage.size())) << "rewound and queued again";
    Render(kFramesPer480Ticks * 3);
    EXPECT_EQ(Log(), std::vector<std::string>{}) << "stopped";
}

// The tempo 03 D0 90 is 250000 microseconds a quarter note, half the default, so 480 ticks take
// 11025 frames and not 22050.
TEST_F(MidiStreamTest, ATempoEventChangesTheTimeOfWhatFollows) {
    cMidiStream& p = Open(HalfSecondNote({0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}));
    p.Play(0, 0, 0);
    Render(kFramesPer480Ticks);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0: 90 3C 64", "11025: 80 3C 00"}));
}

// The stream's time stands still during the 50000 paused frames. The note had 22050 - 1000 = 21050
// frames left, so after resuming at 51000 it ends at 72050. Stop(0) instead goes back to the
// start, and the note sounds at once on the next Play.
TEST_F(MidiStreamTest, PauseKeepsThePlaceAndStopRewinds) {
    cMidiStream& p = Open(HalfSecondNote());
    p.Stop(1);
    EXPECT_EQ(p.m_nState, 0) << "a pause while stopped does nothing";
    p.Play(0, 0, 0);
    Render(1000);
    p.Stop(1);
    EXPECT_EQ(p.m_nState, 2);
    int next = p.m_nNextBuf;
    Render(50000);
    p.Play(0, 0, 0);
    EXPECT_EQ(p.m_nNextBuf, next) << "resuming queues nothing";
    Render(30000);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0: 90 3C 64", "1000: notes off", "72050: 80 3C 00"}));
    p.Stop(0);
    EXPECT_EQ(p.m_nState, 0);
    // m_nNextBuf names the buffer to fill next, so the other one holds the start of the file.
    EXPECT_TRUE(Queued(p.m_nNextBuf == 0 ? 1 : 0)) << "the first buffer waits again";
    p.Play(0, 0, 0);
    Render(10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"81000: notes off", "81000: 90 3C 64"}));
}

TEST_F(MidiStreamTest, ALoopingFilePlaysAgainFromItsStart) {
    cMidiStream& p = Open(HalfSecondNote());
    p.Play(0, 0, 1);
    Render(2 * kFramesPer480Ticks + 1);
    std::vector<std::string> log;
    // The callback thread restarts the stream; the output plays on meanwhile, a little at a time.
    ASSERT_TRUE(testing_support::Eventually(
        [&] {
            // Log empties its source, so the lines are gathered across the attempts. Each failed
            // attempt renders 64 more frames to let the restarted note be heard.
            for (const auto& line : Log()) log.push_back(line);
            return log.size() >= 4;
        },
        [] { Render(64); }));
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "22050: 80 3C 00");
    EXPECT_TRUE(log[2].ends_with(": notes off")) << log[2];
    // The frame of the restart depends on the callback thread, so it is read from the log and the
    // later times are counted from it.
    uint64_t again = std::stoull(log[3]);
    EXPECT_GE(again, 2 * kFramesPer480Ticks);
    EXPECT_EQ(log[3], std::to_string(again) + ": 90 3C 64");
    Render(kFramesPer480Ticks + 64);
    EXPECT_EQ(Log(), (std::vector<std::string>{std::to_string(again + kFramesPer480Ticks) + ": 80 3C 00"}));
    EXPECT_EQ(p.m_nState, 1);
}

// Each step after the failed open reports its own error, and Play still sets the state to 1. The
// text is compared exactly up to the first Prepare line.
TEST_F(MidiStreamTest, AFailedOpenIsReportedAndTheRestDoesNothing) {
    platform::SetMidiOutAvailable(false);
    cMidiStream& p = Open(HalfSecondNote());
    p.Play(0, 0, 0);
    std::string report = testing_support::ReadText("Report_Game.txt");
    EXPECT_EQ(report.substr(0, report.find("Midi bgm\\a.mid Prepare")),
              "Midi bgm\\a.mid Open No MIDI output device is present.\r\n"
              "Midi bgm\\a.mid Property The specified device handle is invalid.\r\n");
    EXPECT_NE(report.find("Midi bgm\\a.mid Restart The specified device handle is invalid.\r\n"), std::string::npos);
    EXPECT_EQ(p.m_nState, 1);
}

// No stream is opened and no thread started for a refused file, and Play must leave the state at
// 0.
TEST_F(MidiStreamTest, AFileWithoutAnImageDoesNothing) {
    cMidiStream& p = Open({'M', 'T', 'h', 'd'});
    EXPECT_EQ(p.m_hStream, nullptr);
    EXPECT_EQ(p.m_hThread.m_hThread, nullptr);
    p.Play(0, 0, 1);
    p.Stop(0);
    EXPECT_EQ(p.m_nState, 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "Midi bgm\\a.mid Init 標準MIDIでない(22)\r\n");
}

TEST_F(MidiStreamTest, TheListPlaysOneFileAtATime) {
    list.m_vPlayer.resize(1);
    list.m_vValue.resize(1);
    testing_support::WriteBytes("bgm/a.mid", HalfSecondNote());
    testing_support::WriteBytes("bgm/B.MID", HalfSecondNote());
    EXPECT_EQ(list.PlayFile(0, "bgm\\B.MID", 0), 0) << "only the extension \"mid\" plays";
    EXPECT_EQ(list.m_vPlayer[0], nullptr);
    EXPECT_EQ(list.PlayFile(0, "bgm\\a.mid", 1), 1);
    cMidiStream* first = list.m_vPlayer[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nState, 1);
    EXPECT_EQ(first->m_bLoop, 1);
    // A new player takes the slot even though its file cannot be opened, so first must not be used
    // from here on.
    EXPECT_EQ(list.PlayFile(0, "bgm\\none.mid", 0), 0);
    ASSERT_NE(list.m_vPlayer[0], nullptr) << "the player without an image stays in its place";
    EXPECT_TRUE(list.m_vPlayer[0]->m_pImage.empty());
    list.StopAll(1);
    // Empties the log so that the comparison below holds the new player's note alone.
    Log();
    EXPECT_EQ(list.PlayFile(0, "bgm\\a.mid", 0), 1);
    Render(10);
    EXPECT_EQ(Log(), (std::vector<std::string>{"0: 90 3C 64"}));
    list.StopAll(1);
    EXPECT_EQ(list.m_vPlayer[0]->m_nState, 2);
    list.StopAll(0);
    EXPECT_EQ(list.m_vPlayer[0]->m_nState, 0);
}

// The 4100 notes fill two buffers of 2000 and part of a third, so refills are needed while the
// file loops. Each PlayFile replaces a player that may be playing, after none to three Stop calls
// that alternate between rewind and pause. An empty report means no stream call failed on the way.
TEST_F(MidiStreamTest, PlayersComeAndGoWhileTheOutputRenders) {
    // A file of short buffers keeps the callback thread refilling while players are destroyed.
    testing_support::WriteBytes("bgm/a.mid", ManyNotes(4100, {}));
    list.m_vPlayer.resize(1);
    list.m_vValue.resize(1);
    std::atomic<bool> done{false};
    std::thread output([&] {
        while (!done) Render(4096);
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(list.PlayFile(0, "bgm\\a.mid", 1), 1);
        for (int k = 0; k < i % 4; ++k) list.m_vPlayer[0]->Stop(k % 2);
        list.m_vPlayer[0]->Play(0, 0, 1);
    }
    // The last player is destroyed while the output thread still renders; that thread is told to
    // end afterwards.
    list.m_vPlayer[0].reset();
    done = true;
    output.join();
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
}

}  // namespace

namespace {

class MidiStreamFluidSynthTest : public MidiStreamTest {
protected:
    // The synthesiser is chosen after the base SetUp, which resets the music without naming one,
    // and the output is then reset.
    void SetUp() override {
        MidiStreamTest::SetUp();
        platform::SetMidiSynthKind(platform::MidiSynthKind::FluidSynth);
        platform::ResetMidiOutput();
    }
};

// The first part stops at frame 44099, just before the End of Track, and the rest brings the total
// to 88200 frames of two channels. The last range starts at 1.5 s, a full second after the note
// off, and its peak must be under a twentieth of the note's.
TEST_F(MidiStreamFluidSynthTest, TwoSecondsOfAFileSoundThroughTheSynthesiser) {
    // A piano note from 0 to 0.5 s, End of Track at 1 s.
    cMidiStream& p = Open(HalfSecondNote({0x00, 0xC0, 0x00}));
    p.Play(0, 0, 0);
    std::vector<float> sound = Render(2 * kFramesPer480Ticks - 1);
    EXPECT_EQ(p.m_nState, 1);
    std::vector<float> rest = Render(2 * kFramesPer480Ticks + 1);
    ASSERT_TRUE(testing_support::Eventually([&] { return p.m_nState == 0; })) << "the file lasts one second";
    sound.insert(sound.end(), rest.begin(), rest.end());
    ASSERT_EQ(sound.size(), 2u * 88200);
    float note = music_test::Peak(sound, 0, kFramesPer480Ticks);
    EXPECT_GT(note, 0.05f);
    EXPECT_LT(music_test::Peak(sound, 66150, 88200), note / 20) << "released well before the end";
}

}  // namespace
