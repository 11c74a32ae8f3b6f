/*
 * Tests how flows and the commands inside them are saved and loaded, mostly by comparing whole
 * record bodies byte for byte. A flow holds commands and a command can hold flows again, so the
 * tests also cover the limits on nesting and on the number of records in one tree. Others check
 * what loading drops, namely names and test-play flows. The fixture resets the program state
 * around each test, and a FakeProject counts only while it is alive.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "data/event/CmdData.h"
#include "data/event/EventLoadGuard.h"
#include "data/event/FlowData.h"

using namespace event_test;

namespace {

class FlowDataTest : public EventTest {};

// The body of a flow left at its defaults, which other tests patch: byte 5 holds m_nGroup, and the
// last four bytes are the number of commands, whose bodies would follow.
const Bytes kEmptyFlow = {0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
                          0,    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(FlowDataTest, EmptyFlowBody) {
    cFlowData flow;
    EXPECT_EQ(Body(flow), kEmptyFlow);
}

TEST_F(FlowDataTest, BodyWithListsRoundTrips) {
    cFlowData flow;
    flow.m_nId = 3;
    flow.m_nTrigger = 26;
    flow.m_nTriggerTarget = 2;
    flow.m_vCond.resize(1);
    flow.m_vCond[0].m_nKind = 1;
    flow.m_vKeyCond.resize(1);
    flow.m_vKeyCond[0].SetDefaults();
    flow.m_vCmd.resize(2);
    flow.m_vCmd[1].m_nKind = 19;
    // Saving changes the record: it sizes each command's parameter list to the count for its kind,
    // so this must run before the size check.
    const Bytes body = Body(flow);
    // The second command was sized to its kind by the save.
    EXPECT_EQ(flow.m_vCmd[1].m_vParam.size(), 19u);

    cFlowData back;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, back), 1);
    EXPECT_EQ(back.m_nId, 3);
    EXPECT_EQ(back.m_nTrigger, 26);
    EXPECT_EQ(back.m_nTriggerTarget, 2);
    ASSERT_EQ(back.m_vCond.size(), 1u);
    ASSERT_EQ(back.m_vKeyCond.size(), 1u);
    EXPECT_EQ(back.m_vKeyCond[0].m_vKey.size(), 19u);
    ASSERT_EQ(back.m_vCmd.size(), 2u);
    // Saving the loaded flow again compares the fields that have no check of their own above.
    EXPECT_EQ(Body(back), body);
}

TEST_F(FlowDataTest, NamesAreNotKept) {
    // A name as the authoring tool writes it, in the string section from 676.
    Bytes body = RecordBytes().I32(10).Raw(Bytes(10, 0).data(), 10).I32(1).Str("jump").I32(0).I32(0).I32(0).bytes;
    cFlowData flow;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, flow), 1);
    EXPECT_EQ(flow.m_strName, "");
    EXPECT_EQ(Body(flow), kEmptyFlow);
}

// With no project installed, loading a command drops its flows marked m_bTestPlayOnly and keeps
// the rest, so three flows become one. Saving drops nothing, since the same body later loads with
// all three.
TEST_F(FlowDataTest, TestPlayFlowsOfACommandAreRemovedOutsideATestPlay) {
    cCmdData cmd;
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = 1;
    cmd.m_vFlow.resize(3);
    cmd.m_vFlow[0].m_bTestPlayOnly = 1;
    cmd.m_vFlow[1].m_bTestPlayOnly = 1;
    cmd.m_vFlow[2].m_nId = 7;
    const Bytes body = Body(cmd);

    cCmdData loaded;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, loaded), 1);
    ASSERT_EQ(loaded.m_vFlow.size(), 1u);
    EXPECT_EQ(loaded.m_vFlow[0].m_nId, 7);

    // From here to the end of the test this project answers KeepTestPlayFlows, so the load below
    // leaves the marked flows in.
    FakeProject project;
    project.keepTestPlayFlows = true;
    cCmdData kept;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, kept), 1);
    EXPECT_EQ(kept.m_vFlow.size(), 3u);

    // Called directly, the removal works even though the project says to keep such flows.
    RemoveTestPlayFlows(kept.m_vFlow);
    ASSERT_EQ(kept.m_vFlow.size(), 1u);
    EXPECT_EQ(kept.m_vFlow[0].m_nId, 7);
}

// A flow holding one command that carries the next flow, `levels` flows deep.
cFlowData NestedFlows(int levels) {
    // Each flow takes its level as its id, and the innermost, level 1, has no command. An item
    // command of kind 1 is used because it is the kind that carries flows.
    cFlowData flow;
    flow.m_nId = static_cast<int8_t>(levels);
    if (levels > 1) {
        flow.m_vCmd.resize(1);
        flow.m_vCmd[0].m_bItemCmd = 1;
        flow.m_vCmd[0].m_nKind = 1;
        flow.m_vCmd[0].m_vFlow.push_back(NestedFlows(levels - 1));
    }
    return flow;
}

TEST_F(FlowDataTest, NestingIsCapped) {
    // Each flow level is a flow and a command: the deepest tree that loads has MAX_DEPTH / 2 flows.
    const int deepest = cEventLoadGuard::MAX_DEPTH / 2;
    // The innermost flow has no command, so a tree of n flows is 2n - 1 records deep: 2 flows make
    // 3. The cases sit on both sides of the limit, and 500 goes far past it. The limit applies to
    // loading alone, as Body must still save the tree of 500.
    for (int levels : {2, deepest, deepest + 1, 500}) {
        SCOPED_TRACE(levels);
        cFlowData tree = NestedFlows(levels);
        const Bytes body = Body(tree);
        cFlowData loaded;
        const int ok = LoadBody(DATA_VERSION, body, loaded);
        EXPECT_EQ(ok, levels <= deepest ? 1 : 0);
        if (ok) {
            EXPECT_EQ(Body(loaded), body);
        }
    }
    // A failed tree does not count against the next one.
    cFlowData small = NestedFlows(3), again;
    EXPECT_EQ(LoadBody(DATA_VERSION, Body(small), again), 1);
}

TEST_F(FlowDataTest, RecordsOfOneTreeAreCapped) {
    // A default command body, repeated: one flow holding `count` commands.
    cCmdData wait;
    wait.m_nKind = 1;
    const Bytes cmd = Body(wait);
    // The flow counts as a record too. MAX_RECORDS - 1 commands plus the flow just reach the cap
    // and load, while one more command must make the load fail.
    for (size_t count : {cEventLoadGuard::MAX_RECORDS - 1, cEventLoadGuard::MAX_RECORDS}) {
        RecordBytes b;
        // The closing command count of the empty flow is cut off and replaced by the real one, so
        // the command bodies can follow directly.
        b.Raw(kEmptyFlow.data(), kEmptyFlow.size() - 4).I32(static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i) b.Raw(cmd.data(), cmd.size());
        cFlowData flow;
        EXPECT_EQ(LoadBody(DATA_VERSION, b.bytes, flow), count < cEventLoadGuard::MAX_RECORDS ? 1 : 0) << count;
    }
}

TEST_F(FlowDataTest, FlowListOnDisk) {
    cVector<cFlowData> flows(2);
    flows[1].m_nGroup = 4;
    testing_support::TempFolder folder;
    {
        std::unique_ptr<cSaveFile> out = OpenSaveFile("flows.dat");
        SaveFlowList(*out, flows);
        ASSERT_EQ(CloseDataFile(std::move(out)), 1);
    }
    // A flow list on disk is the data version, the number of flows, then the bodies with nothing
    // between them.
    Bytes expected = RecordBytes().U32(DATA_VERSION).I32(2).bytes;
    expected.insert(expected.end(), kEmptyFlow.begin(), kEmptyFlow.end());
    Bytes second = kEmptyFlow;
    second[5] = 4;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(testing_support::ReadBytes("flows.dat"), expected);

    std::unique_ptr<cLoadFile> in = OpenLoadFile("flows.dat");
    cVector<cFlowData> loaded;
    LoadFlowList(*in, loaded);
    EXPECT_EQ(CloseDataFile(std::move(in)), 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].m_nGroup, 4);
}

}  // namespace
