/*
 * Drives the background music player through its table of Ogg and MIDI entries and checks what it
 * asks of the two sound libraries. A test fills entries with SetEntry, starts them with Play,
 * whose arguments are channel, entry, loop, stop mode and force, and compares the recorded library
 * calls. Taking a call log empties it, so each comparison covers just the calls since the one
 * before. The player's fields, the report file and the quit flag show the rest.
 */
#include "BgmTestSupport.h"
#include "HostileNames.h"
#include "platform/messagebox/MessageBox.h"

namespace {

using BgmCalls = std::vector<std::string>;

class BgmPlayerTest : public BgmPlayerFixture {};

// One SetEntry call with the result, kind and table rows expected after it. The middle value of
// the MIDI row is not compared.
struct EntryCase {
    int entry;
    std::string path;
    int volume;
    int result, kind;
    OGGFILE ogg;
    BGMFILE midi;
};

TEST_F(BgmPlayerTest, SetEntryStoresTheFileInTheRowsOfItsKind) {
    Init();
    std::string longPath = "bgm\\" + std::string(300, 'L') + ".MID";
    // The cases share one player, so order counts: the first needs the default Ogg row of entry 6,
    // which the second overwrites. MID or OGG in capitals picks a kind and changes one table, with
    // MID stored as mid. Mid in mixed case, or wav, gives KIND_NONE and goes into both tables.
    // Without a dot both rows become empty with volume 0.
    EntryCase cases[] = {
        {6, "bgm\\Stage.MID", 80, 1, cBgmPlayer::KIND_MIDI, {"bgm\\Stage.ogg", 0}, {"bgm\\Stage.mid", 0, 80}},
        {6, "bgm\\Stage.Mid", 80, 0, cBgmPlayer::KIND_NONE, {"bgm\\Stage.Mid", 80}, {"bgm\\Stage.Mid", 0, 80}},
        {3, "bgm\\Free.OGG", 60, 1, cBgmPlayer::KIND_OGG, {"bgm\\Free.OGG", 60}, {"bgm\\Free.mid", 0, 100}},
        {0, "bgm\\NoDot", 50, 0, cBgmPlayer::KIND_NONE, {"", 0}, {"", 0, 0}},
        {2, "bgm\\x.wav", 70, 0, cBgmPlayer::KIND_NONE, {"bgm\\x.wav", 70}, {"bgm\\x.wav", 0, 70}},
        {4, longPath, 100, 1, cBgmPlayer::KIND_MIDI, {"bgm\\Replay.ogg", 0},
         {longPath.substr(0, longPath.size() - 3) + "mid", 0, 100}},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(bgm.SetEntry(c.entry, c.path.c_str(), c.volume), c.result) << c.path;
        EXPECT_EQ(bgm.m_vKind[c.entry], c.kind) << c.path;
        EXPECT_EQ(ogg[c.entry].szFile, c.ogg.szFile) << c.path;
        EXPECT_EQ(ogg[c.entry].nVolume, c.ogg.nVolume) << c.path;
        EXPECT_EQ(midi[c.entry].szFile, c.midi.szFile) << c.path;
        EXPECT_EQ(midi[c.entry].nVolume, c.midi.nVolume) << c.path;
    }
}

// Starting Ogg stops the MIDI library and starting MIDI stops the Ogg one. Loop 1 reaches the Ogg
// library as 2147483647, the largest int, and volume 90 as 0.90.
TEST_F(BgmPlayerTest, OggAndMidiStopEachOther) {
    Init();
    bgm.SetEntry(0, "bgm\\Title.ogg", 90);
    bgm.SetEntry(6, "bgm\\a.mid", 50);
    EXPECT_EQ(bgm.Play(0, 0, 1, 0, 1), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"unload", "load bgm\\Title.ogg", "volume 0.90", "loop 2147483647", "play"}));
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4GetPlayerStatus 20", "GGS4Stop 0"}));
    EXPECT_EQ(bgm.m_vChannelState[0], cBgmPlayer::CHANNEL_OGG);
    EXPECT_EQ(bgm.Play(0, 6, 0, 0, 1), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4GetPlayerStatus 20", "GGS4Pause", "GGS4AddListFromFileA bgm\\a.mid 0 0",
                                                "GGS4SetMasterVolume -64", "GGS4Play 0 0 0 0 0"}));
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"stop"}));
    EXPECT_EQ(bgm.m_vChannelState[0], cBgmPlayer::CHANNEL_MIDI);
    EXPECT_EQ(bgm.m_nCurEntry, 6);
    EXPECT_EQ(bgm.Play(0, 0, 1, 0, 1), 1);
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4GetPlayerStatus 20", "GGS4Stop 0"}));
}

// The old music stops before the new file is loaded, so a failed load leaves silence and not the
// earlier tune.
TEST_F(BgmPlayerTest, AFailedPlayStopsEverythingAndForgetsTheEntry) {
    Init();
    bgm.SetEntry(0, "bgm\\Title.ogg", 100);
    bgm.Play(0, 0, 0, 0, 1);
    bgm.SetEntry(1, "bgm\\missing.ogg", 100);
    scripted_vox::TakeCalls();
    platform::TakeGGS4Calls();
    EXPECT_EQ(bgm.Play(0, 1, 0, 0, 1), 0);
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"stop", "unload", "load bgm\\missing.ogg"}));
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4GetPlayerStatus 20", "GGS4Stop 0"}));
    EXPECT_EQ(bgm.m_vChannelState[0], cBgmPlayer::CHANNEL_SILENT);
    EXPECT_EQ(bgm.m_nCurEntry, -1);
}

// An entry of KIND_NONE has its name in both tables, so Play can try each side. Ogg comes first,
// and its success ends the search.
TEST_F(BgmPlayerTest, AnUnrecognisedFileIsTriedAsOggThenAsMidi) {
    Init();
    bgm.SetEntry(5, "bgm\\x.wav", 70);
    EXPECT_EQ(bgm.Play(0, 5, 0, 1, 1), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"unload", "load bgm\\x.wav", "volume 0.70", "loop 0", "play"}));
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4GetPlayerStatus 20", "GGS4Pause"})) << "the stop mode given";
    bgm.SetEntry(5, "bgm\\missing.wav", 70);
    EXPECT_EQ(bgm.Play(0, 5, 0, 1, 1), 0) << "nor does the MIDI side take it";
    EXPECT_EQ(bgm.m_nCurEntry, -1);
}

// Without force, Play of the current entry returns 1 and makes no Ogg call. Stop leaves the entry
// current, so a caller who wants the music back after it has to force it.
TEST_F(BgmPlayerTest, TheSameEntryPlaysAgainOnlyWhenForced) {
    Init();
    bgm.SetEntry(3, "bgm\\Free.ogg", 100);
    ASSERT_EQ(bgm.Play(0, 3, 1, 0, 1), 1);
    scripted_vox::TakeCalls();
    EXPECT_EQ(bgm.Play(0, 3, 1, 0, 0), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), BgmCalls{});
    EXPECT_EQ(bgm.Play(0, 3, 1, 0, 1), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"stop", "unload", "load bgm\\Free.ogg", "loop 2147483647", "play"}));
    bgm.Stop();
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"stop"}));
    EXPECT_EQ(platform::TakeGGS4Calls().back(), "GGS4Stop 0");
    EXPECT_EQ(bgm.Play(0, 3, 1, 0, 0), 1);
    EXPECT_EQ(scripted_vox::TakeCalls(), BgmCalls{}) << "stopping keeps the entry current";
}

TEST_F(BgmPlayerTest, InitOpensTheOutsideMidiLibraryWithItsDevice) {
    Init(1);
    EXPECT_EQ(bgm.m_bInit, 1);
    EXPECT_EQ(bgm.m_bGGS4, 1);
    EXPECT_TRUE(bgm.m_Streams.m_vPlayer.empty());
    EXPECT_EQ(bgm.m_vKind, (cVector<int32_t>(kBgmEntries, 0)));
    EXPECT_EQ(bgm.m_vChannelState, (cVector<int32_t>{0}));
    bgm.Release();
    EXPECT_EQ(bgm.m_bInit, 0);
    EXPECT_EQ(hGGS4, nullptr);
    EXPECT_EQ(platform::TakeGGS4Calls(), (BgmCalls{"GGS4CloseDevice"}));
    EXPECT_EQ(scripted_vox::TakeCalls(), (BgmCalls{"destroy"}));
    EXPECT_EQ(bgm.m_vKind.size(), static_cast<size_t>(kBgmEntries));
}

// After a failed Init, SetEntry and Play still return 1 without storing or playing, so their
// result does not tell a caller that the music is off.
TEST_F(BgmPlayerTest, WithoutTheOggLibraryEveryCallDoesNothing) {
    platform::SetVoxLibraryAvailable(false);
    EXPECT_EQ(bgm.Init(1, ogg, midi, kBgmEntries, 0), 0);
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(bgm.m_bInit, 0);
    EXPECT_EQ(hGGS4, nullptr) << "the outside MIDI library is let go again";
    EXPECT_EQ(bgm.SetEntry(6, "bgm\\a.mid", 100), 1);
    EXPECT_EQ(midi[6].szFile, "bgm\\Stage.mid");
    EXPECT_EQ(bgm.Play(0, 6, 1, 0, 1), 1);
    bgm.Stop();
    EXPECT_EQ(bgm.Release(), 0);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "");
}

// Entry 9 lies past the 7 rows. The report line gives both numbers, the quit flag is set, and
// SetEntry goes on to overwrite row 0.
TEST_F(BgmPlayerTest, AnEntryOutsideTheTableIsReportedAndEntry0Used) {
    Init();
    EXPECT_EQ(bgm.SetEntry(9, "bgm\\Far.ogg", 100), 1);
    EXPECT_EQ(ogg[0].szFile, "bgm\\Far.ogg");
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "err V[9] ( 7 , 4 )\r\n");
}

TEST_F(BgmPlayerTest, MusicNamedOutsideTheRunFolderIsNeverOpened) {
    // For the rest of this test the local ogg hides the fixture's table of that name.
    testing_support::HostileNames ogg("outside.ogg", {'O', 'g', 'g', 'S'});
    testing_support::HostileNames mid("outside.mid", testing_support::ReadBytes("bgm/a.mid"));
    Init();
    for (const std::string& name : ogg.Outside()) {
        bgm.SetEntry(6, name.c_str(), 100);
        EXPECT_EQ(bgm.Play(0, 6, 0, 0, 1), 0) << name;
    }
    for (const std::string& name : mid.Outside()) {
        bgm.SetEntry(6, name.c_str(), 100);
        EXPECT_EQ(bgm.Play(0, 6, 0, 0, 1), 0) << name;
    }
    // Searching at position 0 alone matches calls that begin with load, so the expected unload
    // calls do not count.
    for (const std::string& call : scripted_vox::TakeCalls()) EXPECT_NE(call.rfind("load", 0), 0u) << call;
    for (const std::string& call : platform::TakeGGS4Calls()) EXPECT_EQ(call.find("AddList"), std::string::npos) << call;

    // Without the outside library the stream player reads the file itself and says it cannot; a FIFO
    // in the folder is no file either.
    bgm.Release();
    // Init chooses between the outside library and the stream players, so the availability has to
    // change before it.
    platform::SetGGS4Availability(platform::GGS4Availability::Missing);
    Init();
    std::string expected;
    for (const std::string& name : mid.Names()) {
        bgm.SetEntry(6, name.c_str(), 100);
        EXPECT_EQ(bgm.Play(0, 6, 0, 0, 1), 0) << name;
        // A name without an extension is no MIDI file to the stream player.
        if (name != "\\dev\\zero") expected += "Midi " + name + " Create ファイルが開けません\r\n";
    }
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), expected);
}

// Reads the global tables without the fixture. The loop also indexes names by kBgmEntries, so a
// new row needs a name here.
TEST(BgmFileTablesTest, TheSevenDefaultRows) {
    const char* names[] = {"Title", "WorldMap", "Challenge", "Free", "Replay", "Option", "Stage"};
    for (int i = 0; i < kBgmEntries; ++i) {
        EXPECT_EQ(OggFileTable[i].szFile, std::string("bgm\\") + names[i] + ".ogg");
        EXPECT_EQ(OggFileTable[i].nVolume, 0);
        EXPECT_EQ(MidiFileTable[i].szFile, std::string("bgm\\") + names[i] + ".mid");
        EXPECT_EQ(MidiFileTable[i].nVolume, 100);
    }
    cBgmPlayer fresh;
    EXPECT_EQ(fresh.m_nCurEntry, -1);
    EXPECT_EQ(fresh.Play(0, 0, 0, 0, 1), 1) << "uninitialised";
    EXPECT_EQ(fresh.Release(), 0);
}

}  // namespace
