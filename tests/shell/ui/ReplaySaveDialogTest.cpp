// The replay-save question: its texts in both languages for the current and the previous play, the
// two proposed names, what each button answers, and its place over the game.
#include <cstdio>

#include "DialogFixture.h"
#include "data/player/cReplayInput.h"
#include "shell/ui/cReplaySaveDialog.h"

namespace {

using namespace platform;

// Stands in for the replay files' name maker: the folder, the stage and the cleared mark.
int ProposeName(std::string& out, const std::string& stageFile, int cleared) {
    out = stageFile.empty() ? "" : "\\game\\user_data\\rpl4\\" + stageFile + (cleared ? "_CLEAR_" : "") + ".rpl4_967";
    return 1;
}

struct Shown {
    std::string caption, question, cleared, notCleared, cancel;
    bool clearedEnabled = false, notClearedEnabled = false;
};

class ReplaySaveTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        recStage.m_strFileName = "Stage1";
        callsReplayFile.pfnMakeReplayFileName = ProposeName;
    }
    // Runs the dialog with the script after a look at what it shows.
    int Run(Shown& shown, std::vector<ui::DialogInput> then) {
        then.insert(then.begin(), ui::CallWith([&](HWND d) {
                        shown.caption = ui::GetWindowText(d);
                        shown.question = ItemText(d, 1012);
                        shown.cleared = ItemText(d, 1011);
                        shown.notCleared = ItemText(d, 1002);
                        shown.cancel = ItemText(d, 1001);
                        shown.clearedEnabled = ui::IsWindowEnabled(ui::GetDlgItem(d, 1011));
                        shown.notClearedEnabled = ui::IsWindowEnabled(ui::GetDlgItem(d, 1002));
                    }));
        ui::QueueDialogScript(then);
        cReplaySaveDialog dialog(&wndMain, &result);
        return dialog.DoModal(0);
    }
    std::string result = "untouched";
};

struct TextCase {
    int english;
    int which;
    const char* caption;
    const char* question;
    const char* cleared;
    const char* notCleared;
    const char* cancel;
};

TEST_F(ReplaySaveTest, TheTextsFollowTheLanguageAndThePlay) {
    const TextCase cases[] = {
        {0, 0, "今回のプレイを保存", "今回のプレイを保存しますか？",
         "ステージクリアしたリプレイデータとして保存\nファイル名： Stage1_CLEAR_.rpl4_967",
         "ステージクリアしていないリプレイデータとして保存\nファイル名： Stage1.rpl4_967", "キャンセル"},
        {0, 1, "1つ前のプレイを保存", "1つ前のプレイを保存しますか？",
         "ステージクリアしたリプレイデータとして保存\nファイル名： Stage1_CLEAR_.rpl4_967",
         "ステージクリアしていないリプレイデータとして保存\nファイル名： Stage1.rpl4_967", "キャンセル"},
        {1, 0, "Save the Current Play", "Save the current play?",
         "Save as cleared replay (passed replay)\nFile name: Stage1_CLEAR_.rpl4_967",
         "Save as not cleared replay (not passed replay)\nFile name: Stage1.rpl4_967", "Cancel"},
        {1, 1, "Save the Previous Play", "Save the previous play?",
         "Save as cleared replay (passed replay)\nFile name: Stage1_CLEAR_.rpl4_967",
         "Save as not cleared replay (not passed replay)\nFile name: Stage1.rpl4_967", "Cancel"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "English " << c.english << ", play " << c.which);
        iniSystem.nEnglish = c.english;
        nReplaySaveWhich = c.which;
        Shown shown;
        EXPECT_EQ(Run(shown, {ui::CloseBox()}), 0);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.question, c.question);
        EXPECT_EQ(shown.cleared, c.cleared);
        EXPECT_EQ(shown.notCleared, c.notCleared);
        EXPECT_EQ(shown.cancel, c.cancel);
    }
}

TEST_F(ReplaySaveTest, EachButtonAnswersWithItsProposal) {
    struct {
        int button;
        int answer;
        const char* path;
    } const cases[] = {
        {1011, 1, "\\game\\user_data\\rpl4\\Stage1_CLEAR_.rpl4_967"},
        {1002, 1, "\\game\\user_data\\rpl4\\Stage1.rpl4_967"},
        {1001, 0, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        result = "untouched";
        Shown shown;
        EXPECT_EQ(Run(shown, {ui::ClickItem(c.button)}), c.answer);
        EXPECT_EQ(result, c.path);
        EXPECT_TRUE(shown.clearedEnabled);
        EXPECT_TRUE(shown.notClearedEnabled);
    }
}

// Enter chooses the name that tells what the play was: the cleared one for a play that ended in a
// clear, the other one for a play that did not, for the current and for the previous play.
TEST_F(ReplaySaveTest, EnterSavesUnderTheNameThatMatchesThePlay) {
    const std::string cleared = "\\game\\user_data\\rpl4\\Stage1_CLEAR_.rpl4_967";
    const std::string notCleared = "\\game\\user_data\\rpl4\\Stage1.rpl4_967";
    struct {
        int which;
        int currentCleared, previousCleared;
        int focused;
        const std::string& path;
    } const cases[] = {
        {0, 1, 0, 1011, cleared},
        {0, 0, 1, 1002, notCleared},
        {1, 0, 1, 1011, cleared},
        {1, 1, 0, 1002, notCleared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "play " << c.which << ", cleared " << c.currentCleared << " and "
                                        << c.previousCleared);
        nReplaySaveWhich = c.which;
        recReplayInput.m_bCleared = c.currentCleared;
        recPrevReplayInput.m_bCleared = c.previousCleared;
        result = "untouched";
        HWND focused = nullptr, expected = nullptr;
        Shown shown;
        EXPECT_EQ(Run(shown, {ui::CallWith([&](HWND d) {
                                  focused = ui::GetFocus();
                                  expected = ui::GetDlgItem(d, c.focused);
                              }),
                              ui::PressKey(VK_RETURN)}),
                  1);
        EXPECT_EQ(focused, expected);
        EXPECT_EQ(result, c.path);
    }
    recReplayInput.m_bCleared = recPrevReplayInput.m_bCleared = 0;
}

// Without a stage file no name can be proposed: a choice would save nowhere, so neither save button
// can be chosen (the dialog would otherwise answer 1 with an empty path).
TEST_F(ReplaySaveTest, WithoutAProposalTheSaveButtonsCannotBeChosen) {
    recStage.m_strFileName.clear();
    Shown shown;
    bool openAfterClicks = false;
    EXPECT_EQ(Run(shown, {ui::ClickItem(1011), ui::ClickItem(1002), ui::CallWith([&](HWND) { openAfterClicks = true; }),
                          ui::ClickItem(1001)}),
              0);
    EXPECT_TRUE(openAfterClicks);
    EXPECT_EQ(shown.cleared, "ステージクリアしたリプレイデータとして保存\nファイル名： ");
    EXPECT_FALSE(shown.clearedEnabled);
    EXPECT_FALSE(shown.notClearedEnabled);
    EXPECT_EQ(result, "untouched");
}

// 290 x 170 units: 507 x 255 pixels, halves 253 and 127.
TEST_F(ReplaySaveTest, FullScreenPlacesItInTheMiddleWithTheCursorAbove) {
    cReplaySaveDialog dialog(&wndMain, &result);
    EXPECT_EQ(dialog.m_nReqX, 67);   // 320 - 253
    EXPECT_EQ(dialog.m_nReqY, 113);  // 240 - 127
    POINT cursor{};
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 320);
    EXPECT_EQ(cursor.y, 160);  // 113 + 127 - 80
}

}  // namespace
