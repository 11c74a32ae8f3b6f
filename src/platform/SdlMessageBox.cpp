/*
 * Turns a Windows-style message box request into the description SDL takes. The style's low bits
 * choose the buttons and the next four the icon; the constructor converts the texts to UTF-8 and
 * fills data_ with pointers into its own members, so the object must outlive any use of that
 * description.
 */
#include "platform/SdlMessageBox.h"

#include "platform/TextCodec.h"

namespace platform {
namespace {

enum { LABEL_OK, LABEL_CANCEL, LABEL_YES, LABEL_NO, LABEL_NUM };
// [English][label], Shift-JIS as the program's other texts.
const char* const kLabels[2][LABEL_NUM] = {{"OK", "キャンセル", "はい", "いいえ"}, {"OK", "Cancel", "Yes", "No"}};

// One button before its text is known: label is the second index into kLabels, id the answer
// returned.
struct BUTTON {
    Uint32 flags;
    int id;
    int label;
};

constexpr Uint32 RETURN_KEY = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 ESCAPE_KEY = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

// SDL lays the buttons out in the order given; the Windows order is kept.
std::vector<BUTTON> ButtonsOf(UINT type) {
    // With MB_YESNO | MB_ICONWARNING, 0x34, the mask leaves 4 and gives Yes and No; IconFlags sees
    // 0x30.
    switch (type & 0xF) {
        case MB_OKCANCEL: return {{RETURN_KEY, IDOK, LABEL_OK}, {ESCAPE_KEY, IDCANCEL, LABEL_CANCEL}};
        case MB_YESNO: return {{RETURN_KEY, IDYES, LABEL_YES}, {ESCAPE_KEY, IDNO, LABEL_NO}};
        case MB_YESNOCANCEL:
            return {{RETURN_KEY, IDYES, LABEL_YES}, {0, IDNO, LABEL_NO}, {ESCAPE_KEY, IDCANCEL, LABEL_CANCEL}};
        // A lone OK takes both keys, so Escape answers IDOK.
        default: return {{RETURN_KEY | ESCAPE_KEY, IDOK, LABEL_OK}};
    }
}

Uint32 IconFlags(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONWARNING: return SDL_MESSAGEBOX_WARNING;
        default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

}  // namespace

SdlMessageBox::SdlMessageBox(std::string_view text, std::string_view caption, UINT type, bool english)
    : text_(SjisToUtf8(text)), caption_(SjisToUtf8(caption)) {
    const std::vector<BUTTON> buttons = ButtonsOf(type);
    // Every label is in place before the buttons point at them.
    for (const BUTTON& b : buttons) labels_.push_back(SjisToUtf8(kLabels[english ? 1 : 0][b.label]));
    // A short string keeps its characters inside the object, so a labels_ that grew after this
    // would leave these pointers dangling.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons_.push_back({buttons[i].flags, buttons[i].id, labels_[i].c_str()});
    data_.flags = IconFlags(type);
    data_.title = caption_.c_str();
    data_.message = text_.c_str();
    data_.numbuttons = static_cast<int>(buttons_.size());
    data_.buttons = buttons_.data();
}

// For MB_YESNOCANCEL this is IDCANCEL, as No carries no key flag there.
int SdlMessageBox::EscapeAnswer() const {
    for (const SDL_MessageBoxButtonData& button : buttons_)
        if (button.flags & ESCAPE_KEY) return button.buttonid;
    return IDOK;
}

}  // namespace platform
