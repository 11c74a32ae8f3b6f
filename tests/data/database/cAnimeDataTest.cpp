/*
 * Checks how single animations and animation sets are saved and loaded across format versions.
 * AddAnimeBody and AnimeSetBody lay out record bodies by hand with the fields the given version
 * has, and LoadBody reads them under that same version, so both missing and later added fields are
 * covered. The defaults have tests of their own because the set migration fills gaps with default
 * animations. Some objects get other values before a load, which tells a value read from the body
 * apart from one left alone.
 */
#include <gtest/gtest.h>

#include "DatabaseFiles.h"

namespace {

struct FrameValues {
    int32_t cell, time, stop;
};

// An animation body as the authoring tool of that version writes it.
void AddAnimeBody(RecordBytes& b, uint32_t version, const std::string& name, const std::vector<FrameValues>& frames,
                  int16_t optA = 0, uint8_t optB = 1, int16_t optC = 0) {
    // The 3 counts fields, not bytes: the options are 16, 8 and 16 bits wide. Up to version 54 the
    // count is 0 and no option follows, so optA to optC are ignored there.
    if (version >= 55) b.I32(3).I16(optA).U8(optB).I16(optC);
    else b.I32(0);
    b.I32(1).Str(name).I32(static_cast<int32_t>(frames.size()));
    for (const FrameValues& f : frames) b.I32(3).I32(f.cell).I32(f.time).I32(f.stop).I32(0);
}

RecordBytes AnimeSetBody(uint32_t version, const std::vector<std::string>& states, int32_t ofsC = 0) {
    RecordBytes b;
    b.I32(version >= 119 ? 3 : 2).I32(4).I32(8);
    // Below version 119 the offset is dropped even when the caller passes one, and the leading
    // count above falls from 3 to 2 to match.
    if (version >= 119) b.I32(ofsC);
    b.I32(1).Str("set").I32(static_cast<int32_t>(states.size()));
    for (const std::string& name : states) AddAnimeBody(b, version, name, {});
    return b;
}

std::vector<std::string> StateNames(const cAnimeSetData& set) {
    std::vector<std::string> names;
    for (const cAnimeData& state : set.m_vState) names.push_back(state.m_strName);
    return names;
}

}  // namespace

TEST_F(DatabaseTest, DefaultAnimationBodyIsByteExact) {
    cAnimeData anime;
    const std::vector<uint8_t> expected = {
        0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(SavedBody(anime), expected);
}

TEST_F(DatabaseTest, DefaultAnimationSetHasTheFourNamedStates) {
    cAnimeSetData set;
    EXPECT_EQ(set.m_nStateOfsA, 4);
    EXPECT_EQ(set.m_nStateOfsB, 8);
    EXPECT_EQ(set.m_nStateOfsC, 0);
    EXPECT_EQ(StateNames(set), (std::vector<std::string>{"立ち", "立ち移動", "飛行", "飛行移動"}));
    for (const cAnimeData& state : set.m_vState) {
        ASSERT_EQ(state.m_vFrame.size(), 1u);
        EXPECT_EQ(state.m_vFrame[0].m_nCell, 0);
        EXPECT_EQ(state.m_vFrame[0].m_nTime, 1);
        EXPECT_EQ(state.m_vFrame[0].m_nStop, 0);
    }
}

TEST_F(DatabaseTest, AnimationBeforeVersion55HoldsTheNameAlone) {
    cAnimeData anime;
    anime.m_nOptA = 5;
    RecordBytes b;
    AddAnimeBody(b, 54, "walk", {{3, 2, 0}, {4, 5, 1}});
    ASSERT_EQ(LoadBody(anime, 54, b), 1);
    EXPECT_EQ(anime.m_strName, "walk");
    EXPECT_EQ(anime.m_nOptA, 5);  // not in the file: the value from before the load
    EXPECT_EQ(anime.m_bOptB, 1);
    ASSERT_EQ(anime.m_vFrame.size(), 2u);
    EXPECT_EQ(anime.m_vFrame[1].m_nCell, 4);
    EXPECT_EQ(anime.m_vFrame[1].m_nTime, 5);
    EXPECT_EQ(anime.m_vFrame[1].m_nStop, 1);

    // Loads over the same object, which still holds two frames and the name "walk": the frame list
    // has to be replaced, not appended to.
    RecordBytes current;
    AddAnimeBody(current, 967, "run", {}, -2, 0, 9);
    ASSERT_EQ(LoadBody(anime, 967, current), 1);
    EXPECT_EQ(anime.m_nOptA, -2);
    EXPECT_EQ(anime.m_bOptB, 0);
    EXPECT_EQ(anime.m_nOptC, 9);
    EXPECT_TRUE(anime.m_vFrame.empty());  // saved without frames: the default frame is not kept
}

TEST_F(DatabaseTest, AnimationSetMigrations) {
    const std::vector<std::string> six = {"s0", "s1", "s2", "s3", "s4", "s5"};
    // The cases before 128 keep the first two stored states and add the two default flying states,
    // so six states load as four. From 128 on the list is taken as stored, even when it holds a
    // single state.
    struct Case {
        uint32_t version;
        std::vector<std::string> stored;
        std::vector<std::string> loaded;
        int32_t ofsC;  // offset C after the load; the entry held 7 before
    } cases[] = {
        {118, {"a", "b"}, {"a", "b", "飛行", "飛行移動"}, 7},
        {119, {"a", "b"}, {"a", "b", "飛行", "飛行移動"}, 3},
        {127, six, {"s0", "s1", "飛行", "飛行移動"}, 3},
        {128, six, six, 3},
        {128, {"only"}, {"only"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.stored.size() << " states");
        cAnimeSetData set;
        set.m_nStateOfsC = 7;
        ASSERT_EQ(LoadBody(set, c.version, AnimeSetBody(c.version, c.stored, 3)), 1);
        EXPECT_EQ(StateNames(set), c.loaded);
        EXPECT_EQ(set.m_nStateOfsC, c.ofsC);
        // States added by the migration are default animations.
        for (size_t i = c.stored.size(); i < set.m_vState.size(); ++i) EXPECT_EQ(set.m_vState[i].m_vFrame.size(), 1u);
    }
}
