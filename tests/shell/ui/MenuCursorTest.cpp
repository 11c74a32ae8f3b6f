#include <gtest/gtest.h>

#include <vector>

#include "../../media/sound/WaveBytes.h"
#include "SoundFixture.h"
#include "TestSupport.h"
#include "media/sound/DSound.h"
#include "platform/audio/AudioDevice.h"
#include "shell/ui/cMenuCursor.h"
#include "support/Log.h"

// Found by the comparisons of GoogleTest beside the type.
static bool operator==(const CURSORPOS& a, const CURSORPOS& b) {
    return a.nCol == b.nCol && a.nRow == b.nRow && a.nX == b.nX && a.nY == b.nY;
}
static void PrintTo(const CURSORPOS& c, std::ostream* os) {
    *os << "{" << c.nCol << "," << c.nRow << "," << c.nX << "," << c.nY << "}";
}

namespace {

enum { L = 1, R = 2, U = 4, D = 8 };

// The stack bottom first, and where the two pointers point.
void ExpectStack(const cMenuCursor& c, const std::vector<CURSORPOS>& stack) {
    ASSERT_EQ(c.m_vStack.size(), stack.size());
    for (size_t i = 0; i < stack.size(); ++i) EXPECT_EQ(c.m_vStack[i], stack[i]) << "level " << i;
    EXPECT_EQ(c.m_pCur, &c.m_vStack.back());
    EXPECT_EQ(c.m_pPrev, stack.size() > 1 ? &c.m_vStack[stack.size() - 2] : nullptr);
}

TEST(MenuCursorTest, StartsWithOneZeroedLevel) {
    cMenuCursor c;
    ExpectStack(c, {{0, 0, 0, 0}});
}

TEST(MenuCursorTest, PushOpensAZeroedOrCopiedLevelAndPopHandsBack) {
    cMenuCursor c;
    *c.m_pCur = {1, 2, 30, 40};
    c.Push(0);
    ExpectStack(c, {{1, 2, 30, 40}, {0, 0, 0, 0}});
    c.Push(1);
    ExpectStack(c, {{1, 2, 30, 40}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // Enough levels that the stack's storage moves: the pointers follow it.
    for (int i = 0; i < 20; ++i) {
        *c.m_pCur = {i, i, i, i};
        c.Push(1);
        EXPECT_EQ(*c.m_pCur, (CURSORPOS{i, i, i, i}));
        EXPECT_EQ(*c.m_pPrev, (CURSORPOS{i, i, i, i}));
    }
    ASSERT_EQ(c.m_vStack.size(), 23u);
    *c.m_pCur = {7, 8, 9, 10};
    c.Pop(cMenuCursor::POP_TAKE);
    EXPECT_EQ(*c.m_pCur, (CURSORPOS{7, 8, 9, 10})) << "the sub-menu's final position goes to the level below";
    c.Pop(cMenuCursor::POP_KEEP);
    EXPECT_EQ(*c.m_pCur, (CURSORPOS{18, 18, 18, 18}));
    c.Pop(cMenuCursor::POP_ZERO);
    EXPECT_EQ(*c.m_pCur, (CURSORPOS{}));
    c.Reset();
    ExpectStack(c, {{0, 0, 0, 0}});
}

TEST(MenuCursorTest, PopOnTheLastLevelAndResetOfAnEmptyStack) {
    cMenuCursor c;
    *c.m_pCur = {3, 4, 5, 6};
    for (int mode : {0, 1, 2}) c.Pop(mode);
    ExpectStack(c, {{3, 4, 5, 6}});
    c.m_vStack.clear();
    c.Reset();
    ExpectStack(c, {{0, 0, 0, 0}});
}

struct GridCase {
    CURSORPOS from;
    int dirs, columns, rows;
    CURSORPOS to;
};

TEST(MenuCursorTest, GridMovesAndWrapsAround) {
    const GridCase cases[] = {
        {{2, 0, 0, 0}, R, 3, 2, {0, 0, 100, 50}},   // right off the last column
        {{1, 0, 0, 0}, U, 3, 2, {1, 1, 120, 66}},   // up off the first row
        {{0, 1, 0, 0}, L | D, 3, 2, {2, 0, 140, 50}},
        {{1, 1, 0, 0}, L | R, 3, 2, {0, 1, 100, 66}},  // left wins over right
        {{1, 0, 0, 0}, U | D, 3, 2, {1, 1, 120, 66}},  // up wins over down
        {{1, 1, 0, 0}, 0, 3, 2, {1, 1, 120, 66}},      // no input still sets the position
        {{1, 1, 5, 5}, R, -1, 2, {1, 1, 5, 5}},        // a negative count leaves everything
        {{0, 0, 0, 0}, L, 0, 2, {0, 0, 100, 50}},      // no columns: stays on column 0
    };
    for (const GridCase& t : cases) {
        cMenuCursor c;
        *c.m_pCur = t.from;
        c.MoveGrid(t.dirs, 100, 50, 20, 16, t.columns, t.rows);
        EXPECT_EQ(*c.m_pCur, t.to) << "dirs " << t.dirs << " from column " << t.from.nCol << " row " << t.from.nRow;
    }
}

struct ListCase {
    int index, first, dirs, visible, count, paging, wrap;
    int wantIndex, wantFirst;
};

TEST(MenuCursorTest, ListScrollsPagesAndWraps) {
    const ListCase cases[] = {
        {3, 0, D, 4, 10, 0, 0, 4, 1},  // down on the bottom visible row scrolls
        {1, 0, D, 4, 10, 0, 0, 2, 0},
        {4, 1, U, 4, 10, 0, 0, 3, 1},
        {1, 1, U, 4, 10, 0, 0, 0, 0},  // up on the top visible row scrolls back
        {9, 6, D, 4, 10, 0, 0, 9, 6},  // the end holds without wrap
        {0, 0, U, 4, 10, 0, 0, 0, 0},
        {3, 0, R, 4, 10, 1, 0, 6, 3},  // paging right
        {6, 3, R, 4, 10, 1, 0, 9, 6},
        {9, 6, R, 4, 10, 1, 0, 9, 6},  // the last page selects the last item
        {7, 6, R, 4, 10, 1, 0, 9, 6},
        {8, 6, L, 4, 10, 1, 0, 5, 3},
        {2, 0, L, 4, 10, 1, 0, 0, 0},  // the first page selects the first item
        {3, 0, R, 4, 10, 0, 0, 3, 0},  // without paging right does nothing
        {0, 0, U, 4, 10, 0, 1, 9, 6},  // wrap: up from the top shows the last page
        {9, 6, D, 4, 10, 0, 1, 0, 0},
        {1, 0, D, 4, 2, 0, 0, 1, 0},   // a list shorter than its window keeps first at 0
        {1, 0, R, 4, 2, 1, 0, 1, 0},
        {0, 0, U, 4, 2, 0, 1, 1, 0},
        {0, 0, D, 4, 0, 1, 1, 0, 0},   // an empty list
        {0, 0, R, 4, 0, 1, 1, 0, 0},
    };
    for (const ListCase& t : cases) {
        for (int vertical : {0, 1}) {
            cMenuCursor c;
            (vertical ? c.m_pCur->nRow : c.m_pCur->nCol) = t.index;
            int first = t.first;
            c.MoveList(t.dirs, vertical, first, 40, 16, 200, t.visible, t.count, t.paging, t.wrap);
            const int along = 40 + (t.wantIndex - t.wantFirst) * 16;
            const CURSORPOS want = vertical ? CURSORPOS{0, t.wantIndex, 200, along}
                                            : CURSORPOS{t.wantIndex, 0, along, 200};
            EXPECT_EQ(*c.m_pCur, want) << "index " << t.index << " first " << t.first << " dirs " << t.dirs
                                       << " count " << t.count << " vertical " << vertical;
            EXPECT_EQ(first, t.wantFirst) << "index " << t.index << " first " << t.first << " dirs " << t.dirs;
        }
    }
}

class CursorSoundTest : public SoundOutputTest {
protected:
    void SetUp() override {
        SoundOutputTest::SetUp();
        testing_support::WriteBytes("wave/cursor.wav", wave_bytes::Pcm(1, 22050, 8, std::vector<uint8_t>(100, 200)));
        vecSound.resize(1);
        vecSoundLoad = {{"wave\\cursor.wav", 2, 0, 0}};
        DSLoadSounds(vecSound, vecSoundLoad, 0);
        ASSERT_EQ(vecSound[0].lpBuffer.size(), 2u);
    }
    void TearDown() override {
        SoundOutputTest::TearDown();
        vecSound.clear();
        vecSoundLoad.clear();
    }
};

TEST_F(CursorSoundTest, PlaysOncePerAxisTheMenuUses) {
    struct Case {
        int dirs, axes;
        size_t plays;
    } const cases[] = {
        {L, 1, 1}, {R, 1, 1}, {U, 1, 0}, {U, 2, 1}, {D, 2, 1}, {L, 2, 0},
        {L | D, 3, 2}, {R | U, 1, 1}, {0, 3, 0}, {L, 0, 0},
    };
    for (const Case& t : cases) {
        PlayCursorSound(t.dirs, t.axes, 0);
        EXPECT_EQ(platform::AudioMixer().TakePlayed().size(), t.plays) << "dirs " << t.dirs << " axes " << t.axes;
    }
    // A slot the program has not got plays nothing and stops nothing.
    PlayCursorSound(L, 1, 1);
    PlayCursorSound(L, 1, -1);
    EXPECT_TRUE(platform::AudioMixer().TakePlayed().empty());
    EXPECT_EQ(bForceQuit.load(), 0);
}

}  // namespace
