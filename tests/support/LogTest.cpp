#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Random.h"

using namespace testing_support;
namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    TempFolder folder;
};

TEST_F(LogTest, ReportLinesAreExactBytesWithCrLf) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
    EXPECT_EQ(WriteReportF("App : ver %s", "967"), 1);
    EXPECT_EQ(WriteReport("100%s"), 1);
    EXPECT_EQ(WriteReportF("%s", "表示"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "App : ver 967\r\n100%s\r\n\x95\x5C\x8E\xA6\r\n");
}

TEST_F(LogTest, CreateReportTruncatesAndDeletedReportStaysGone) {
    WriteText("Report_Game.txt", "old run\r\n");
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
    fs::remove("Report_Game.txt");
    EXPECT_EQ(WriteReport("lost"), 0);
    EXPECT_EQ(WriteReportErrorF("lost %d", 1), 0);
    EXPECT_FALSE(fs::exists("Report_Game.txt"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << "a lost report line shows no box either";
}

TEST_F(LogTest, CreateReportFailureKeepsThePreviousPath) {
    ASSERT_EQ(CreateReport("a.txt"), 1);
    EXPECT_EQ(CreateReport("no_such_folder\\b.txt"), 0);
    EXPECT_EQ(szReportPath, "a.txt");
}

TEST_F(LogTest, DebugLogIsSilentWhenOffAndTruncatesOnFirstWrite) {
    WriteText("RU_Didu.txt", "previous run\r\n");
    SetDebugLog(0, "RU_Didu.txt");
    WriteDebugLog("hidden");
    WriteDebugLogF("hidden %d", 2);
    EXPECT_EQ(ReadText("RU_Didu.txt"), "previous run\r\n");

    SetDebugLog(1, "RU_Didu.txt");
    WriteDebugLog("first");
    WriteErrorLog("second");
    WriteDebugLogF("third %d", 3);
    EXPECT_EQ(ReadText("RU_Didu.txt"), "first\r\nsecond\r\nthird 3\r\n");
}

TEST_F(LogTest, ReportLogAndErrorVariantsCopyToLogAndBox) {
    SetDebugLog(1, "log.txt");
    ASSERT_EQ(CreateReport("report.txt"), 1);
    EXPECT_EQ(WriteReportLogF("a %d", 1), 1);
    EXPECT_EQ(WriteReportErrorF("b %s", "x%d"), 1);
    EXPECT_EQ(ReadText("report.txt"), "a 1\r\nb x%d\r\n");
    EXPECT_EQ(ReadText("log.txt"), "a 1\r\nb x%d\r\n");
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "b x%d");
    EXPECT_EQ(boxes[0].caption, "エラー");
}

TEST_F(LogTest, FatalErrorLeavesATraceInTheReportAndStops) {
    ASSERT_EQ(CreateReport("report.txt"), 1);
    HWND wnd = reinterpret_cast<HWND>(0x1234);
    FatalErrorF(wnd, "scene %d failed", 3);
    EXPECT_EQ(ReadText("report.txt"), "scene 3 failed\r\n");
    EXPECT_EQ(bForceQuit.load(), 1);
    platform::WindowMessage m;
    ASSERT_TRUE(platform::TakeWindowMessage(m));
    EXPECT_EQ(m.hwnd, wnd);
    EXPECT_EQ(m.msg, WM_CLOSE);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
}

TEST_F(LogTest, MessageBoxesInHeadlessModeTakeScriptedAnswers) {
    platform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MesBox("データ", "確認", MB_YESNO), IDNO);
    EXPECT_EQ(MesBox("again", "確認", MB_YESNO), IDYES) << "no answer queued: the first button";
    EXPECT_EQ(DebugBoxF("debug %d", 1), 0);
    EXPECT_EQ(ErrorBoxF("e %d", 5), IDOK);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "データ");
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[2].text, "e 5");
    EXPECT_EQ(boxes[2].caption, "エラー");
}

TEST_F(LogTest, OutOfMemoryExitShowsItsBoxAndStops) {
    OutOfMemoryExit();
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);
}

TEST_F(LogTest, StrFormatDoesNotCutLongTexts) {
    std::string longText(7000, 'a');
    EXPECT_EQ(StrFormat("%s!", longText.c_str()), longText + "!");
}

TEST(RandomTest, GeneratorMatchesTheOriginalRuntime) {
    CrtSrand(1);
    EXPECT_EQ(CrtRand(), 41);
    EXPECT_EQ(CrtRand(), 18467);
    EXPECT_EQ(CrtRand(), 6334);
    EXPECT_EQ(CrtRand(), 26500);
}

TEST(RandomTest, RandRangeBounds) {
    CrtSrand(7);
    for (int i = 0; i < 200; ++i) {
        int v = RandRange(5, 2);
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
    }
    EXPECT_EQ(RandRange(3, 3), 3);
    // The full range spans 2^32 values: no division by zero, and the result stays in range.
    CrtSrand(1);
    EXPECT_EQ(RandRange(INT32_MIN, INT32_MAX), INT32_MIN + 41);
    // lo + r mod span, with the same draw as the original.
    CrtSrand(1);
    EXPECT_EQ(RandRange(10, 19), 10 + 41 % 10);
}
