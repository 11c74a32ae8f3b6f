#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/sdl/Headless.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowMessages.h"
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
    // A line break inside a text is written as the text mode writes it, like the line's end.
    EXPECT_EQ(WriteReport("first\nsecond\n"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"),
              "App : ver 967\r\n100%s\r\n\x95\x5C\x8E\xA6\r\nfirst\r\nsecond\r\n\r\n");
}

// A text that already ends its lines with CR LF (the options help text, a message's text) keeps them:
// only a LF without a CR before it gains one.
TEST_F(LogTest, ALineBreakAlreadyCrLfIsWrittenAsItIs) {
    const struct {
        const char* text;
        const char* report;  // the text, then the line's own end
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\r\n", "a\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n\r\n"},
        {"a\nb\r\nc", "a\r\nb\r\nc\r\n"},
        {"a\rb", "a\rb\r\n"},             // a CR alone stays alone
        {"a\r\r\nb", "a\r\r\nb\r\n"},  // the LF already follows a CR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        EXPECT_EQ(WriteReport(c.text), 1);
        EXPECT_EQ(ReadText("Report_Game.txt"), c.report);
    }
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

// The report is never written through a link (its target would get the report) nor waited on as a
// FIFO: such a name is no report, before the run and when it appears during it.
TEST_F(LogTest, TheReportIsOnlyEverARegularFileOfItsOwn) {
    struct NameCase {
        const char* what;
        std::function<void()> make;
        platform::FileOpen check;
    };
    const NameCase cases[] = {
        {"a link to a file", [] { fs::create_symlink("victim.txt", "report.txt"); }, platform::FileOpen::NotRegular},
        {"a dangling link", [] { fs::create_symlink("nowhere.txt", "report.txt"); }, platform::FileOpen::NotRegular},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("report.txt", 0644), 0); }, platform::FileOpen::NotRegular},
        {"a folder", [] { fs::create_directory("report.txt"); }, platform::FileOpen::NotRegular},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("victim.txt", "kept\r\n");
        c.make();
        EXPECT_EQ(CheckReport("report.txt"), c.check);
        EXPECT_EQ(CreateReport("report.txt"), 0);
        EXPECT_TRUE(szReportPath.empty());
        EXPECT_EQ(ReadText("victim.txt"), "kept\r\n");
        EXPECT_FALSE(fs::exists("nowhere.txt"));

        // Put in place of the report during the run.
        fs::remove_all("report.txt");
        ASSERT_EQ(CreateReport("report.txt"), 1);
        fs::remove("report.txt");
        c.make();
        EXPECT_EQ(WriteReport("line"), 0);
        EXPECT_EQ(ReadText("victim.txt"), "kept\r\n");
        EXPECT_FALSE(fs::exists("nowhere.txt"));
        fs::remove_all("report.txt");
        szReportPath.clear();
    }
}

// Checking leaves a report that is there as it was (a running copy's) and makes a missing one.
TEST_F(LogTest, CheckingTheReportNeverEmptiesIt) {
    WriteText("Report_Game.txt", "running copy\r\n");
    EXPECT_EQ(CheckReport("Report_Game.txt"), platform::FileOpen::Opened);
    EXPECT_EQ(ReadText("Report_Game.txt"), "running copy\r\n");
    EXPECT_EQ(CheckReport("new.txt"), platform::FileOpen::Opened);
    EXPECT_EQ(ReadText("new.txt"), "");
    EXPECT_TRUE(szReportPath.empty());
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
