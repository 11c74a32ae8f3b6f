// The name entry and its three-character edit field: what typing, Backspace and the input method do
// to the name, the field's limits, where the dialog and the cursor go, and its English label.
#include <SDL.h>

#include <cstring>

#include "DialogFixture.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "shell/ui/cCtrlEdit.h"
#include "shell/ui/cNameEntryDialog.h"

namespace {

using namespace platform;
using ui::DialogInput;

// Gives one scripted press for each key code, in order, so that a case can join them with the
// inputs TypeText makes.
std::vector<DialogInput> Keys(std::initializer_list<int> vks) {
    std::vector<DialogInput> out;
    for (int vk : vks) out.push_back(ui::PressKey(vk));
    return out;
}

// One dialog session: before is the stored name when the dialog opens, inputs are parts joined
// into a single script, after is the stored name once it has closed, and result is what DoModal
// returned.
struct TypingCase {
    const char* what;
    const char* before;
    std::vector<std::vector<DialogInput>> inputs;
    const char* after;
    int result;
};

class NameEntryTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        gameMain.m_nPlayMode = PLAY_MODE_OPTION;  // the options: the fixed ranking name is bound
    }
    // Opens a fresh dialog on each call, so the name, the play mode and the script must be in
    // place beforehand. In these tests the answer is 1 for Enter and 0 for the close box.
    int Run() {
        cNameEntryDialog dialog(&wndMain);
        return dialog.DoModal(0);
    }
};

TEST_F(NameEntryTest, TypingKeepsTheNameToThreeCharacters) {
    // The field opens with the whole name selected, so the first character typed replaces it.
    const TypingCase cases[] = {
        {"a fourth letter is refused", "", {ui::TypeText("ABCD"), Keys({VK_RETURN})}, "ABC", 1},
        {"three double-byte characters fit, a fourth does not", "", {ui::TypeText("あいうえ"), Keys({VK_RETURN})},
         "あいう", 1},
        {"letters and a double-byte character", "", {ui::TypeText("ABあい"), Keys({VK_RETURN})}, "ABあ", 1},
        {"the caret stays after the third letter", "", {ui::TypeText("ABCD"), Keys({VK_BACK, VK_RETURN})}, "AB", 1},
        {"the selected name is replaced", "xyz", {ui::TypeText("Q"), Keys({VK_RETURN})}, "Q", 1},
        {"Home, then typing in front", "", {ui::TypeText("AB"), Keys({VK_HOME}), ui::TypeText("あ"), Keys({VK_RETURN})},
         "あAB", 1},
        {"Delete after Left", "", {ui::TypeText("ABC"), Keys({VK_LEFT, VK_DELETE, VK_RETURN})}, "AB", 1},
        {"a bound name that is too long is cut", "ABCDE", {Keys({VK_RETURN})}, "ABC", 1},
        {"Escape has no handler", "abc", {Keys({VK_ESCAPE}), ui::TypeText("Z"), Keys({VK_RETURN})}, "Z", 1},
        {"the close box leaves the name", "abc", {ui::TypeText("Z"), {ui::CloseBox()}}, "abc", 0},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.what);
        recOption.m_strPlayerName = c.before;
        std::vector<DialogInput> script;
        // The whole script is queued before the dialog runs, since DoModal returns only when the
        // dialog has closed. Each script therefore has to end with Enter or the close box.
        for (const auto& part : c.inputs) script.insert(script.end(), part.begin(), part.end());
        ui::QueueDialogScript(script);
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(recOption.m_strPlayerName, c.after);
    }
}

TEST_F(NameEntryTest, TheFieldIsBoundWithTheThreeCharacterLimits) {
    EDITPARAM counted;
    std::string text;
    // The limit of 3 sets two members: the length with room for the terminator, 3 + 1 = 4, and the
    // longest line in characters, 3.
    SetEditParam(counted, 1003, &text, 3, 1);
    EXPECT_EQ(counted.nId, 1003);
    EXPECT_EQ(counted.pText, &text);
    EXPECT_EQ(counted.nMaxLen, 4);  // three characters and the terminator
    EXPECT_EQ(counted.nMaxLineChars, 3);
    EXPECT_EQ(counted.nMaxLines, 1);
    EXPECT_EQ(counted.bCountChars, 1);
    EDITPARAM bytes;
    // Only the last argument differs from the call above. With counting off, the same 3 no longer
    // reaches nMaxLineChars.
    SetEditParam(bytes, 1003, &text, 3, 0);
    EXPECT_EQ(bytes.nMaxLineChars, 0) << "the default longest line";

    // Two characters over the limit, so that the cut text in the field can be told from the stored
    // name, which must stay whole.
    recOption.m_strPlayerName = "ABCDE";
    // Set inside the callback and checked after Run: if the script never reached the callback, its
    // checks would be skipped without a failure.
    bool seen = false;
    Script({One(ui::CallWith([&](HWND dialog) {
                seen = true;
                ASSERT_EQ(pCurNameEntryDialog->m_vEdit.size(), 1u);
                const cCtrlEdit& edit = pCurNameEntryDialog->m_vEdit[0].ctrl;
                EXPECT_EQ(edit.m_nMaxLen, 4);
                EXPECT_EQ(edit.m_nMaxLineChars, 3);
                EXPECT_EQ(edit.m_nMaxLines, 1);
                EXPECT_EQ(ItemText(dialog, 1003), "ABC") << "shown cut";
                EXPECT_EQ(recOption.m_strPlayerName, "ABCDE") << "the name changes only with OK";
                EXPECT_EQ(ui::GetFocus(), edit.m_hWnd);
                // Both start at 9, which matches neither expected value, so a message that fills
                // in nothing is noticed.
                DWORD start = 9, end = 9;
                ui::SendMessage(edit.m_hWnd, ui::EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                reinterpret_cast<LPARAM>(&end));
                EXPECT_EQ(start, 0u);
                EXPECT_EQ(end, 3u) << "the whole name is selected";
                EXPECT_EQ(ItemText(dialog, 1007), "登録名(3文字まで)");
            })),
            One(ui::CloseBox())});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(recOption.m_strPlayerName, "ABCDE");
}

// CtrlToData copies the field's text to the bound name, except while the dialog's m_bUpdatingCtrls
// is set. It is called twice on the same text, so the flag alone makes the difference.
TEST_F(NameEntryTest, ReadingBackWhileTheFieldsAreWrittenLeavesTheName) {
    recOption.m_strPlayerName = "abc";
    Script({One(ui::CallWith([&](HWND dialog) {
                cCtrlEdit& edit = pCurNameEntryDialog->m_vEdit[0].ctrl;
                ui::SetWindowText(edit.m_hWnd, "xy");
                pCurNameEntryDialog->m_bUpdatingCtrls = 1;
                edit.CtrlToData();
                // Without this reset the second CtrlToData would be held back as well and "xy"
                // would not arrive.
                pCurNameEntryDialog->m_bUpdatingCtrls = 0;
                EXPECT_EQ(recOption.m_strPlayerName, "abc");
                edit.CtrlToData();
                EXPECT_EQ(recOption.m_strPlayerName, "xy");
            })),
            One(ui::CloseBox())});
    Run();
}

TEST_F(NameEntryTest, WithoutANameToEnterOkChangesNothing) {
    gameMain.m_nPlayMode = PLAY_MODE_NEW;
    // The case depends on this: the mode is a new play and there is no play scene, so OK answers 1
    // but the typed ABC goes nowhere.
    ASSERT_EQ(lpPlaySceneShared.load(), nullptr);
    Script({ui::TypeText("ABC"), One(ui::PressKey(VK_RETURN))});
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(recOption.m_strPlayerName, "aaa");
}

TEST_F(NameEntryTest, EnglishLabelsTheField) {
    iniSystem.nEnglish = 1;
    std::string label;
    // The label is copied out while the dialog is open, because its controls can be read only
    // then.
    Script({One(ui::CallWith([&](HWND dialog) { label = ItemText(dialog, 1007); })), One(ui::CloseBox())});
    Run();
    EXPECT_EQ(label, "     Name");
}

// The dialog's estimated size is 100 x 65 units: 175 x 97 pixels, halves 87 and 48.
TEST_F(NameEntryTest, FullScreenPlacesTheDialogInTheMiddleAndTheCursorBelowIt) {
    // The constructor already settles the requested position and moves the cursor; both are
    // checked before DoModal is called.
    cNameEntryDialog dialog(&wndMain);
    EXPECT_EQ(dialog.m_nReqX, 233);  // 320 - 87
    EXPECT_EQ(dialog.m_nReqY, 192);  // 240 - 48
    POINT cursor{};
    GetCursorPos(cursor);
    EXPECT_EQ(cursor.x, 320);  // 233 + 87
    EXPECT_EQ(cursor.y, 260);  // 192 + 48 + 20
    Script({One(ui::CloseBox())});
    dialog.DoModal(0);
    EXPECT_EQ(dialog.m_nX, 233) << "inside the work area, the request stands";
    EXPECT_EQ(dialog.m_nY, 192);
}

TEST_F(NameEntryTest, InAWindowTheDialogCentresOnTheMainWindow) {
    bWindowed = 1;
    // The window moves first, as the dialog works out its place when it is constructed.
    wndMain.MoveTo(300, 200);
    cNameEntryDialog dialog(&wndMain);
    // Right and bottom serve as width and height here: the window's position, 300 and 200, is
    // added separately below.
    const int outerW = wndMain.m_rcWindow.right;
    const int outerH = wndMain.m_rcWindow.bottom;
    // The window's half is rounded up and the dialog's half down. An outer width of 647 would give
    // 324 + 300 - 87 = 537.
    EXPECT_EQ(dialog.m_nReqX, (outerW + 1) / 2 + 300 - 87);
    EXPECT_EQ(dialog.m_nReqY, (outerH + 1) / 2 + 200 - 48);
}

// SDL carries the text as UTF-8 in a fixed array. The event starts zeroed and the copy stops one
// byte short, so the text stays terminated.
SDL_Event TextInput(const char8_t* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof e.text.text - 1);
    return e;
}

SDL_Event NameComposition(const char8_t* utf8, int cursor) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, reinterpret_cast<const char*>(utf8), sizeof e.edit.text - 1);
    e.edit.start = cursor;
    return e;
}

// Makes the event a script step, so that it arrives while the dialog is running. The lambda holds
// its own copy, since it runs after this function has returned.
ui::DialogInput Inject(SDL_Event e) {
    return ui::CallWith([e](HWND) { InjectSdlEvent(e); });
}

// Two committed pieces bring four characters, "あい" and "うえ". The limit applies across them, so the
// second piece is cut after "う".
TEST_F(NameEntryTest, TheFieldTakesJapaneseFromTheInputMethod) {
    recOption.m_strPlayerName = "";
    bool openAfterComposingEnter = false;
    // Starts as "-", so that an empty field can be told from a callback that never ran.
    std::string shownWhileComposing = "-";
    Script({One(Inject(NameComposition(u8"あ", 1))),
            // Enter confirms the composition in the input method; the dialog does not see it.
            One(ui::PressKey(VK_RETURN)),
            One(ui::CallWith([&](HWND dialog) {
                // Reached only if the earlier Enter did not close the dialog.
                openAfterComposingEnter = true;
                shownWhileComposing = ItemText(dialog, 1003);
                EXPECT_EQ(GetCompositionString(), "あ");
                EXPECT_EQ(GetCompositionCursor(), 2) << "after the one double-byte character";
            })),
            One(Inject(TextInput(u8"あい"))), One(Inject(TextInput(u8"うえ"))), One(ui::PressKey(VK_RETURN))});
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(openAfterComposingEnter);
    EXPECT_EQ(shownWhileComposing, "") << "the composition is not in the text until it is committed";
    EXPECT_EQ(recOption.m_strPlayerName, "あいう");
}

}  // namespace
