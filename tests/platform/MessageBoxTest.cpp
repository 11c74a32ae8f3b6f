// What the system message box hands SDL: the texts in UTF-8, the buttons of each box style in the
// Windows order with the labels of a Japanese system (or English ones when the settings ask for
// English texts), which keys answer, and the icon. A headless box keeps the same labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/SdlMessageBox.h"
#include "TestSupport.h"

namespace {

using platform::SdlMessageBox;

// A UTF-8 text as SDL takes it (the narrow literals of the program are Shift-JIS).
std::string Utf8Of(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct LabelledButton {
    std::string label;
    int id;
    Uint32 flags;
    bool operator==(const LabelledButton&) const = default;
};

std::vector<LabelledButton> LabelledButtons(const SDL_MessageBoxData& data) {
    std::vector<LabelledButton> buttons;
    for (int i = 0; i < data.numbuttons; ++i)
        buttons.push_back({data.buttons[i].text, data.buttons[i].buttonid, data.buttons[i].flags});
    return buttons;
}

constexpr Uint32 kReturnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 kEscapeKey = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

TEST(SdlMessageBoxTest, EachStyleHasItsButtonsLabelledInTheProgramsLanguage) {
    const struct {
        UINT type;
        bool english;
        std::vector<LabelledButton> buttons;
        int escape;
    } cases[] = {
        {MB_OK, false, {{"OK", IDOK, kReturnKey | kEscapeKey}}, IDOK},
        {MB_OKCANCEL, false, {{"OK", IDOK, kReturnKey}, {Utf8Of(u8"キャンセル"), IDCANCEL, kEscapeKey}}, IDCANCEL},
        {MB_YESNO, false, {{Utf8Of(u8"はい"), IDYES, kReturnKey}, {Utf8Of(u8"いいえ"), IDNO, kEscapeKey}}, IDNO},
        {MB_YESNOCANCEL,
         false,
         {{Utf8Of(u8"はい"), IDYES, kReturnKey}, {Utf8Of(u8"いいえ"), IDNO, 0}, {Utf8Of(u8"キャンセル"), IDCANCEL, kEscapeKey}},
         IDCANCEL},
        {MB_OK, true, {{"OK", IDOK, kReturnKey | kEscapeKey}}, IDOK},
        {MB_OKCANCEL, true, {{"OK", IDOK, kReturnKey}, {"Cancel", IDCANCEL, kEscapeKey}}, IDCANCEL},
        {MB_YESNO, true, {{"Yes", IDYES, kReturnKey}, {"No", IDNO, kEscapeKey}}, IDNO},
        {MB_YESNOCANCEL, true, {{"Yes", IDYES, kReturnKey}, {"No", IDNO, 0}, {"Cancel", IDCANCEL, kEscapeKey}}, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.type << (c.english ? ", English" : ""));
        const SdlMessageBox box("終了しますか？\n", "終了確認", c.type | MB_ICONQUESTION, c.english);
        EXPECT_EQ(LabelledButtons(box.Data()), c.buttons);
        EXPECT_EQ(box.EscapeAnswer(), c.escape);
        EXPECT_EQ(std::string(box.Data().message), Utf8Of(u8"終了しますか？\n"));
        EXPECT_EQ(std::string(box.Data().title), Utf8Of(u8"終了確認"));
    }
}

TEST(SdlMessageBoxTest, TheIconFollowsTheStyle) {
    const struct {
        UINT type;
        Uint32 flags;
    } cases[] = {
        {MB_OK | MB_ICONERROR, SDL_MESSAGEBOX_ERROR},
        {MB_YESNO | MB_ICONWARNING, SDL_MESSAGEBOX_WARNING},
        {MB_YESNO | MB_ICONQUESTION, SDL_MESSAGEBOX_INFORMATION},
        {MB_OK, SDL_MESSAGEBOX_INFORMATION},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlMessageBox("a", "b", c.type, false).Data().flags, c.flags) << c.type;
}

// Headless, the box is answered from the script and keeps the labels a shown box would have, in the
// language the settings chose.
TEST(MessageBoxTest, AHeadlessBoxKeepsTheLabelsOfTheLanguage) {
    testing_support::ResetProgramState();
    platform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "データが存在しません！", "確認", MB_YESNO), IDNO);
    platform::SetMessageBoxEnglish(true);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "Would you like to quit?\n", "End confirmation", MB_YESNOCANCEL), IDYES);
    const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{Utf8Of(u8"はい"), Utf8Of(u8"いいえ")}));
    EXPECT_EQ(boxes[1].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    testing_support::ResetProgramState();
}

}  // namespace
