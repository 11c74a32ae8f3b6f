/*
 * Checks saving, loading and listing of story slots, along with loading the challenge save.
 * SaveStorySlot stamps the play state with the local time, writes the slot's file and then
 * refreshes that slot's entry in the shared vecStorySlot; ScanStorySlots rebuilds such a list from
 * the files alone. Loading adjusts the lives to the current settings and leaves the state
 * untouched on failure. The fixture fixes the clock, creates the save folders and resets the
 * shared list around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayerFiles.h"
#include "data/player/cPlayState.h"
#include "data/player/cStorySlot.h"
#include "support/Log.h"

using namespace player_test;

namespace {

// SYSTEMTIME order: year, month, day of week, day, hour, minute, second, milliseconds. The 0 is
// Sunday, which 31 December 2023 was.
const SYSTEMTIME kSlotSaveTime = {2023, 12, 0, 31, 23, 59, 58, 999};

}  // namespace

class StorySlotTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The list is global, so it is emptied before and after each test; otherwise one test's
        // saved slots would show as present in the next.
        vecStorySlot.assign(STORY_SLOT_COUNT, cStorySlot());
        platform::SetFixedLocalTime(&kSlotSaveTime);
        // Saving fails when its folder is missing, so both have to exist first.
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("user_data/challenge");
    }
    void TearDown() override {
        platform::SetFixedLocalTime(nullptr);
        vecStorySlot.assign(STORY_SLOT_COUNT, cStorySlot());
        PlayerTest::TearDown();
    }
};

TEST_F(StorySlotTest, SlotPaths) {
    // Slots count from 0 and file names from 1, padded to two digits: 8 gives 09, 9 gives 10, and
    // the last slot, 98, gives 99.
    const struct {
        int slot;
        const char* path;
    } cases[] = {{0, "user_data\\story\\Story01.dat"},
                 {8, "user_data\\story\\Story09.dat"},
                 {9, "user_data\\story\\Story10.dat"},
                 {98, "user_data\\story\\Story99.dat"}};
    for (const auto& c : cases) {
        std::string path;
        MakeStorySlotPath(path, c.slot);
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(StorySlotTest, SavingStampsTheTimeAndRefreshesTheSummary) {
    // With unlimited lives on, loading would replace the 4 lives saved here.
    recSystem.m_vUnlimitedLives[GK_STORY] = 0;
    cPlayState s;
    s.m_nLife = 4;
    ASSERT_EQ(s.SaveStorySlot(4), 1);
    const Bytes file = testing_support::ReadBytes("user_data/story/Story05.dat");
    // The stamp is eight 16-bit words at offset 192, low byte first: E7 07 is 2023 and E7 03 is
    // 999.
    EXPECT_EQ(Slice(file, 192, 16), (Bytes{0xE7, 0x07, 12, 0, 0, 0, 31, 0, 23, 0, 59, 0, 58, 0, 0xE7, 0x03}));
    // The entry is up to date straight after the save, without a scan.
    EXPECT_EQ(vecStorySlot[4].m_bPresent, 1);
    EXPECT_EQ(vecStorySlot[4].m_stSaveTime.wMinute, 59);

    cPlayState loaded;
    ASSERT_EQ(loaded.LoadStorySlot(4), 1);
    EXPECT_EQ(loaded.m_nLife, 4);
    EXPECT_EQ(loaded.m_stSaveTime.wYear, 2023);
}

TEST_F(StorySlotTest, AFailedSaveLeavesTheSummary) {
    cPlayState s;
    bForceQuit.store(1);
    EXPECT_EQ(s.SaveStorySlot(2), 0);
    // Cleared again so that the missing folder is the only reason for the next failure.
    bForceQuit.store(0);
    EXPECT_EQ(vecStorySlot[2].m_bPresent, 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story03.dat"));

    std::filesystem::remove_all("user_data/story");
    EXPECT_EQ(s.SaveStorySlot(2), 0) << "no folder";
    EXPECT_EQ(vecStorySlot[2].m_bPresent, 0);

    EXPECT_EQ(s.SaveStorySlot(-1), 0);
    EXPECT_EQ(s.SaveStorySlot(99), 0);
    EXPECT_EQ(bForceQuit.load(), 0) << "a slot outside the list is refused, not a fatal stop";
}

TEST_F(StorySlotTest, LoadingFixesTheLivesForTheKind) {
    // With unlimited lives on, both counts become unlimited. With them off, an unlimited current
    // count is replaced by the kind's configured start lives, while the saved start count stays.
    // Ordinary counts such as 3 and 2 pass through unchanged.
    const struct {
        int unlimited;
        int32_t savedStart, savedLife, start, life;
    } cases[] = {
        {1, 3, 2, UNLIMITED_LIVES, UNLIMITED_LIVES},
        {0, UNLIMITED_LIVES, UNLIMITED_LIVES, UNLIMITED_LIVES, 5},
        {0, 3, 2, 3, 2},
    };
    // Different numbers for the two kinds show which setting a load used.
    recSystem.m_vStartLives[GK_STORY] = 5;
    recSystem.m_vStartLives[GK_CHALLENGE] = 8;
    for (const auto& c : cases) {
        recSystem.m_vUnlimitedLives[GK_STORY] = c.unlimited;
        recSystem.m_vUnlimitedLives[GK_CHALLENGE] = c.unlimited;
        cPlayState saved;
        saved.m_nStartLife = c.savedStart;
        saved.m_nLife = c.savedLife;
        ASSERT_EQ(saved.SaveStorySlot(0), 1);
        ASSERT_EQ(saved.SaveToFile("user_data\\challenge\\Challenge.dat"), 1);
        cPlayState story, challenge;
        ASSERT_EQ(story.LoadStorySlot(0), 1);
        EXPECT_EQ(story.m_nStartLife, c.start);
        EXPECT_EQ(story.m_nLife, c.life);
        ASSERT_EQ(challenge.LoadChallenge(), 1);
        // The table holds the story result; where that is the configured 5, the challenge load has
        // to give its own 8.
        EXPECT_EQ(challenge.m_nLife, c.life == 5 ? 8 : c.life);
    }
}

// The menu stays when the slot cannot be loaded: the state is as it was, not half overwritten.
TEST_F(StorySlotTest, AFailedLoadLeavesTheState) {
    cPlayState state;
    state.m_nLife = 3;
    state.m_strStageName = "A.";
    EXPECT_EQ(state.LoadStorySlot(6), 0) << "no file";
    EXPECT_EQ(state.LoadChallenge(), 0);

    cPlayState other;
    other.m_nLife = 9;
    other.m_strStageName = "B.";
    ASSERT_EQ(other.SaveStorySlot(6), 1);
    Bytes file = testing_support::ReadBytes("user_data/story/Story07.dat");
    // Only the end is missing, so the values 9 and "B." before the cut must not reach the state
    // either.
    file.resize(file.size() - 10);
    testing_support::WriteBytes("user_data/story/Story07.dat", file);
    EXPECT_EQ(state.LoadStorySlot(6), 0) << "cut short";
    EXPECT_EQ(state.m_nLife, 3);
    EXPECT_EQ(state.m_strStageName, "A.");
    EXPECT_EQ(state.LoadStorySlot(120), 0);
}

TEST_F(StorySlotTest, ScanListsOnlySlotsThatLoadWhole) {
    cPlayState s;
    ASSERT_EQ(s.SaveStorySlot(0), 1);
    ASSERT_EQ(s.SaveStorySlot(1), 1);
    ASSERT_EQ(s.SaveStorySlot(2), 1);
    Bytes newer = testing_support::ReadBytes("user_data/story/Story02.dat");
    // One above the current 967, which makes the file too new to load.
    newer[0] = 0xC8;  // 968
    testing_support::WriteBytes("user_data/story/Story02.dat", newer);
    Bytes damaged = testing_support::ReadBytes("user_data/story/Story03.dat");
    // The time stamp at 192 to 207 survives this cut, yet the slot must be listed without it,
    // because the file does not load whole.
    damaged.resize(300);
    testing_support::WriteBytes("user_data/story/Story03.dat", damaged);

    cVector<cStorySlot> slots(STORY_SLOT_COUNT);
    // Slots 3 and 5 have no file, so their entries are stale and the scan has to clear them, the
    // year 1999 included.
    slots[3].m_bPresent = 1;
    slots[5].m_bPresent = 1;
    slots[5].m_stSaveTime.wYear = 1999;
    ScanStorySlots(slots);
    EXPECT_EQ(slots[0].m_bPresent, 1);
    EXPECT_EQ(slots[0].m_stSaveTime.wYear, 2023);
    EXPECT_EQ(slots[1].m_bPresent, 0) << "a newer version's slot is listed as empty";
    EXPECT_EQ(slots[2].m_bPresent, 0) << "a damaged slot is listed as empty";
    EXPECT_EQ(slots[2].m_stSaveTime.wYear, 0) << "with nothing of the slot before it";
    EXPECT_EQ(slots[5].m_bPresent, 0);
    EXPECT_EQ(slots[5].m_stSaveTime.wYear, 0);
}
