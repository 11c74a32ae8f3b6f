/*
 * Checks that a bad index into cVector or cList is reported and sets bForceQuit, yet still gives
 * the caller an element to use. A filled vector yields its first element, while an empty vector
 * and a list yield a spare one that keeps what is written to it. The fixture opens the debug log
 * and the report before each test, because the report's text is compared exactly.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/cList.h"
#include "support/cVector.h"

using namespace testing_support;

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        SetDebugLog(1, "log.txt");
        ASSERT_EQ(CreateReport("report.txt"), 1);
    }
    void TearDown() override { ResetProgramState(); }
    TempFolder folder;
};

TEST_F(ContainerTest, VectorBadIndexReportsStopsAndYieldsElementZero) {
    cVector<int32_t> v{7, 8, 9};
    EXPECT_EQ(v.At(2), 9);
    EXPECT_EQ(bForceQuit.load(), 0);
    EXPECT_EQ(ReadText("report.txt"), "");

    EXPECT_EQ(&v.At(-1), &v[0]);
    // The line gives the index, the element count and the element size, here 4 bytes for int32_t.
    EXPECT_EQ(ReadText("report.txt"), "err V[-1] ( 3 , 4 )\r\n");
    EXPECT_EQ(ReadText("log.txt"), "err V[-1] ( 3 , 4 )\r\n");
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);

    EXPECT_EQ(v.At(3), 7);
    EXPECT_EQ(ReadText("report.txt"), "err V[-1] ( 3 , 4 )\r\nerr V[3] ( 3 , 4 )\r\n");
}

TEST_F(ContainerTest, EmptyVectorYieldsASpareElementInsteadOfThrowing) {
    cVector<int32_t> v;
    int32_t* spare = nullptr;
    EXPECT_NO_THROW(spare = &v.At(0));
    EXPECT_EQ(ReadText("report.txt"), "err V[0] ( 0 , 4 )\r\n");
    EXPECT_EQ(bForceQuit.load(), 1);
    *spare = 5;
    EXPECT_EQ(v.At(3), 5) << "the spare element is the same one each time";
    EXPECT_TRUE(v.empty());
}

TEST_F(ContainerTest, ListBadIndexReportsAndYieldsTheStaticElement) {
    cList<int32_t> l{1, 2};
    EXPECT_EQ(l.At(1), 2);
    int32_t& spare = l.At(5);
    EXPECT_EQ(ReadText("report.txt"), "err L[5] ( 2 , 4 )\r\n");
    EXPECT_EQ(bForceQuit.load(), 1);
    spare = 42;
    cList<int32_t> empty;
    EXPECT_EQ(empty.At(0), 42) << "writes through the spare element are seen by later bad accesses";
}

TEST_F(ContainerTest, FillAndCount) {
    cVector<int16_t> v(4, 1);
    v.Fill(3);
    EXPECT_EQ(v.Count(3), 4);
    EXPECT_EQ(v.Count(1), 0);
    cVector<int16_t> empty;
    // Filling an empty vector touches no element, so it must not count as a bad access.
    empty.Fill(9);
    EXPECT_EQ(empty.Count(9), 0);
    EXPECT_EQ(bForceQuit.load(), 0);
}
