#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/Headless.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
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

TEST_F(LogTest, MessageBoxesInHeadlessModeTakeScriptedAnswers) {
    platform::QueueMessageBoxAnswer(IDNO);
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MesBox("データ", "確認", MB_YESNO), IDNO);
    EXPECT_EQ(MesBox("again", "確認", MB_YESNO), IDYES);
    EXPECT_EQ(DebugBoxF("debug %d", 1), 0);
    EXPECT_EQ(ErrorBoxF("e %d", 5), IDOK);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "データ");
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[1].answer, IDYES);
    EXPECT_EQ(boxes[2].text, "e 5");
    EXPECT_EQ(boxes[2].caption, "エラー");
}

// Nobody sees a headless box: without a scripted answer it gets the one that changes nothing (the
// Escape key's: Cancel where the box has it, else No or OK), whichever button has the focus. A second
// copy's unseen question must not end the running copy, nor a data-copy question copy the project.
TEST_F(LogTest, AnUnscriptedHeadlessBoxChangesNothing) {
    struct BoxCase {
        UINT type;
        int answer;
    };
    const BoxCase cases[] = {{MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNO, IDNO},
                             {MB_YESNOCANCEL, IDCANCEL},         {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                             {MB_OKCANCEL, IDCANCEL},            {MB_OK, IDOK}};
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MesBox("既に起動しています。", "二重起動", c.type), c.answer);
        ASSERT_FALSE(platform::ShownMessageBoxes().empty());
        EXPECT_EQ(platform::ShownMessageBoxes().back().answer, c.answer);
    }
}

// In a windowed run a box that SDL cannot show (no display at all here) is answered as its Escape key
// answers it, so that no question is taken as Yes without the player: the quit, overwrite and copy
// questions change and lose nothing. The box is told on standard error and in the report.
TEST_F(LogTest, ABoxThatCannotBeShownChangesNothingAndIsTold) {
    const char* const display = std::getenv("DISPLAY");
    const char* const wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    platform::SetHeadless(false);
    ASSERT_EQ(CreateReport("report.txt"), 1);
    struct BoxCase {
        UINT type;
        int answer;
    };
    const BoxCase cases[] = {{MB_YESNO | MB_ICONQUESTION, IDNO},
                             {MB_YESNO, IDNO},
                             {MB_YESNOCANCEL, IDCANCEL},
                             {MB_OKCANCEL, IDCANCEL},
                             {MB_OK, IDOK}};
    std::string expectedReport;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        testing::internal::CaptureStderr();
        EXPECT_EQ(MesBox("終了しますか？\n", "終了確認", c.type), c.answer);
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string line = "メッセージボックスを表示できませんでした！（終了確認）\n終了しますか？\n";
        EXPECT_EQ(told, platform::SjisToUtf8(line) + "\n");
        expectedReport += "メッセージボックスを表示できませんでした！（終了確認）\r\n終了しますか？\r\n\r\n";
    }
    EXPECT_EQ(ReadText("report.txt"), expectedReport);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << "no headless answer stood in";
    platform::SetHeadless(true);
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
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
