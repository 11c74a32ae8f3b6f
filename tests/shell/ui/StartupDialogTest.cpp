// The drawing-mode question of start-up and user_data\Boot.dat: what the first start shows, the
// file the start button writes, the starts after it, the cancel button, the English texts and where
// the dialog and the cursor go.
#include "DialogFixture.h"
#include "data/DataPath.h"
#include "platform/window/MainWindow.h"
#include "shell/ui/cStartupDialog.h"
#include "support/Log.h"
#include "support/RecordFile.h"

namespace {

using namespace platform;

const char* const kBootFile = "user_data/Boot.dat";

class StartupDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::filesystem::create_directories("user_data");
        iniSystem.nDirect3D = 2;
        recSystem.m_strTitle = "ゲーム";
        dwDataVersion = DATA_VERSION;  // as start-up sets it before the question
    }
    void TearDown() override {
        dwDataVersion = 0;
        DialogTest::TearDown();
    }
};

struct StartupLook {
    std::string caption;
    std::vector<std::string> texts;  // 1006, 1002, 1003, 1005, 1004, 1000, 1001
    int direct3D = -1, directDraw = -1, noAsk = -1;
};

ui::DialogInput Observe(StartupLook& look) {
    return ui::CallWith([&look](HWND d) {
        look.caption = ui::GetWindowText(d);
        for (int id : {1006, 1002, 1003, 1005, 1004, 1000, 1001}) look.texts.push_back(ui::GetWindowText(ui::GetDlgItem(d, id)));
        look.direct3D = static_cast<int>(ui::SendMessage(ui::GetDlgItem(d, 1002), ui::BM_GETCHECK, 0, 0));
        look.directDraw = static_cast<int>(ui::SendMessage(ui::GetDlgItem(d, 1003), ui::BM_GETCHECK, 0, 0));
        look.noAsk = static_cast<int>(ui::SendMessage(ui::GetDlgItem(d, 1004), ui::BM_GETCHECK, 0, 0));
    });
}

TEST_F(StartupDialogTest, DirectDrawAndDoNotAskAreStoredAndTheNextStartAsksNothing) {
    StartupLook first;
    ui::QueueDialogScript({Observe(first), ui::ClickItem(1003), ui::ClickItem(1004), ui::ClickItem(1000)});
    ASSERT_EQ(ChooseDrawingMode(), 1);
    EXPECT_EQ(iniSystem.nDirect3D, 0);
    EXPECT_EQ(first.caption, "ゲーム") << "the game's title";
    EXPECT_EQ(platform::GetWindowTitle(wndMain.m_hWnd), "ゲーム") << "the window shown behind it has the title too";
    EXPECT_EQ(first.direct3D, 1) << "a first start shows Direct3D";
    EXPECT_EQ(first.directDraw, 0);
    EXPECT_EQ(first.noAsk, 0);
    // Version 967, two fields: drawing mode 0 (DirectDraw) and do-not-ask 1, no strings.
    EXPECT_EQ(testing_support::ReadBytes(kBootFile),
              (std::vector<uint8_t>{0xC7, 0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    // The next start: the stored answer, and no dialog (its script would cancel).
    recBoot.m_nDrawMode = 1;
    recBoot.m_bNoAsk = 0;
    iniSystem.nDirect3D = 2;
    const uint64_t framesBefore = GetPresenter().FramesPresented();
    ui::QueueDialogScript({ui::ClickItem(1001)});
    EXPECT_EQ(ChooseDrawingMode(), 1);
    EXPECT_EQ(iniSystem.nDirect3D, 0);
    EXPECT_EQ(GetPresenter().FramesPresented(), framesBefore) << "nothing was shown";
}

// The start that ends there says why in the report, since nothing else of it is left to tell.
TEST_F(StartupDialogTest, CancelEndsTheStartAndWritesNothing) {
    ASSERT_EQ(CreateReport("report.txt"), 1);
    ui::QueueDialogScript({ui::ClickItem(1003), ui::ClickItem(1001)});
    EXPECT_EQ(ChooseDrawingMode(), 0);
    EXPECT_FALSE(std::filesystem::exists(kBootFile));
    ui::QueueDialogScript({ui::CloseBox()});
    EXPECT_EQ(ChooseDrawingMode(), 0) << "the close box cancels too";
    EXPECT_FALSE(std::filesystem::exists(kBootFile));
    const std::string line = "描画モードが選ばれなかったため終了します。\r\n";
    EXPECT_EQ(testing_support::ReadText("report.txt"), line + line);
}

TEST_F(StartupDialogTest, AModeGivenBySettingsAsksNothing) {
    for (int mode : {0, 1}) {
        iniSystem.nDirect3D = mode;
        ui::QueueDialogScript({ui::ClickItem(1001)});
        EXPECT_EQ(ChooseDrawingMode(), 1);
        EXPECT_EQ(iniSystem.nDirect3D, mode);
        ui::ClearDialogScripts();
    }
}

TEST_F(StartupDialogTest, EnglishReplacesEveryTextButTheRadioLabels) {
    const std::vector<std::string> japanese = {"描画モード", "Direct3D", "DirectDraw",
                                               "詳細な設定は環境設定ファイル「System.ini」で行って下さい。",
                                               "次回からこのダイアログを表示しない", "ゲーム開始", "ゲーム中止"};
    const std::vector<std::string> english = {"Drawing mode", "Direct3D", "DirectDraw",
                                              "Configure the detail settings at \"System.ini\".",
                                              "Do not ask this dialog again", "Start", "Cancel"};
    for (int lang : {0, 1}) {
        iniSystem.nEnglish = lang;
        StartupLook look;
        ui::QueueDialogScript({Observe(look), ui::CloseBox()});
        cStartupDialog dialog(&wndMain);
        EXPECT_EQ(dialog.DoModal(0), 0);
        EXPECT_EQ(look.texts, lang ? english : japanese);
        EXPECT_EQ(dialog.m_bInitDone, 1);
    }
}

TEST_F(StartupDialogTest, TheDialogSitsInTheMiddleOfThePictureWithTheCursorOnStart) {
    wndMain.MoveTo(400, 300);
    cStartupDialog dialog(&wndMain);
    EXPECT_EQ(dialog.m_nReqX, 400 + 320 - 187);
    EXPECT_EQ(dialog.m_nReqY, 300 + 240 - 136);
    POINT cursor{};
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 400 + 320 - 187 + 181);
    EXPECT_EQ(cursor.y, 300 + 240 - 136 + 198);
    // The start button lies under the cursor.
    ui::QueueDialogScript({ui::CallWith([&](HWND d) {
        const POINT client = ui::ScreenToClient(d, cursor);
        // Template units (75, 110) and (55 x 15) are pixels (131, 165) to (227, 187) in the client area.
        EXPECT_GE(client.x, 131);
        EXPECT_LT(client.x, 227);
        EXPECT_GE(client.y, 165);
        EXPECT_LT(client.y, 187);
    }), ui::CloseBox()});
    dialog.DoModal(0);
}

}  // namespace
