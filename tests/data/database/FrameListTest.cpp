#include <gtest/gtest.h>

#include "DatabaseFiles.h"

namespace {

// Plays a frame list the way the frame sequencer does: one tick per step, a control code acted on
// when the sequencer enters its record. Answers the frame value after each step; fails the test when
// the position leaves the list.
std::vector<int32_t> Play(const cVector<ANIMFRAME>& list, size_t steps) {
    std::vector<int32_t> values;
    size_t frame = 0;
    int32_t tick = 0;
    while (values.size() < steps) {
        if (++tick >= list[frame].nTime) {
            tick = 0;
            if (++frame >= list.size()) {
                ADD_FAILURE() << "the sequencer left the list after " << values.size() << " steps";
                return values;
            }
            if (list[frame].nValue == ANIM_LOOP) frame = 0;
            else if (list[frame].nValue == ANIM_HOLD) --frame;
        }
        values.push_back(list[frame].nValue);
    }
    return values;
}

// The values v1 n1 times, v2 n2 times, ...
std::vector<int32_t> Runs(std::initializer_list<std::pair<int32_t, size_t>> runs) {
    std::vector<int32_t> values;
    for (auto [value, count] : runs) values.insert(values.end(), count, value);
    return values;
}

template <class Frame>
cVector<Frame> Frames(const std::vector<std::array<int32_t, 3>>& specs) {
    cVector<Frame> frames;
    for (const auto& s : specs) {
        Frame f;
        f.m_nCell = s[0];
        f.m_nTime = s[1];
        if constexpr (requires { f.m_nStop; }) f.m_nStop = s[2];
        frames.push_back(f);
    }
    return frames;
}

}  // namespace

TEST_F(DatabaseTest, AnimationFrameLists) {
    cAnimeData anime;
    anime.m_vFrame = Frames<cAnimeFrame>({{10, 1, 0}, {11, 2, 1}, {12, 3, 0}});
    recDatabase.m_vAnime = {anime, anime};
    BuildAnimeFrameLists(vecAnimeTbl);
    ASSERT_EQ(vecAnimeTbl.size(), 2u);
    // Entry 0 is shown untimed and locked, and repeats; the others play once and lock from the first
    // stop flag on.
    EXPECT_EQ(vecAnimeTbl[0], (cVector<ANIMFRAME>{{10, 0, 1}, {11, 0, 1}, {12, 0, 1}, {-2, 0, 1}, {-1, 0, 1}}));
    EXPECT_EQ(vecAnimeTbl[1], (cVector<ANIMFRAME>{{10, 6, 0}, {11, 12, 1}, {12, 18, 1}, {-4, 0, 0}, {-1, 0, 0}}));
    EXPECT_EQ(Play(vecAnimeTbl[1], 45), Runs({{10, 5}, {11, 12}, {12, 18}, {-4, 10}}));
    EXPECT_EQ(Play(vecAnimeTbl[0], 8), Runs({{11, 1}, {12, 1}, {10, 1}, {11, 1}, {12, 1}, {10, 1}, {11, 1}, {12, 1}}));
}

TEST_F(DatabaseTest, EffectFrameListsNeverLock) {
    cEffectData effect;
    effect.m_vFrame = Frames<cEffectFrame>({{3, 2, 0}, {4, 1, 0}});
    recDatabase.m_vEffect = {effect, effect, effect};
    BuildEffectFrameLists(vecEffectTbl);
    ASSERT_EQ(vecEffectTbl.size(), 3u);
    EXPECT_EQ(vecEffectTbl[0], (cVector<ANIMFRAME>{{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}, {-1, 0, 1}}));
    EXPECT_EQ(vecEffectTbl[2], (cVector<ANIMFRAME>{{3, 12, 0}, {4, 6, 0}, {-4, 0, 0}, {-1, 0, 0}}));
}

// A list without frames is its end record and the hold: whether it repeats or plays once, the
// sequencer stays on the end record and never leaves the list.
TEST_F(DatabaseTest, ListsWithoutFramesAreSafeToPlay) {
    recDatabase.m_vAnime = {cAnimeData(), cAnimeData()};
    for (cAnimeData& a : recDatabase.m_vAnime) a.m_vFrame.clear();
    recDatabase.m_vEffect = {cEffectData(), cEffectData()};
    for (cEffectData& e : recDatabase.m_vEffect) e.m_vFrame.clear();
    BuildAnimeFrameLists(vecAnimeTbl);
    BuildEffectFrameLists(vecEffectTbl);
    struct Case {
        const char* what;
        cVector<ANIMFRAME> list;
        ANIMFRAME end;
    } cases[] = {
        {"animation 0", vecAnimeTbl[0], {-2, 0, 1}},
        {"animation 1", vecAnimeTbl[1], {-4, 0, 0}},
        {"effect 0", vecEffectTbl[0], {-2, 0, 1}},
        {"effect 1", vecEffectTbl[1], {-4, 0, 0}},
        {"state of an animation set", MakeFrameList(cVector<cAnimeFrame>(), 6, 0, FRAME_LOOP_END), {-2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.list.size(), 2u);
        EXPECT_EQ(c.list[0], c.end);
        EXPECT_EQ(Play(c.list, 20), std::vector<int32_t>(20, c.end.nValue));
    }
}

TEST_F(DatabaseTest, HugeDurationsWrapInsteadOfOverflowing) {
    cVector<cEffectFrame> frames = Frames<cEffectFrame>({{0, 0x7FFFFFFF, 0}, {1, -1, 0}});
    cVector<ANIMFRAME> list = MakeFrameList(frames, 6, 2, FRAME_ONCE_END);
    EXPECT_EQ(list[0].nTime, static_cast<int32_t>(0x7FFFFFFFu * 6u));
    EXPECT_EQ(list[1].nTime, -6);
}
