#pragma once
// What a system message box of one MB_ style shows and how it answers: its texts, its buttons in the
// Windows order, labelled as a Windows system of the program's language labels them, the button that
// has the focus when the box opens, the answer of the Escape key and the icon. The box drawn in a
// window of its own and the headless record of a box both read it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

enum class MessageBoxIcon { None, Error, Question, Warning, Information };

struct MessageBoxButton {
    int id;             // IDOK, IDCANCEL, IDYES or IDNO: the answer the button gives
    std::string label;  // Shift-JIS
    bool operator==(const MessageBoxButton&) const = default;
};

class MessageBoxContent {
public:
    // Shift-JIS texts; English labels the buttons "OK", "Cancel", "Yes", "No", otherwise they read as
    // on a Japanese system.
    MessageBoxContent(std::string_view text, std::string_view caption, UINT type, bool english);

    const std::string& Text() const { return text_; }
    const std::string& Caption() const { return caption_; }
    const std::vector<MessageBoxButton>& Buttons() const { return buttons_; }
    // The labels in UTF-8, in the buttons' order.
    std::vector<std::string> Utf8Labels() const;
    // The index of the button that has the focus when the box opens: the first, unless the style names
    // the second or third (MB_DEFBUTTON2, MB_DEFBUTTON3) and the box has it.
    int DefaultButton() const { return defaultButton_; }
    // The answer of the Escape key (No, Cancel or OK), which changes and loses nothing: the one a box
    // closed without a button gets.
    int EscapeAnswer() const;
    MessageBoxIcon Icon() const { return icon_; }

private:
    std::string text_;
    std::string caption_;
    std::vector<MessageBoxButton> buttons_;
    int defaultButton_ = 0;
    MessageBoxIcon icon_ = MessageBoxIcon::None;
};

}  // namespace platform
