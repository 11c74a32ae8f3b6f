/*
 * Checks how a replay's input is recorded, saved, loaded and played back. Record takes one
 * direction word and one button word per frame and folds them into two independent run-length
 * lists; Play expands both in step, returning 0 for a frame and 1 at the end. The helpers record
 * and play whole sequences and build input files by hand, so the tests can compare the lists, the
 * bytes and the frames with each other. Loading has to replace whatever the record held before,
 * and lists that do not pair up have to be refused.
 */
#include <gtest/gtest.h>

#include "PlayerFiles.h"
#include "data/player/cReplayInput.h"

using namespace player_test;

class ReplayInputTest : public PlayerTest {};

namespace {

// Makes one Record call per pair, with the direction in word 0 and the button in word 1.
void RecordFrames(cReplayInput& input, const std::vector<std::pair<int16_t, int16_t>>& frames) {
    for (auto [dir, button] : frames) {
        const int16_t words[2] = {dir, button};
        input.Record(words);
    }
}

// Plays from the current position, not from the start, and uses the record up: a further Play
// reports the end. The words start at -1 so that a Play which returned 0 without filling them
// would show in the result.
std::vector<std::pair<int16_t, int16_t>> PlayAll(cReplayInput& input) {
    std::vector<std::pair<int16_t, int16_t>> frames;
    int16_t words[2] = {-1, -1};
    while (input.Play(words) == 0) frames.emplace_back(words[0], words[1]);
    return frames;
}

// A replay input body: registered part of the current version, then the four lists as given.
Bytes InputFile(const std::vector<int16_t>& dir, const std::vector<int16_t>& button, const std::vector<int32_t>& dirRun,
                const std::vector<int32_t>& buttonRun) {
    RecordBytes b;
    // Version 967, then a count of two integers (seed 42, cleared 1) and a count of zero strings.
    b.U32(967).I32(2).I32(42).I32(1).I32(0);
    // Each list gets its own count, taken from its vector, so a caller can build files whose lists
    // disagree in length. Both word lists come before both run lists.
    b.I32(static_cast<int32_t>(dir.size()));
    for (int16_t w : dir) b.I16(w);
    b.I32(static_cast<int32_t>(button.size()));
    for (int16_t w : button) b.I16(w);
    b.I32(static_cast<int32_t>(dirRun.size()));
    for (int32_t r : dirRun) b.I32(r);
    b.I32(static_cast<int32_t>(buttonRun.size()));
    for (int32_t r : buttonRun) b.I32(r);
    return b.bytes;
}

}  // namespace

TEST_F(ReplayInputTest, RecordingKeepsRunsAndSavesTheDocumentedBytes) {
    cReplayInput input;
    // Four different bytes make the byte order visible: the file holds 04 03 02 01.
    input.m_nSeed = 0x01020304;
    input.m_bCleared = 1;
    // Directions 1, 1, 2 fold into words {1, 2} with runs {2, 1}, while the unchanged button 0
    // stays one run of 3.
    RecordFrames(input, {{1, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(input.m_vDir, (cVector<int16_t>{1, 2}));
    EXPECT_EQ(input.m_vDirRun, (cVector<int32_t>{2, 1}));
    EXPECT_EQ(input.m_vButton, (cVector<int16_t>{0}));
    EXPECT_EQ(input.m_vButtonRun, (cVector<int32_t>{3}));
    const Bytes expected = {0xC7, 0x03, 0, 0,                                      // header
                            0x02, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x01, 0, 0, 0,   // seed, cleared
                            0, 0, 0, 0,                                             // no strings
                            0x02, 0, 0, 0, 0x01, 0, 0x02, 0,                        // directions
                            0x01, 0, 0, 0, 0, 0,                                    // buttons
                            0x02, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0,            // direction runs
                            0x01, 0, 0, 0, 0x03, 0, 0, 0};                          // button runs
    EXPECT_EQ(File(input), expected);
    EXPECT_EQ(PlayAll(input), (std::vector<std::pair<int16_t, int16_t>>{{1, 0}, {1, 0}, {2, 0}}));
    // 7 was not recorded, so any write to the words at the end would be noticed.
    int16_t words[2] = {7, 7};
    EXPECT_EQ(input.Play(words), 1);
    EXPECT_EQ(words[0], 7) << "the end leaves the words as they were";
}

TEST_F(ReplayInputTest, ButtonChangesDoNotSplitDirectionRuns) {
    cReplayInput input;
    // Directions 5, 5, 7, 7, 7 give runs of 2 and 3; buttons 1, 2, 2, 2, 1 give 1, 3 and 1. Button
    // 1 is listed twice because only neighbouring frames share a run. Both run lists add up to the
    // same 5 frames.
    RecordFrames(input, {{5, 1}, {5, 2}, {7, 2}, {7, 2}, {7, 1}});
    EXPECT_EQ(input.m_vDir, (cVector<int16_t>{5, 7}));
    EXPECT_EQ(input.m_vDirRun, (cVector<int32_t>{2, 3}));
    EXPECT_EQ(input.m_vButton, (cVector<int16_t>{1, 2, 1}));
    EXPECT_EQ(input.m_vButtonRun, (cVector<int32_t>{1, 3, 1}));
    cReplayInput loaded;
    ASSERT_EQ(LoadFile(loaded, File(input)), 1);
    EXPECT_EQ(PlayAll(loaded).size(), 5u);

    cReplayInput empty;
    int16_t words[2] = {};
    EXPECT_EQ(empty.Play(words), 1);
}

TEST_F(ReplayInputTest, PlaybackEndsAtTheFirstExhaustedList) {
    // The lists are set directly because Record adds a frame to both and could not make them
    // unequal. The directions last 5 frames but the buttons only 1 + 1, so playback gives 2.
    cReplayInput input;
    input.m_vDir = {3};
    input.m_vDirRun = {5};
    input.m_vButton = {1, 2};
    input.m_vButtonRun = {1, 1};
    EXPECT_EQ(PlayAll(input), (std::vector<std::pair<int16_t, int16_t>>{{3, 1}, {3, 2}}));
}

TEST_F(ReplayInputTest, AssignmentStartsTheCopyFromTheBeginning) {
    cReplayInput input;
    input.m_nSeed = 9;
    input.m_bCleared = 1;
    RecordFrames(input, {{1, 0}, {2, 0}, {3, 0}});
    int16_t words[2];
    // Two frames are played first, so that the source is no longer at its beginning when it is
    // copied.
    input.Play(words);
    input.Play(words);
    cReplayInput copy;
    copy = input;
    EXPECT_EQ(copy.m_nSeed, 9);
    EXPECT_EQ(copy.m_bCleared, 1);
    EXPECT_EQ(copy.m_nDirPos, 0);
    EXPECT_EQ(PlayAll(copy).size(), 3u);
    // The two records stand at different play positions here, yet their files are equal: the
    // position is not saved.
    EXPECT_EQ(File(copy), File(input));
}

// A replay file loaded over an earlier replay must not keep any of the earlier one's input.
TEST_F(ReplayInputTest, LoadingStartsFromAnEmptyRecord) {
    cReplayInput input;
    RecordFrames(input, {{1, 1}, {2, 2}});
    input.m_bCleared = 1;
    int16_t words[2];
    input.Play(words);
    // Four empty lists pair up and make a valid file, so the load succeeds and the first Play is
    // already the end.
    ASSERT_EQ(LoadFile(input, InputFile({}, {}, {}, {})), 1);
    EXPECT_TRUE(input.m_vDir.empty());
    EXPECT_TRUE(input.m_vButtonRun.empty());
    EXPECT_EQ(input.m_nSeed, 42);
    EXPECT_EQ(input.m_nDirPos, 0);
    EXPECT_EQ(input.Play(words), 1);

    cReplayInput old;
    old.m_nSeed = 5;
    old.m_bCleared = 1;
    cReplayInput target;
    // Set beforehand so that the 0 expected below can only come from the load clearing the record,
    // not from a value that was never touched.
    target.m_bCleared = 1;
    ASSERT_EQ(LoadFile(target, FileAt(930, old)), 1);
    EXPECT_EQ(target.m_nSeed, 5);
    EXPECT_EQ(target.m_bCleared, 0) << "files before 931 have no cleared flag";
}

TEST_F(ReplayInputTest, ListsThatDoNotPairUpAreRefused) {
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"fewer direction runs", InputFile({1, 2}, {0}, {4}, {5})},
        {"more button runs", InputFile({1}, {0}, {4}, {2, 2})},
        {"a run of 0 frames", InputFile({1, 2}, {0}, {4, 0}, {4})},
        {"a negative run", InputFile({1}, {0}, {-3}, {1})},
        {"words without runs", InputFile({1}, {}, {1}, {1})},
    };
    for (const auto& c : cases) {
        cReplayInput input;
        // A frame is recorded first, so the empty lists after the refusal show that a failed load
        // drops the old input too.
        RecordFrames(input, {{8, 8}});
        EXPECT_EQ(LoadFile(input, c.file), 0) << c.what;
        EXPECT_TRUE(input.m_vDir.empty() && input.m_vButton.empty()) << c.what;
        int16_t words[2];
        EXPECT_EQ(input.Play(words), 1) << c.what;
    }
    // Version, integer count, two integers and string count take 4 + 4 + 8 + 4 = 20 bytes, which
    // puts the direction count at 20 to 23, low byte first.
    Bytes huge = InputFile({1}, {0}, {1}, {1});
    huge[20] = 0xFF;  // direction count 0x7FFF..: beyond the file
    huge[23] = 0x7F;
    cReplayInput input;
    EXPECT_EQ(LoadFile(input, huge), 0);
}

// A run holds at most 2147483647 frames (the largest int32 a file stores): the frame after that starts
// a new run, of the same word when it has not changed, and what is written stays a file of two runs.
TEST_F(ReplayInputTest, ARunAtTheLongestAFileHoldsGoesOnAsANewRun) {
    constexpr int32_t kLongest = 2147483647;
    const struct {
        int32_t stored;  // the direction run loaded, of the word 4
        int16_t next;    // the direction word recorded after it
        std::vector<int16_t> words;
        std::vector<int32_t> runs;
    } cases[] = {
        {kLongest - 1, 4, {4}, {kLongest}},
        {kLongest, 4, {4, 4}, {kLongest, 1}},
        {kLongest, 6, {4, 6}, {kLongest, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored - kLongest);
        // The long run comes from a file, since recording that many frames one by one would take
        // far too long.
        cReplayInput input;
        // The button run is at the longest too: the lists split independently.
        ASSERT_EQ(LoadFile(input, InputFile({4}, {0}, {c.stored}, {kLongest})), 1);
        // One more frame takes a run of 2147483646 to the limit. At 2147483647 another increment
        // would overflow int32, so the same word 4 is listed again with a run of 1.
        RecordFrames(input, {{c.next, 0}});
        EXPECT_EQ(input.m_vDir, cVector<int16_t>(c.words.begin(), c.words.end()));
        EXPECT_EQ(input.m_vDirRun, cVector<int32_t>(c.runs.begin(), c.runs.end()));
        EXPECT_EQ(input.m_vButton, (cVector<int16_t>{0, 0}));
        EXPECT_EQ(input.m_vButtonRun, (cVector<int32_t>{kLongest, 1}));
        // Loading must not join the two neighbouring runs of one word, as their sum would not fit.
        // Seed 42 and the cleared flag come through as well, so the whole file can be compared.
        cReplayInput reloaded;
        ASSERT_EQ(LoadFile(reloaded, File(input)), 1);
        EXPECT_EQ(File(reloaded), InputFile(c.words, {0, 0}, c.runs, {kLongest, 1}));
    }
}
