#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/sdl/Headless.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/MesBox.h"

using namespace testing_support;

class MesBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    TempFolder folder;
};

TEST_F(MesBoxTest, MessageBoxesInHeadlessModeTakeScriptedAnswers) {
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
TEST_F(MesBoxTest, AnUnscriptedHeadlessBoxChangesNothing) {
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
TEST_F(MesBoxTest, ABoxThatCannotBeShownChangesNothingAndIsTold) {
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

TEST_F(MesBoxTest, OutOfMemoryExitShowsItsBoxAndStops) {
    OutOfMemoryExit();
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "メモリが不足しています！");
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(platform::CountPostedWindowMessages(WM_CLOSE), 1u);
}
