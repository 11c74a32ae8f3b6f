// The file selection of stage and replay files: the chooser's title, folder and filter for each mode
// and language, choosing from the list or by name, moving between folders, a missing file, a new
// name and an existing one when saving, cancelling, and palette entry 0 in 8-bit mode.
#include "DialogFixture.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "platform/files/HostPath.h"
#include "shell/ui/DialogTemplate.h"
#include "shell/ui/cFileSelectDialog.h"

namespace {

using namespace platform;

// Holds copies of the chooser's texts and lists, because its controls can be read only while the
// dialog runs and the tests compare after Run has returned.
struct Seen {
    std::string caption, folder, type, okText, name;
    std::vector<std::string> folders, files;
};

// Reads the rows from 0 upwards, so comparing the result checks the order of the list as well as
// its content. An empty list gives an empty vector.
std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int n = static_cast<int>(ui::SendMessage(list, ui::LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) items.push_back(ui::GetListText(list, i));
    return items;
}

// The controls are read when the script reaches this step, not when Look is called, so its place
// in the script decides which state is seen. The step keeps a reference: the Seen must outlive the
// Run that plays it.
ui::DialogInput Look(Seen& seen) {
    return ui::CallWith([&seen](HWND d) {
        seen.caption = ui::GetWindowText(d);
        seen.folder = ui::GetWindowText(ui::GetDlgItem(d, ui::IDC_FC_FOLDER));
        seen.type = ui::GetWindowText(ui::GetDlgItem(d, ui::IDC_FC_TYPE));
        seen.okText = ui::GetWindowText(ui::GetDlgItem(d, ui::IDOK_COMMAND));
        seen.name = ui::GetWindowText(ui::GetDlgItem(d, ui::IDC_FC_NAME));
        seen.folders = ListItems(ui::GetDlgItem(d, ui::IDC_FC_FOLDERS));
        seen.files = ListItems(ui::GetDlgItem(d, ui::IDC_FC_FILES));
    });
}

// The id is captured by value because the step runs long after this function has returned.
ui::DialogInput FocusOn(int id) {
    return ui::CallWith([id](HWND d) { ui::SetFocus(ui::GetDlgItem(d, id)); });
}

// Adds stage and replay files on disk to the base fixture, and a Run that plays one script against
// one chooser.
class FileSelectTest : public DialogTest {
protected:
    // The base SetUp comes first: it resets the program state and opens the main window that Run
    // hands to the dialog.
    void SetUp() override {
        DialogTest::SetUp();
        // The names are picked for the filters: note.txt fits none of them, and y.rpl4_966 fits
        // the filter for loading replays but not the one for saving. The files are empty, as only
        // their names matter here.
        for (const char* f : {"data\\stg4\\a.stg4_967", "data\\stg4\\b.stg4_900", "data\\stg4\\note.txt",
                              "user_data\\rpl4\\x.rpl4_967", "user_data\\rpl4\\y.rpl4_966"}) {
            std::filesystem::create_directories(ToHostPath(f).parent_path());
            testing_support::WriteText(ToHostPath(f), "");
        }
        std::filesystem::create_directories(ToHostPath("data\\stg4\\sub"));
        cwd = CurrentFolderStored();
    }
    // The script is queued before DoModal, which returns only once the dialog has ended, so a
    // script has to finish with a step that closes it. The result is 1 for a chosen file and 0 for
    // a cancelled dialog.
    int Run(int mode, std::vector<ui::DialogInput> script) {
        ui::QueueDialogScript(std::move(script));
        cFileSelectDialog dialog(&wndMain, &path, mode);
        return dialog.DoModal(0);
    }
    // Goes both ways: what it holds before Run is the name proposed when saving, and the chosen
    // full path is found in it afterwards.
    std::string path;
    std::string cwd;
};

TEST_F(FileSelectTest, EachModeShowsItsTitleFolderAndFilter) {
    struct {
        int mode;
        int english;
        const char* caption;
        const char* folder;
        const char* type;
        const char* okText;
        std::vector<std::string> files;
    } const cases[] = {
        {0, 0, "ステージファイルの読み込み", "\\data\\stg4", "StageFile ( *.stg4_* )", "開く", {"a.stg4_967", "b.stg4_900"}},
        {0, 1, "load stage file", "\\data\\stg4", "StageFile ( *.stg4_* )", "Open", {"a.stg4_967", "b.stg4_900"}},
        {1, 0, "リプレイファイルの読み込み", "\\user_data\\rpl4", "ReplayFile ( *.rpl4_* )", "開く",
         {"x.rpl4_967", "y.rpl4_966"}},
        {1, 1, "load replay file", "\\user_data\\rpl4", "ReplayFile ( *.rpl4_* )", "Open", {"x.rpl4_967", "y.rpl4_966"}},
        // Saving lists only replays of this data version.
        {2, 0, "リプレイファイルの保存", "\\user_data\\rpl4", "ReplayFile ( *.rpl4_967 )", "保存", {"x.rpl4_967"}},
        {2, 1, "save replay file", "\\user_data\\rpl4", "ReplayFile ( *.rpl4_967 )", "Save", {"x.rpl4_967"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", English " << c.english);
        iniSystem.nEnglish = c.english;
        // A path left in here would be proposed as the file name in the save mode.
        path.clear();
        Seen seen;
        EXPECT_EQ(Run(c.mode, {Look(seen), ui::CloseBox()}), 0);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.folder, cwd + c.folder);
        EXPECT_EQ(seen.type, c.type);
        EXPECT_EQ(seen.okText, c.okText);
        EXPECT_EQ(seen.files, c.files);
        // SetUp makes "sub" under data\stg4 only, so the replay folder offers just the way up.
        const std::vector<std::string> folders = c.mode == 0 ? std::vector<std::string>{"..", "sub"} : std::vector<std::string>{".."};
        EXPECT_EQ(seen.folders, folders);
    }
}

TEST_F(FileSelectTest, AStageIsChosenByNameOrFromTheList) {
    EXPECT_EQ(Run(0, {ui::CallWith([](HWND d) { ui::SetDlgItemText(d, ui::IDC_FC_NAME, "a.stg4_967"); }),
                      ui::PressKey(VK_RETURN)}),
              1);
    EXPECT_EQ(path, cwd + "\\data\\stg4\\a.stg4_967");

    // The list holds a.stg4_967 and b.stg4_900, and two Downs must end on the second. The path
    // still holds the first run's choice, so the check also shows that it is replaced.
    EXPECT_EQ(Run(0, {FocusOn(ui::IDC_FC_FILES), ui::PressKey(VK_DOWN), ui::PressKey(VK_DOWN), ui::PressKey(VK_RETURN)}), 1);
    EXPECT_EQ(path, cwd + "\\data\\stg4\\b.stg4_900");
}

TEST_F(FileSelectTest, AMissingFileIsReportedAndCancellingEmptiesThePath) {
    // Starts filled, so that the empty path at the end proves that cancelling cleared it.
    path = "left over";
    bool stillOpen = false;
    std::vector<ui::DialogInput> script = ui::TypeText("zzz");
    script.push_back(ui::PressKey(VK_RETURN));
    // Runs only if the dialog survived the Enter before it; otherwise the flag stays false.
    script.push_back(ui::CallWith([&](HWND) { stillOpen = true; }));
    script.push_back(ui::CloseBox());
    EXPECT_EQ(Run(0, script), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(path, "");
    const auto boxes = ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "zzz\nファイルが見つかりません。\nファイル名を確認してください。");
    EXPECT_EQ(boxes[0].caption, "ステージファイルの読み込み");
}

TEST_F(FileSelectTest, FoldersOpenByNameAndByTheList) {
    Seen inSub, back;
    std::vector<ui::DialogInput> script = ui::TypeText("sub");
    script.push_back(ui::PressKey(VK_RETURN));
    script.push_back(Look(inSub));
    script.push_back(FocusOn(ui::IDC_FC_FOLDERS));
    // Home goes to the first row, "..", so the Enter after it leads back to the parent folder.
    script.push_back(ui::PressKey(VK_HOME));
    script.push_back(ui::PressKey(VK_RETURN));
    script.push_back(Look(back));
    script.push_back(ui::CloseBox());
    EXPECT_EQ(Run(0, script), 0);
    EXPECT_EQ(inSub.folder, cwd + "\\data\\stg4\\sub");
    EXPECT_TRUE(inSub.files.empty());
    // The typed "sub" must be gone from the name field once the folder has opened.
    EXPECT_EQ(inSub.name, "");
    EXPECT_EQ(back.folder, cwd + "\\data\\stg4");
    EXPECT_EQ(back.files, (std::vector<std::string>{"a.stg4_967", "b.stg4_900"}));
}

TEST_F(FileSelectTest, SavingTakesANewNameAndAsksBeforeOverwriting) {
    std::vector<ui::DialogInput> script = ui::TypeText("new");
    script.push_back(ui::PressKey(VK_RETURN));
    EXPECT_EQ(Run(2, script), 1);
    EXPECT_EQ(path, cwd + "\\user_data\\rpl4\\new.rpl4_967") << "the default extension is added";
    EXPECT_TRUE(ShownMessageBoxes().empty());

    // The answers are used in order, one for each Enter in the script: No keeps the dialog open,
    // Yes accepts the name.
    QueueMessageBoxAnswer(IDNO);
    QueueMessageBoxAnswer(IDYES);
    path = "user_data\\rpl4\\x.rpl4_967";
    bool openAfterNo = false;
    EXPECT_EQ(Run(2, {ui::PressKey(VK_RETURN), ui::CallWith([&](HWND) { openAfterNo = true; }), ui::PressKey(VK_RETURN)}), 1);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(path, cwd + "\\user_data\\rpl4\\x.rpl4_967");
    const auto boxes = ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "x.rpl4_967 は既に存在します。\n上書きしますか？");
    EXPECT_EQ(boxes[0].caption, "リプレイファイルの保存");
    // The low four bits of a message box type hold its set of buttons; the mask drops icon and
    // default-button flags.
    EXPECT_EQ(boxes[0].type & 0xF, MB_YESNO);
}

TEST_F(FileSelectTest, CancellingTheSaveKeepsTheProposedName) {
    path = "user_data\\rpl4\\proposed.rpl4_967";
    Seen seen;
    EXPECT_EQ(Run(2, {Look(seen), ui::CloseBox()}), 0);
    // The relative path comes back as it was, while a chosen file comes back with the full folder
    // in front.
    EXPECT_EQ(path, "user_data\\rpl4\\proposed.rpl4_967");
    EXPECT_EQ(seen.name, "proposed.rpl4_967");
    EXPECT_EQ(seen.folder, cwd + "\\user_data\\rpl4");
}

TEST_F(FileSelectTest, In8BitModePaletteEntryZeroIsBlackWhileTheChooserIsOpen) {
    ddraw::ResetDriver();
    ResetGraphicsState();
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 8, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    ASSERT_TRUE(lpDDPal);
    // A colour other than black, put into both palBase and the live palette so that the two agree
    // before the chooser opens.
    palBase[0] = PALETTEENTRY{10, 20, 30, 0};
    lpDDPal->SetEntries(0, 0, 1, &palBase[0]);
    // Starts at a sum of 4, so the check for 0 below fails if the script step never runs.
    PALETTEENTRY during{1, 1, 1, 1};
    const int chosen = Run(1, {ui::CallWith([&](HWND) { during = lpDDPal->Entries()[0]; }), ui::CloseBox()});
    // Copied before DDRelease gives up the display, so the checks can follow the clean-up.
    const PALETTEENTRY after = lpDDPal->Entries()[0];
    DDRelease();
    ResetGraphicsState();
    ddraw::ResetDriver();
    EXPECT_EQ(chosen, 0);
    // The four fields are unsigned bytes added as int, so the sum is 0 only when each of them is
    // 0.
    EXPECT_EQ(during.peRed + during.peGreen + during.peBlue + during.peFlags, 0);
    EXPECT_EQ(after.peRed, 10);
    EXPECT_EQ(after.peGreen, 20);
    EXPECT_EQ(after.peBlue, 30);
}

}  // namespace
