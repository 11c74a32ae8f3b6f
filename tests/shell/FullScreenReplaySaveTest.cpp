// Saving a replay with the file chooser over the full-screen display: the chooser's question before
// it writes over an existing file is answered as the player answers it (Yes writes the play over the
// file, No keeps the file and the chooser open), and the question leaves the display's dialog-box
// mode and the mouse cursor to the chooser, which hides the cursor again when it ends.
#include "Eventually.h"
#include "data/player/cReplayInput.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "platform/files/HostPath.h"
#include "platform/window/DisplayHost.h"
#include "play/replay/ReplayFile.h"
#include "shell/PrivateMessages.h"
#include "ui/DialogFixture.h"

namespace {

using namespace platform;

const char* const kOldReplay = "user_data\\rpl4\\old.rpl4_967";
const std::vector<uint8_t> kOldBytes = {'o', 'l', 'd'};

struct FullScreen {
    const char* name;
    int direct3D, bpp;
};

class FullScreenReplaySaveTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        ResetGraphicsState();
        HeadlessDisplay().Set({});
        InstallReplayFileCalls();
        recStage.m_strFileName = "data\\stg4\\Stage1.stg4_967";
        // A play of three frames to save.
        recReplayInput.Reset();
        recReplayInput.m_nSeed = 12345;
        for (int16_t dir : {1, 1, 2}) {
            const int16_t words[2] = {dir, 0};
            recReplayInput.Record(words);
        }
        std::filesystem::create_directories(ToHostPath("user_data\\rpl4"));
    }
    void TearDown() override {
        DDRelease();
        ResetGraphicsState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        recReplayInput.Reset();
        DialogTest::TearDown();
    }

    static int Cursor() { return HeadlessDisplay().Get().cursorCount; }
    static bool DialogMode() { return lpDevice && lpDevice->InDialogBoxMode(); }

    // The chooser of a save of the current play, the name "old" typed and taken, the question
    // answered `answer`; `thenInChooser` runs in the chooser afterwards when it is still open.
    static void SaveAsOld(int answer, std::vector<ui::DialogInput> thenInChooser) {
        std::vector<ui::DialogInput> script = ui::TypeText("old");
        script.push_back(ui::PressKey(VK_RETURN));
        script.insert(script.end(), thenInChooser.begin(), thenInChooser.end());
        ui::QueueDialogScript(std::move(script));
        QueueMessageBoxAnswer(answer);
        SendWindowMessage(wndMain.m_hWnd, WM_SAVEREPLAYAS, 0, 0);
    }
};

TEST_F(FullScreenReplaySaveTest, TheOverwriteQuestionIsAnsweredAsPressed) {
    // The play as the replay writer writes it to a new file.
    ASSERT_EQ(SaveReplayOfPlay("user_data\\rpl4\\fresh.rpl4_967", 0), 1);
    const std::vector<uint8_t> played = testing_support::ReadBytes(ToHostPath("user_data\\rpl4\\fresh.rpl4_967"));
    ASSERT_NE(played, kOldBytes);

    for (const FullScreen& screen : {FullScreen{"Direct3D", 1, 32}, FullScreen{"DirectDraw 8-bit", 0, 8}}) {
        SCOPED_TRACE(screen.name);
        HeadlessDisplay().Set({});
        ASSERT_TRUE(DDInit(screen.direct3D, wndMain.m_hWnd, 640, 480, screen.bpp, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
        ASSERT_EQ(Cursor(), -1);
        testing_support::WriteBytes(ToHostPath(kOldReplay), kOldBytes);

        // No: the file stays, and the chooser, still open, keeps the mode and its cursor.
        int cursorAfterNo = -9;
        bool modeAfterNo = false;
        SaveAsOld(IDNO, {ui::CallWith([&](HWND) {
                              cursorAfterNo = Cursor();
                              modeAfterNo = DialogMode();
                          }),
                          ui::CloseBox()});
        EXPECT_EQ(bRequestResult, 0);
        EXPECT_EQ(cursorAfterNo, 0);
        EXPECT_EQ(modeAfterNo, screen.direct3D == 1);
        EXPECT_EQ(testing_support::ReadBytes(ToHostPath(kOldReplay)), kOldBytes);
        EXPECT_EQ(Cursor(), -1) << "hidden again, as before the chooser";
        EXPECT_FALSE(DialogMode());

        // Yes: the play is written over the file.
        SaveAsOld(IDYES, {});
        EXPECT_EQ(bRequestResult, 1);
        EXPECT_EQ(testing_support::ReadBytes(ToHostPath(kOldReplay)), played);
        EXPECT_EQ(Cursor(), -1);
        EXPECT_FALSE(DialogMode());

        const auto boxes = ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "old.rpl4_967 は既に存在します。\n上書きしますか？");
        ClearShownMessageBoxes();
        // The written replay is read-only, as every replay; the next back end writes a new old file.
        std::filesystem::permissions(ToHostPath(kOldReplay), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        DDRelease();
    }
}

}  // namespace
