/*
 * Tests the records that decide whether something applies: single conditions, lists of conditions
 * and the steps of a key input. Saved bytes are compared with bodies written out by hand, and
 * bodies of older versions are loaded to see what is skipped, kept or reset. A load works on an
 * existing record, so the values it held before can survive where the file has none. Several tests
 * therefore fill the record first. CompareCond is tested apart from the stored data.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "data/event/CondData.h"
#include "data/event/CondList.h"
#include "data/event/KeyCondData.h"

using namespace event_test;

namespace {

class CondDataTest : public EventTest {};

TEST_F(CondDataTest, BodyAtTheCurrentVersion) {
    cCondData cond;
    cond.m_nKind = 4;
    // The four bytes differ, so a wrong byte order would show. Most neighbouring fields also get
    // different values, which exposes fields written in the wrong order.
    cond.m_nValue = 0x01020304;
    cond.m_nRandMin = -1;
    cond.m_nRandMax = 7;
    cond.m_nSubject = 5;
    cond.m_nStatus = 6;
    cond.m_nLeftKind = 1;
    cond.m_nLeftScope = 1;
    cond.m_nIndex = 0x0A0B;
    cond.m_nValueKind = 2;
    cond.m_nValueSubject = 3;
    cond.m_nValueStatus = 9;
    cond.m_nValueScope = 1;
    cond.m_nValueIndex = 0x0102;
    cond.m_nOperator = 2;
    cond.m_bClamp = 1;
    cond.m_nLeftCoord = 2;
    cond.m_nValueCoord = 1;
    cond.m_nLeftAnchor = 1;
    cond.m_nValueAnchor = 2;
    cond.m_nShape = 6;
    const Bytes expected = RecordBytes()
                               .I32(21)
                               .U8(4).I32(0x01020304).I32(-1).I32(7).U8(5).U8(6)
                               .U8(1).U8(1).I16(0x0A0B).U8(2).U8(3).U8(9).U8(1).I16(0x0102)
                               .U8(2).U8(1).U8(2).U8(1).U8(1).U8(2).U8(6)
                               .I32(0)
                               .bytes;
    EXPECT_EQ(Body(cond), expected);
    cCondData back;
    ASSERT_EQ(LoadBody(DATA_VERSION, expected, back), 1);
    EXPECT_EQ(Body(back), expected);
}

TEST_F(CondDataTest, Version109SkipsTheTwoOldValues) {
    // Kind, value, the two discarded 2-byte values, operator, clamp (from 43), shape.
    const Bytes old = RecordBytes().I32(7).U8(3).I32(42).I16(0x7777).I16(0x6666).U8(5).U8(1).U8(2).I32(0).bytes;
    cCondData cond;
    // The two 2-byte values have to be read past although nothing keeps them. Otherwise the
    // operator would be taken from 0x7777 instead of the 5 behind it.
    ASSERT_EQ(LoadBody(109, old, cond), 1);
    EXPECT_EQ(cond.m_nKind, 3);
    EXPECT_EQ(cond.m_nValue, 42);
    EXPECT_EQ(cond.m_nOperator, 5);
    EXPECT_EQ(cond.m_bClamp, 1);
    EXPECT_EQ(cond.m_nShape, 2);
    EXPECT_EQ(cond.m_nRandMin, 0);
    EXPECT_EQ(cond.m_nIndex, 0);
    EXPECT_EQ(cond.m_nSubject, 0);
    // Saved again, it has the current layout: 21 fields.
    EXPECT_EQ(Body(cond).size(), 4u + 32 + 4);
}

TEST_F(CondDataTest, CoordinateFramesAndAnchorsOfOlderFiles) {
    // All four fields are 1 both in the written record and in the one loaded over, so a 0 can only
    // come from the load resetting it. Version 882 ends with frames and anchors cleared, 891 keeps
    // the frames, and from 892 on both survive.
    const struct {
        uint32_t version;
        int8_t coord, anchor;
    } cases[] = {{882, 0, 0}, {891, 1, 0}, {892, 1, 1}, {893, 1, 1}};
    for (const auto& c : cases) {
        cCondData written;
        written.m_nKind = 4;
        written.m_nLeftCoord = written.m_nValueCoord = 1;
        written.m_nLeftAnchor = written.m_nValueAnchor = 1;
        // A record about to be loaded over keeps what the file lacks: here the values written.
        cCondData loaded = written;
        ASSERT_EQ(LoadBody(c.version, BodyAt(c.version, written), loaded), 1) << c.version;
        EXPECT_EQ(loaded.m_nLeftCoord, c.coord) << c.version;
        EXPECT_EQ(loaded.m_nValueCoord, c.coord) << c.version;
        EXPECT_EQ(loaded.m_nLeftAnchor, c.anchor) << c.version;
        EXPECT_EQ(loaded.m_nValueAnchor, c.anchor) << c.version;
    }
}

TEST_F(CondDataTest, Comparisons) {
    // A right side of 0 counts as a multiple, so the test never divides by zero: 7 and 0 hold for
    // COND_MULTIPLE and fail for its opposite. INT32_MIN with -1 is listed because that remainder
    // overflows in C++. An unknown operator, 9 or -1, never holds.
    const struct {
        int op;
        int32_t left, right;
        bool holds;
    } cases[] = {
        {COND_EQUAL, 3, 3, true},        {COND_NOT_EQUAL, 3, 3, false},    {COND_AT_LEAST, 3, 3, true},
        {COND_AT_MOST, 4, 3, false},     {COND_ABOVE, 4, 3, true},         {COND_BELOW, 3, 3, false},
        {COND_MULTIPLE, -9, 3, true},    {COND_MULTIPLE, 7, 0, true},      {COND_NOT_MULTIPLE, 7, 0, false},
        {COND_NOT_MULTIPLE, -7, 3, true}, {COND_MULTIPLE, INT32_MIN, -1, true}, {9, 1, 1, false},
        {-1, 1, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareCond(c.op, c.left, c.right), c.holds) << c.op << " " << c.left;
}

TEST_F(CondDataTest, ConditionListBodies) {
    cCondList list;
    // Fourteen bytes: the field count 2, the two one-byte fields, the string count 0 and the
    // condition count 0.
    EXPECT_EQ(Body(list), (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    list.m_bUse = 1;
    list.m_nMode = 1;
    list.m_vCond.resize(2);
    list.m_vCond[1].m_nKind = 7;
    const Bytes body = Body(list);
    cCondList back;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, back), 1);
    EXPECT_EQ(back.m_nMode, 1);
    ASSERT_EQ(back.m_vCond.size(), 2u);
    EXPECT_EQ(back.m_vCond[1].m_nKind, 7);

    // Before 766 the list has no conditions on disk.
    cCondList old;
    // The body stops after the string count. A load that looked for a condition count here would
    // run past its end and fail.
    ASSERT_EQ(LoadBody(765, RecordBytes().I32(2).U8(1).U8(0).I32(0).bytes, old), 1);
    EXPECT_EQ(old.m_bUse, 1);
    EXPECT_TRUE(old.m_vCond.empty());

    boost::shared_ptr<cCondList> shared;
    NewCondList(shared);
    ASSERT_TRUE(shared);
    EXPECT_EQ(Body(*shared), (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CondDataTest, KeyInputStepStates) {
    cKeyCondData step;
    EXPECT_TRUE(step.m_vKey.empty());
    // A new step has no key states until this call, which brings the list to 19 entries of 0.
    step.SetDefaults();
    ASSERT_EQ(step.m_vKey.size(), 19u);
    EXPECT_EQ(step.m_vKey.Count(0), 19);
    // A longer list is cut to 19; the states it keeps stay.
    step.m_nLogic = 1;
    step.m_vKey.assign(25, 2);
    step.SetDefaults();
    EXPECT_EQ(step.m_nLogic, 0);
    EXPECT_EQ(step.m_vKey.size(), 19u);
    EXPECT_EQ(step.m_vKey.Count(2), 19);
    step.m_vKey.Fill(0);

    step.m_vKey[0] = 1;
    step.m_vKey[18] = 2;
    step.m_bFacing = 1;
    step.m_nTimeMin = 3;
    step.m_nTimeMax = 0x0102;
    step.m_bAnyTime = 1;
    step.m_nLogic = 2;
    Bytes expected = RecordBytes().I32(5).U8(1).I16(3).I16(0x0102).U8(1).U8(2).I32(0).I32(19).bytes;
    expected.push_back(1);
    // The first key, 17 untouched ones and the last key make up the 19 that were counted.
    expected.insert(expected.end(), 17, 0);
    expected.push_back(2);
    const Bytes body = Body(step);
    EXPECT_EQ(body, expected);

    cKeyCondData back;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, back), 1);
    EXPECT_EQ(back.m_vKey, step.m_vKey);

    // A count of 0 keeps the states the step had before the load.
    cKeyCondData kept;
    kept.SetDefaults();
    kept.m_vKey[4] = 1;
    ASSERT_EQ(LoadBody(DATA_VERSION, RecordBytes().I32(0).I32(0).I32(0).bytes, kept), 1);
    EXPECT_EQ(kept.m_vKey.size(), 19u);
    EXPECT_EQ(kept.m_vKey[4], 1);

    // A shorter list gets the keys it leaves out as not tested, also on a step that had no states.
    cKeyCondData shortStep;
    // Three states are stored, 2, 0 and 1, and the load adds sixteen zeros behind them, so code
    // that indexes all 19 keys can rely on the length.
    ASSERT_EQ(LoadBody(DATA_VERSION, RecordBytes().I32(0).I32(0).I32(3).U8(2).U8(0).U8(1).bytes, shortStep), 1);
    cVector<int8_t> padded(19, 0);
    padded[0] = 2;
    padded[2] = 1;
    EXPECT_EQ(shortStep.m_vKey, padded);
    cKeyCondData none;
    ASSERT_EQ(LoadBody(DATA_VERSION, RecordBytes().I32(0).I32(0).I32(0).bytes, none), 1);
    EXPECT_EQ(none.m_vKey, cVector<int8_t>(19, 0));
}

}  // namespace
