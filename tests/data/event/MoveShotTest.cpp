/*
 * Tests the movement and shot records and the function that turns an input into a direction. The
 * record tests check the saved layout, the values loading converts when a file has an older
 * version, and the repairs made to values out of range. For the version cases, BodyAt writes a
 * body under an old version and LoadBody reads it back under the same one. The direction tests
 * instead depend on recReplayInput, a global that carries the version of the replay.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "data/event/EdMove.h"
#include "data/event/EdShot.h"
#include "data/event/InputDirection.h"
#include "data/player/cReplayInput.h"

using namespace event_test;

namespace {

class MoveShotTest : public EventTest {};

TEST_F(MoveShotTest, NewMovementBody) {
    boost::shared_ptr<cEdMove> move;
    NewEdMove(move);
    ASSERT_TRUE(move);
    // The expected body is 63 bytes: a four-byte field count of 35, 55 bytes of fields, and a
    // four-byte zero for no strings.
    Bytes fields(55, 0);
    for (int at : {6, 7, 8, 20, 23, 25}) fields[at] = 1;
    fields[29] = 0x0A;
    const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    // The double 1.0, low byte first, fills bytes 45 to 52 of the fields.
    std::copy(one, one + 8, fields.begin() + 45);
    const Bytes expected = RecordBytes().I32(35).Raw(fields.data(), fields.size()).I32(0).bytes;
    const Bytes body = Body(*move);
    EXPECT_EQ(body.size(), 63u);
    EXPECT_EQ(body, expected);

    // A used movement set back to the defaults saves as a new one.
    move->m_nSpec = 1;
    move->m_bUseX = 0;
    move->m_nSpeed = -4;
    move->m_dFactor = 0.5;
    move->m_nTarget = 2;
    move->SetDefaults();
    EXPECT_EQ(Body(*move), expected);
}

TEST_F(MoveShotTest, MovementAssignmentCopiesEveryField) {
    cEdMove a;
    a.m_nSpec = 5;
    a.m_nTargetDotY = -300;
    a.m_dFactor = 0.25;
    a.m_nTarget = 3;
    cEdMove b;
    b = a;
    // Comparing saved bodies also covers the saved fields that this test never sets, so a field
    // missed by the assignment shows up if its value differs.
    EXPECT_EQ(Body(b), Body(a));
    // The copy's fields are its own.
    a.m_nSpec = 1;
    EXPECT_EQ(b.m_nSpec, 5);
}

TEST_F(MoveShotTest, AnimationChoiceOfOlderMovements) {
    // Each row gives the value written and the value expected after loading. The change lies
    // between 829 and 830: a 1 from 829 becomes 2, while 830 keeps it. A 1 from 161 is loaded as
    // 0.
    const struct {
        uint32_t version;
        int8_t written, loaded;
    } cases[] = {{161, 1, 0}, {829, 1, 2}, {829, 0, 0}, {830, 1, 1}};
    for (const auto& c : cases) {
        cEdMove move;
        move.m_nAnimeMode = c.written;
        cEdMove loaded;
        ASSERT_EQ(LoadBody(c.version, BodyAt(c.version, move), loaded), 1) << c.version;
        EXPECT_EQ(loaded.m_nAnimeMode, c.loaded) << c.version;
    }
}

TEST_F(MoveShotTest, ShotRecordLayout) {
    cEdShot shot;
    const Bytes body = Body(shot);
    // 64 fields of 97 bytes, no strings.
    EXPECT_EQ(body.size(), 4u + 97 + 4);
    EXPECT_EQ(body[0], 64);
    // m_nRange is stored before m_bRangeLimit although it follows it in memory.
    shot.m_nRange = 0x1234;
    shot.m_bRangeLimit = 1;
    const Bytes changed = Body(shot);
    // The position is found by comparing the two bodies, so no offset is fixed here. The first
    // difference is the low byte of 0x1234, then its high byte, then the flag that was set to 1.
    size_t first = 0;
    while (first < body.size() && body[first] == changed[first]) ++first;
    EXPECT_EQ(changed[first], 0x34);
    EXPECT_EQ(changed[first + 1], 0x12);
    EXPECT_EQ(changed[first + 2], 1);
}

TEST_F(MoveShotTest, ShotsOfOlderFiles) {
    // At version 211 homing survives for move types 6 and 7 but is cleared for type 3; from 212
    // type 3 keeps it as well.
    const struct {
        uint32_t version;
        int8_t moveType;
        int8_t homing;
    } cases[] = {{211, 6, 1}, {211, 3, 0}, {211, 7, 1}, {212, 3, 1}};
    for (const auto& c : cases) {
        cEdShot shot;
        shot.m_nMoveType = c.moveType;
        shot.m_bHoming = 1;
        cEdShot loaded;
        ASSERT_EQ(LoadBody(c.version, BodyAt(c.version, shot), loaded), 1) << c.version;
        EXPECT_EQ(loaded.m_bHoming, c.homing) << c.version << " " << int(c.moveType);
    }

    cEdShot summon;
    summon.m_nSummonOptC = 4;
    summon.m_nSummonOptD = 9;
    cEdShot loaded;
    ASSERT_EQ(LoadBody(196, BodyAt(196, summon), loaded), 1);
    EXPECT_EQ(loaded.m_nSummonOptC, 4);
    // At version 196 the fourth option is not taken from its own value: the 9 that was set is
    // replaced by the third option's 4.
    EXPECT_EQ(loaded.m_nSummonOptD, 4);
}

TEST_F(MoveShotTest, ShotNormalisation) {
    cEdShot shot;
    shot.m_nSize = 0;
    const Bytes body = Body(shot);
    // Saving repairs the record itself, not just the bytes written, so the size in memory has gone
    // from 0 to 1.
    EXPECT_EQ(shot.m_nSize, 1);
    cEdShot back;
    back.m_nSize = 0;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, back), 1);
    EXPECT_EQ(back.m_nSize, 1);

    FakeProject project;
    // Three effects make 0 to 2 the valid numbers; 3 and -1 lie outside and fall back to 0.
    project.sizes[DbTable::Effect] = 3;
    const struct {
        int16_t effect, normalised;
    } cases[] = {{2, 2}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        shot.m_nEffect = c.effect;
        shot.Normalize();
        EXPECT_EQ(shot.m_nEffect, c.normalised) << c.effect;
    }
}

TEST_F(MoveShotTest, InputDirection) {
    // Held 0 follows the facing, giving 3 for facing 1 and 2 for facing 0. Held 1 and 2 give 2 and
    // 3 whatever the facing, and 3 to 8 give the value plus 3. Held 9 gives 0 if the flag is set
    // and otherwise follows the facing, as do values outside 0 to 9.
    const struct {
        int held, flag, facing, dir;
    } cases[] = {
        {0, 0, 1, 3}, {0, 1, 0, 2}, {1, 0, 1, 2},  {2, 0, 0, 3},  {3, 0, 1, 6}, {4, 0, 1, 7},
        {5, 0, 1, 8}, {6, 0, 0, 9}, {7, 0, 1, 10}, {8, 0, 1, 11}, {9, 1, 1, 0}, {9, 0, 1, 3},
        {9, 0, 0, 2}, {10, 1, 1, 3}, {-1, 1, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetInputDirection(c.held, c.flag, c.facing), c.dir) << c.held << " " << c.flag << " " << c.facing;
}

TEST_F(MoveShotTest, InputDirectionInReplayPlaybackFollowsTheReplayVersion) {
    // All cases use held 9 and facing 1. In playback, version 777 gives 0 even without the flag,
    // 778 and 779 give 3 even with it, and 780 goes by the flag. Outside playback the flag decides
    // for each version.
    const struct {
        uint32_t replayVersion;
        int flag, dir;
    } cases[] = {{777, 0, 0}, {778, 1, 3}, {779, 1, 3}, {780, 1, 0}, {780, 0, 3}};
    for (const auto& c : cases) {
        recReplayInput.m_dwFileVersion = c.replayVersion;
        // A record file read since the replay does not change it.
        dwFileVersion = DATA_VERSION;
        EXPECT_EQ(GetInputDirection(9, c.flag, 1, true), c.dir) << c.replayVersion;
        EXPECT_EQ(GetInputDirection(9, c.flag, 1, false), c.flag ? 0 : 3) << c.replayVersion;
    }
    // The replay record is global, so the version set here must not reach later tests.
    recReplayInput.Reset();
}

}  // namespace
