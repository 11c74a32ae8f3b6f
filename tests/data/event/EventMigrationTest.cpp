// Records written by older data versions: one row per version bound of each record class, the body
// that version wrote going in, the fields after loading coming out. Every row loads at the version
// just below its bound, so the later steps of the same record run on it as well.
#include <gtest/gtest.h>

#include <functional>

#include "EventTestSupport.h"
#include "data/event/CmdData.h"
#include "data/event/CondData.h"
#include "data/event/EdMove.h"
#include "data/event/EdShot.h"
#include "data/event/FlowData.h"

using namespace event_test;

namespace {

using Params = std::vector<int32_t>;

class EventMigrationTest : public EventTest {};

// A command body as a file of the given version holds it: no text, no flows, an optional movement
// or shot written by that version.
Bytes CmdBody(uint32_t version, int item, int kind, const Params& params, cEdMove* move = nullptr,
              cEdShot* shot = nullptr) {
    RecordBytes b;
    b.I32(8).U8(item).U8(kind).I16(0).I16(0).U8(0).I16(0).U8(1).I16(0).I32(1).Str("");
    // The base class pointers let one loop write both sub-records, movement first and shot second,
    // as the body stores them. Each is a presence flag, followed by the record's own body when
    // there is one. The sub-record has to be written at the same version as the command, since the
    // load reads both with one version number.
    for (cDataRecord* sub : {static_cast<cDataRecord*>(move), static_cast<cDataRecord*>(shot)}) {
        b.I32(sub ? 1 : 0);
        if (sub) {
            Bytes body = BodyAt(version, *sub);
            b.Raw(body.data(), body.size());
        }
    }
    // The presence flag of the condition list exists from 764 on. Writing it for an older version
    // would shift all that follows by four bytes.
    if (version >= 764) b.I32(0);
    b.I32(0).I32(static_cast<int32_t>(params.size()));
    for (int32_t p : params) b.I32(p);
    return b.bytes;
}

// Parameters of the given count, p[i] = first + i.
Params Counting(int count, int first) {
    Params p(count);
    for (int i = 0; i < count; ++i) p[i] = first + i;
    return p;
}

// Parameters of the given count, all 0 but those listed.
Params With(int count, std::initializer_list<std::pair<int, int32_t>> set) {
    Params p(count, 0);
    // The index isn't checked, so it must be below the count.
    for (auto [i, v] : set) p[i] = v;
    return p;
}

// The parameters go in as the old version stored them, and may be fewer than the kind has today.
// The expected list has the full length for the kind that comes out.
struct CmdRow {
    uint32_t version;
    int item, kind;
    Params in;
    int kindOut;
    Params out;
};

// Rows up to 733 with a kind of 25 or more come out one kind higher, 25 as 26 and 37 as 38, as
// does item kind 9; later rows keep their kind. Steps also insert parameters: kind 21 at 766 goes
// in as 1 to 16 and comes out as 0 to 15, with a new 0 in front and the 16 pushed off the end.
// Numbers inside parameters move as well, but just from the insertion point on: for kind 38 at
// 898, 14 becomes 15 while 13 stays, and -1 is left alone.
const CmdRow kCmdRows[] = {
    {144, 0, 17, {3}, 17, With(11, {{0, 4}, {10, 1}})},
    {144, 1, 2, {}, 2, With(11, {{10, 1}})},
    {165, 0, 35, {7}, 36, {7, 1}},
    {167, 0, 22, With(14, {{4, 10}, {6, 2}, {13, 12}}), 22, With(22, {{4, 14}, {6, 2}, {13, 16}, {20, 2}})},
    {167, 0, 22, With(14, {{3, 2}, {4, 10}}), 22, With(22, {{3, 5}, {4, 10}, {20, 2}})},
    {188, 0, 21, {1, 2, 3}, 21, {0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
    {193, 0, 31, Counting(7, 1), 32, {1, 2, 3, 4, 5, 6, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
    {194, 0, 29, {5, 6}, 30, {5, 0, 6}},
    {194, 0, 30, {5, 6}, 31, {5, 0, 6}},
    {202, 0, 14, {1, 2, 3}, 14, {}},
    {202, 0, 15, {1, 2, 3}, 15, {}},
    {202, 0, 16, Counting(6, 1), 16, {1, 2, 3, 0}},
    {202, 0, 22, With(14, {{4, 10}, {6, 2}, {13, 12}}), 22, With(22, {{4, 13}, {6, 2}, {13, 15}, {20, 2}})},
    {209, 0, 23, {0, 6, 9}, 23, {0, 7, 9, 0, 0}},
    {209, 0, 23, {2, 6}, 23, {5, 6, 0, 0, 0}},
    {218, 0, 25, {3, 5, 0}, 26, {3, 6, 0}},
    {218, 0, 25, {3, 119, 0}, 26, {3, 119, 0}},
    {544, 0, 19, Counting(12, 8), 19, {9, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 0, 1, 0, 1, 0, 0}},
    {544, 0, 31, Counting(16, 1), 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 16}},
    {545, 0, 19, {0}, 19, With(19, {{10, 1}, {14, 1}, {16, 1}})},
    {546, 0, 19, Params(19, 5), 19, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 1, 0, 1, 0, 5}},
    {546, 0, 31, Params(16, 5), 32, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 5}},
    {555, 0, 19, {1}, 19, With(19, {{0, 1}, {16, 1}})},
    {721, 0, 17, {2}, 17, With(11, {{0, 3}, {10, 1}})},
    {722, 0, 19, Params(19, 5), 19, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5}},
    {722, 0, 31, Params(16, 5), 32, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5}},
    {725, 0, 37, {0, 12}, 38, {11, 20, 0, 0, 0}},
    {726, 0, 37, {11, 3}, 38, {11, 6, 0, 0, 0}},
    {726, 0, 37, {13, 3}, 38, {13, 4, 0, 0, 0}},
    {733, 0, 30, {1, 2, 3}, 31, {1, 2, 3}},
    {733, 0, 23, {1, 2, 3, 4, 5}, 23, {1, 2, 3, 4, 5}},
    {733, 1, 9, {0, 3}, 10, {0, 3}},
    {733, 0, 37, {24, 1, 0, 0, 0}, 38, {25, 1, 0, 0, 0}},
    {746, 0, 21, Params(16, 5), 21, {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 1, 5, 5, 0}},
    {759, 0, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 0}},
    {766, 0, 9, {4}, 9, {10}},
    {766, 0, 9, {3}, 9, {3}},
    {766, 0, 21, Counting(16, 1), 21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {766, 0, 22, With(22, {{1, 9}, {3, 2}, {6, 2}, {12, 3}}), 22, With(22, {{1, 9}, {3, 5}, {6, 2}, {12, 6}, {20, 2}})},
    {766, 0, 23, {2, 1}, 23, {5, 1, 0, 0, 0}},
    {819, 0, 23, Counting(7, 1), 23, {1, 2, 3, 4, 5}},
    {878, 0, 28, {4, 9, 9}, 28, {4, 0}},
    {881, 0, 22, With(14, {{3, 1}, {4, 6}, {6, 2}, {12, 3}, {13, 7}}), 22,
     With(22, {{3, 1}, {4, 8}, {6, 2}, {12, 3}, {13, 9}, {20, 2}})},
    {881, 0, 22, With(22, {{3, 5}, {4, 6}, {18, 1}, {19, 1}}), 22, With(22, {{3, 5}, {4, 6}, {20, 2}})},
    {890, 0, 19, {8}, 19, With(19, {{0, 9}})},
    {890, 0, 29, {0, 4}, 29, {0, 5, 0, 0, 0, 0, 1, 0, 0, 0}},
    {890, 0, 32, {0, 4}, 32, With(16, {{1, 5}})},
    {891, 0, 22, Params(22, 7), 22, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 2, 0}},
    {897, 0, 38, {32, 0}, 38, {32, 1, 0, 0, 0}},
    {897, 0, 38, {32, -1}, 38, {32, -1, 0, 0, 0}},
    {898, 0, 38, {11, 14}, 38, {11, 15, 0, 0, 0}},
    {898, 0, 38, {11, 13}, 38, {11, 13, 0, 0, 0}},
    {898, 0, 38, {29, 0}, 38, {29, 1, 0, 0, 0}},
    {898, 0, 38, {14, -1}, 38, {14, -1, 0, 0, 0}},
    {898, 0, 38, {22, 0}, 38, {22, 2, 0, 0, 0}},
    {898, 1, 23, {22, -1}, 23, {22, -1, 0, 0, 0}},
    {914, 0, 17, Counting(12, 1), 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1}},
    {943, 0, 17, {1}, 17, With(11, {{0, 1}, {10, 1}})},
    {964, 0, 29, Counting(10, 1), 29, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9}},
    {966, 0, 29, Counting(10, 1), 29, Counting(10, 1)},
};

TEST_F(EventMigrationTest, Commands) {
    for (const CmdRow& row : kCmdRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << " item " << row.item << " kind " << row.kind);
        cCmdData cmd;
        // The same version number writes and reads the body, so all steps from that version up to
        // the current one run here.
        ASSERT_EQ(LoadBody(row.version, CmdBody(row.version, row.item, row.kind, row.in), cmd), 1);
        EXPECT_EQ(cmd.m_nKind, row.kindOut);
        EXPECT_EQ(Params(cmd.m_vParam.begin(), cmd.m_vParam.end()), row.out);
        // Short lists are read as zeros, never through a bad index.
        EXPECT_EQ(bForceQuit.load(), 0);
    }
}

// The rows whose steps change a command's sub-records.
struct CmdSubRow {
    // The first function fills the sub-records, the flags say which of them go into the body, and
    // the last function checks the loaded command. With both flags false the filled records are
    // left out.
    uint32_t version;
    int kind;
    std::function<void(cEdMove&, cEdShot&)> written;
    bool withMove, withShot;
    std::function<void(const cCmdData&)> check;
};

// Pairs of rows mark where a step stops. Graphic 118 moves to 119 at 219, but 119 stays, which
// agrees with the parameter rows of version 218.
const CmdSubRow kCmdSubRows[] = {
    {219, 11, [](cEdMove&, cEdShot& s) { s.m_nGraphic = 118; }, false, true,
     [](const cCmdData& c) { EXPECT_EQ(c.m_spShot->m_nGraphic, 119); }},
    {219, 11, [](cEdMove&, cEdShot& s) { s.m_nGraphic = 119; }, false, true,
     [](const cCmdData& c) { EXPECT_EQ(c.m_spShot->m_nGraphic, 119); }},
    {513, 5,
     [](cEdMove& m, cEdShot&) {
         m.m_nAngle = 30;
         m.m_nAngleAdd = 5;
     },
     true, false,
     [](const cCmdData& c) {
         // The angle 30 and its increment 5 are dropped for this kind, and the mirror flag ends as
         // 1.
         EXPECT_EQ(c.m_spMove->m_nAngle, 0);
         EXPECT_EQ(c.m_spMove->m_nAngleAdd, 0);
         EXPECT_EQ(c.m_spMove->m_bMirrorAngle, 1);
     }},
    {763, 16, [](cEdMove&, cEdShot&) {}, false, false,
     [](const cCmdData& c) {
         // An ASSERT leaves just this lambda, which is enough to keep the lines below from using
         // an empty pointer. A body from before 764 has no flag for the list, yet the loaded
         // command has an unused, empty one.
         ASSERT_TRUE(c.m_spCondList);
         EXPECT_EQ(c.m_spCondList->m_bUse, 0);
         EXPECT_TRUE(c.m_spCondList->m_vCond.empty());
     }},
    {766, 20,
     [](cEdMove& m, cEdShot&) {
         m.m_nSpec = 2;
         m.m_bUseX = m.m_bUseY = 0;
     },
     true, false,
     [](const cCmdData& c) {
         // At 766 the number 2 becomes 5, as it does for condition subjects, while 1 stays 1 in
         // the next row. Both axis flags were written as 0 and the load turns them on.
         EXPECT_EQ(c.m_spMove->m_nSpec, 5);
         EXPECT_EQ(c.m_spMove->m_bUseX, 1);
         EXPECT_EQ(c.m_spMove->m_nAnchor, 2);
     }},
    {766, 20, [](cEdMove& m, cEdShot&) { m.m_nSpec = 1; }, true, false,
     [](const cCmdData& c) { EXPECT_EQ(c.m_spMove->m_nSpec, 1); }},
    {881, 20,
     [](cEdMove& m, cEdShot&) {
         m.m_nSpec = 2;
         m.m_bUseX = m.m_bUseY = 0;
     },
     true, false,
     [](const cCmdData& c) {
         // At 881 the renumbering no longer applies, so the 2 stays, but the axis flags are still
         // switched on. At 891 that has ended too, and a stored 0 is kept.
         EXPECT_EQ(c.m_spMove->m_nSpec, 2);
         EXPECT_EQ(c.m_spMove->m_bUseX, 1);
         EXPECT_EQ(c.m_spMove->m_bUseY, 1);
     }},
    {891, 20, [](cEdMove& m, cEdShot&) { m.m_bUseX = 0; }, true, false,
     [](const cCmdData& c) {
         EXPECT_EQ(c.m_spMove->m_bUseX, 0);
         EXPECT_EQ(c.m_spMove->m_nAnchor, 2);
     }},
    // Without the sub-record a step on it has nothing to change.
    {219, 11, [](cEdMove&, cEdShot&) {}, false, false, [](const cCmdData& c) { EXPECT_FALSE(c.m_spShot); }},
    {513, 5, [](cEdMove&, cEdShot&) {}, false, false, [](const cCmdData& c) { EXPECT_FALSE(c.m_spMove); }},
    {766, 20, [](cEdMove&, cEdShot&) {}, false, false, [](const cCmdData& c) { EXPECT_FALSE(c.m_spMove); }},
    {881, 20, [](cEdMove&, cEdShot&) {}, false, false, [](const cCmdData& c) { EXPECT_FALSE(c.m_spMove); }},
    {891, 20, [](cEdMove&, cEdShot&) {}, false, false, [](const cCmdData& c) { EXPECT_FALSE(c.m_spMove); }},
};

TEST_F(EventMigrationTest, CommandSubRecords) {
    for (const CmdSubRow& row : kCmdSubRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << " kind " << row.kind);
        cEdMove move;
        cEdShot shot;
        row.written(move, shot);
        cCmdData cmd;
        const Bytes body =
            CmdBody(row.version, 0, row.kind, {}, row.withMove ? &move : nullptr, row.withShot ? &shot : nullptr);
        ASSERT_EQ(LoadBody(row.version, body, cmd), 1);
        row.check(cmd);
    }
}

struct CondRow {
    uint32_t version;
    std::function<void(cCondData&)> written;
    std::function<void(const cCondData&)> check;
};

// Each row sets just the fields its step looks at. A change often depends on another field, so
// rows come in pairs that differ in one value. The first two show it: kind 5 becomes 7 at 159,
// while kind 4 stays.
const CondRow kCondRows[] = {
    {159, [](cCondData& c) { c.m_nKind = 5; }, [](const cCondData& c) { EXPECT_EQ(c.m_nKind, 7); }},
    {159, [](cCondData& c) { c.m_nKind = 4; }, [](const cCondData& c) { EXPECT_EQ(c.m_nKind, 4); }},
    {160,
     [](cCondData& c) {
         c.m_nKind = 6;
         c.m_nStatus = 2;
     },
     [](const cCondData& c) { EXPECT_EQ(c.m_nOperator, 1); }},
    {167,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nStatus = 10;
         c.m_nValueKind = 2;
         c.m_nValueSubject = 1;
         c.m_nValueStatus = 10;
     },
     [](const cCondData& c) {
         // Status 10 ends four higher because the later steps add to it. The kind 22 command rows
         // show the same: 10 ends as 14 from version 167 and as 13 from 202.
         EXPECT_EQ(c.m_nStatus, 14);
         EXPECT_EQ(c.m_nValueStatus, 14);
         EXPECT_EQ(c.m_nValueSubject, 1);
     }},
    {167,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nSubject = 2;
         c.m_nStatus = 10;
     },
     [](const cCondData& c) {
         // With subject 2 the status isn't renumbered; the subject itself becomes 5 in a later
         // step.
         EXPECT_EQ(c.m_nSubject, 5);
         EXPECT_EQ(c.m_nStatus, 10);
     }},
    {202,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nStatus = 5;
     },
     [](const cCondData& c) { EXPECT_EQ(c.m_nStatus, 8); }},
    {209,
     [](cCondData& c) {
         c.m_nKind = 5;
         c.m_nStatus = 6;
     },
     [](const cCondData& c) { EXPECT_EQ(c.m_nStatus, 7); }},
    {209,
     [](cCondData& c) {
         c.m_nKind = 5;
         c.m_nSubject = 2;
         c.m_nStatus = 6;
     },
     [](const cCondData& c) {
         EXPECT_EQ(c.m_nStatus, 6);
         EXPECT_EQ(c.m_nSubject, 5);
     }},
    {656,
     [](cCondData& c) {
         c.m_nKind = 7;
         c.m_nSubject = 3;
         c.m_nLeftKind = 2;
     },
     [](const cCondData& c) {
         // Three rows with kind 7 narrow down two steps. At 656 subject and left kind are both
         // cleared, at 744 the subject 3 survives and the left kind is still cleared, and at 745
         // the left kind 2 survives too. The value side ends as kind 1, subject 1 in the first and
         // last of them.
         EXPECT_EQ(c.m_nSubject, 0);
         EXPECT_EQ(c.m_nLeftKind, 0);
         EXPECT_EQ(c.m_nValueKind, 1);
         EXPECT_EQ(c.m_nValueSubject, 1);
     }},
    {744,
     [](cCondData& c) {
         c.m_nKind = 7;
         c.m_nSubject = 3;
         c.m_nLeftKind = 2;
     },
     [](const cCondData& c) {
         EXPECT_EQ(c.m_nSubject, 3);
         EXPECT_EQ(c.m_nLeftKind, 0);
     }},
    {745,
     [](cCondData& c) {
         c.m_nKind = 7;
         c.m_nLeftKind = 2;
     },
     [](const cCondData& c) {
         EXPECT_EQ(c.m_nLeftKind, 2);
         EXPECT_EQ(c.m_nValueKind, 1);
         EXPECT_EQ(c.m_nValueSubject, 1);
     }},
    {766,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nSubject = 2;
         c.m_nValueSubject = 3;
     },
     [](const cCondData& c) {
         EXPECT_EQ(c.m_nSubject, 5);
         EXPECT_EQ(c.m_nValueSubject, 6);
     }},
    {882,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nStatus = 6;
         c.m_nValueKind = 2;
         c.m_nValueSubject = 5;
         c.m_nValueStatus = 6;
     },
     [](const cCondData& c) {
         // The left side, with subject 0, moves from 6 to 8. The value side has subject 5 and
         // keeps its 6, so each side is judged by its own subject.
         EXPECT_EQ(c.m_nStatus, 8);
         EXPECT_EQ(c.m_nValueStatus, 6);
     }},
    {891,
     [](cCondData& c) {
         c.m_nKind = 4;
         c.m_nLeftCoord = 2;
     },
     [](const cCondData& c) {
         // The coordinate frame is stored at 891 and kept. The anchor isn't, and the load sets it
         // to 0 although the record held 1 before.
         EXPECT_EQ(c.m_nLeftCoord, 2);
         EXPECT_EQ(c.m_nLeftAnchor, 0);
     }},
};

TEST_F(EventMigrationTest, Conditions) {
    for (const CondRow& row : kCondRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version);
        cCondData written;
        row.written(written);
        // What the file lacks keeps the values of the record loaded over; make them visible.
        cCondData cond;
        cond.m_nLeftAnchor = cond.m_nValueAnchor = 1;
        ASSERT_EQ(LoadBody(row.version, BodyAt(row.version, written), cond), 1);
        row.check(cond);
    }
}

struct FlowRow {
    uint32_t version;
    int8_t trigger, group;
    int8_t triggerOut, groupOut;
};

// Trigger 11 ends as 16 from version 131 and as 15 from 132, so one step adds 1 up to 131. At 899
// the shift grows with the number: 1 stays, 2 becomes 3, 3 becomes 5 and 20 becomes 24; from 900
// on 20 stays 20. At 162 group 3 is cleared for trigger 1 but kept for trigger 0.
const FlowRow kFlowRows[] = {
    {131, 11, 0, 16, 0}, {132, 11, 0, 15, 0}, {162, 1, 3, 1, 0}, {162, 0, 3, 0, 3}, {163, 5, 0, 9, 0},
    {761, 18, 0, 25, 0}, {899, 1, 0, 1, 0},  {899, 2, 0, 3, 0},  {899, 3, 0, 5, 0}, {899, 20, 0, 24, 0},
    {900, 20, 0, 20, 0},
};

TEST_F(EventMigrationTest, FlowTriggers) {
    for (const FlowRow& row : kFlowRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << " trigger " << int(row.trigger));
        cFlowData written;
        written.m_nTrigger = row.trigger;
        written.m_nGroup = row.group;
        cFlowData flow;
        ASSERT_EQ(LoadBody(row.version, BodyAt(row.version, written), flow), 1);
        EXPECT_EQ(flow.m_nTrigger, row.triggerOut);
        EXPECT_EQ(flow.m_nGroup, row.groupOut);
    }
}

struct MoveRow {
    uint32_t version;
    std::function<void(cEdMove&)> written;
    std::function<void(const cEdMove&)> check;
};

// The rows follow the fields one by one. The distance unit is 0 at 158 and keeps its 1 at 161,
// where facing and animation mode are still reset. At 829 facing is kept, and animation mode 1 is
// renumbered to 2.
const MoveRow kMoveRows[] = {
    {157, [](cEdMove&) {}, [](const cEdMove& m) { EXPECT_EQ(m.m_bMirrorAngle, 0); }},
    {158, [](cEdMove&) {}, [](const cEdMove& m) {
         EXPECT_EQ(m.m_bMirrorAngle, 1);
         EXPECT_EQ(m.m_nDistUnit, 0);
     }},
    {161, [](cEdMove&) {}, [](const cEdMove& m) {
         EXPECT_EQ(m.m_nDistUnit, 1);
         EXPECT_EQ(m.m_bKeepFacing, 0);
         EXPECT_EQ(m.m_nAnimeMode, 0);
     }},
    {829, [](cEdMove& m) { m.m_nAnimeMode = 1; }, [](const cEdMove& m) {
         EXPECT_EQ(m.m_nAnimeMode, 2);
         EXPECT_EQ(m.m_bKeepFacing, 1);
     }},
};

TEST_F(EventMigrationTest, Movements) {
    for (const MoveRow& row : kMoveRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version);
        cEdMove written;
        // Writing 1 here tells a stored value from a reset one: a 1 after the load was kept, a 0
        // was set by the load.
        written.m_nDistUnit = 1;
        written.m_bKeepFacing = 1;
        row.written(written);
        // Fields the file lacks would otherwise keep these values.
        cEdMove move;
        move.m_nDistUnit = 1;
        move.m_bKeepFacing = 1;
        move.m_nAnimeMode = 1;
        ASSERT_EQ(LoadBody(row.version, BodyAt(row.version, written), move), 1);
        row.check(move);
    }
}

struct ShotRow {
    uint32_t version;
    std::function<void(cEdShot&)> written;
    std::function<void(const cEdShot&)> check;
};

// At 196 the value 3 written to one summon option arrives in another, replacing the 9 set
// beforehand. Move type 5 ends with homing on at 211 and off at 212, so 211 is the last version
// where that type implies it. In the same way a pierce value of 1 reaches the second pierce field
// at 635, while at 670 that field is 0.
const ShotRow kShotRows[] = {
    {157, [](cEdShot&) {}, [](const cEdShot& s) { EXPECT_EQ(s.m_bMirrorAngle, 0); }},
    {196, [](cEdShot& s) { s.m_nSummonOptC = 3; }, [](const cEdShot& s) { EXPECT_EQ(s.m_nSummonOptD, 3); }},
    {211, [](cEdShot& s) { s.m_nMoveType = 5; }, [](const cEdShot& s) { EXPECT_EQ(s.m_bHoming, 1); }},
    {212, [](cEdShot& s) { s.m_nMoveType = 5; }, [](const cEdShot& s) {
         EXPECT_EQ(s.m_bHoming, 0);
         EXPECT_EQ(s.m_bAccel, 0);
         EXPECT_EQ(s.m_nAccel, 0);
         EXPECT_EQ(s.m_nAccelAdd, 0);
     }},
    {635, [](cEdShot& s) { s.m_nPierce = 1; }, [](const cEdShot& s) { EXPECT_EQ(s.m_nPierceB, 1); }},
    {670, [](cEdShot&) {}, [](const cEdShot& s) {
         EXPECT_EQ(s.m_nAimAt, 0);
         EXPECT_EQ(s.m_nPierceB, 0);
     }},
};

TEST_F(EventMigrationTest, Shots) {
    for (const ShotRow& row : kShotRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version);
        cEdShot written;
        row.written(written);
        cEdShot shot;
        // These values differ from the ones most rows expect, so a field that the load merely left
        // alone would fail the check.
        shot.m_nSummonOptD = 9;
        shot.m_bHoming = shot.m_bAccel = 1;
        shot.m_nAccel = shot.m_nAccelAdd = 4;
        shot.m_nAimAt = 2;
        ASSERT_EQ(LoadBody(row.version, BodyAt(row.version, written), shot), 1);
        row.check(shot);
    }
}

}  // namespace
