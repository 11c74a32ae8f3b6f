/*
 * Gives each test its own tables to change, a short MIDI file and clean audio state. Init must be
 * called by the test and discards the calls logged while starting, so later checks see only the
 * test's own. TearDown releases the player before unloading GGS4.
 */
#pragma once
// A music manager over copies of the program's two file tables, with the scripted Ogg player.
#include <gtest/gtest.h>

#include <algorithm>

#include "MusicTestSupport.h"
#include "ScriptedVox.h"
#include "SmfBytes.h"
#include "media/music/GGS4.h"
#include "media/music/cBgmPlayer.h"

class BgmPlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        music_test::ResetMusic();
        CreateReport("Report_Game.txt");
        std::copy(OggFileTable, OggFileTable + kBgmEntries, ogg);
        std::copy(MidiFileTable, MidiFileTable + kBgmEntries, midi);
        // The delta time 0x83 0x60 is 3 * 128 + 96 = 480 ticks, one quarter note at this division.
        testing_support::WriteBytes("bgm/a.mid", smf_bytes::File(0, 480, {smf_bytes::Ended({0x00, 0x90, 0x3C, 0x64}, {0x83, 0x60})}));
    }
    void TearDown() override {
        bgm.Release();
        GGS4Unload();
        platform::SetGGS4Availability(platform::GGS4Availability::Present);
        platform::TakeGGS4Calls();
        music_test::ResetMusic();
    }
    void Init(int useDirectMusic = 0) {
        ASSERT_EQ(bgm.Init(1, ogg, midi, kBgmEntries, useDirectMusic), 1);
        scripted_vox::TakeCalls();
        platform::TakeGGS4Calls();
    }

    testing_support::TempFolder folder;
    scripted_vox::Installed scripted;
    OGGFILE ogg[kBgmEntries];
    BGMFILE midi[kBgmEntries];
    cBgmPlayer bgm;
};
