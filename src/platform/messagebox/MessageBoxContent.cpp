/*
 * Turns an MB_ style and two texts into the description of a box. The constructor splits the style
 * by groups of bits into buttons, icon and opening focus, and no method changes them afterwards.
 * Labels stay Shift-JIS until Utf8Labels converts them for a caller.
 */
#include "platform/messagebox/MessageBoxContent.h"

#include "platform/text/TextCodec.h"

namespace platform {
namespace {

// These index the second dimension of kBoxLabels, so both must keep the same order.
enum { LABEL_OK, LABEL_CANCEL, LABEL_YES, LABEL_NO, LABEL_NUM };
// [English][label], Shift-JIS as the program's other texts.
const char* const kBoxLabels[2][LABEL_NUM] = {{"OK", "キャンセル", "はい", "いいえ"}, {"OK", "Cancel", "Yes", "No"}};

struct StyleButton {
    int id;
    int label;
};

// The Windows order of each style's buttons.
std::vector<StyleButton> ButtonsOfStyle(UINT type) {
    // The low four bits choose the buttons; a value not listed gets a lone OK, so the list is
    // never empty.
    switch (type & 0xF) {
        case MB_OKCANCEL: return {{IDOK, LABEL_OK}, {IDCANCEL, LABEL_CANCEL}};
        case MB_YESNO: return {{IDYES, LABEL_YES}, {IDNO, LABEL_NO}};
        case MB_YESNOCANCEL: return {{IDYES, LABEL_YES}, {IDNO, LABEL_NO}, {IDCANCEL, LABEL_CANCEL}};
        default: return {{IDOK, LABEL_OK}};
    }
}

MessageBoxIcon IconOfStyle(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return MessageBoxIcon::Error;
        case MB_ICONQUESTION: return MessageBoxIcon::Question;
        case MB_ICONWARNING: return MessageBoxIcon::Warning;
        case MB_ICONINFORMATION: return MessageBoxIcon::Information;
        default: return MessageBoxIcon::None;
    }
}

}  // namespace

MessageBoxContent::MessageBoxContent(std::string_view text, std::string_view caption, UINT type, bool english)
    : text_(text), caption_(caption), icon_(IconOfStyle(type)) {
    for (const StyleButton& b : ButtonsOfStyle(type)) buttons_.push_back({b.id, kBoxLabels[english ? 1 : 0][b.label]});
    const UINT chosen = type & (MB_DEFBUTTON2 | MB_DEFBUTTON3);
    // A style with both bits set equals neither constant and gives 0, the first button.
    const int named = chosen == MB_DEFBUTTON2 ? 1 : chosen == MB_DEFBUTTON3 ? 2 : 0;
    // MB_DEFBUTTON3 on a Yes/No box names index 2 of two buttons, so the focus falls back to 0.
    defaultButton_ = named < static_cast<int>(buttons_.size()) ? named : 0;
}

std::vector<std::string> MessageBoxContent::Utf8Labels() const {
    std::vector<std::string> labels;
    for (const MessageBoxButton& b : buttons_) labels.push_back(SjisToUtf8(b.label));
    return labels;
}

int MessageBoxContent::EscapeAnswer() const {
    // Cancel where the box has it, else the last button: No of a Yes/No box, OK of an OK box.
    for (const MessageBoxButton& b : buttons_)
        if (b.id == IDCANCEL) return b.id;
    return buttons_.back().id;
}

}  // namespace platform
