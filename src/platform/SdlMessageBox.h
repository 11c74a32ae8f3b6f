#pragma once
// What the system message box hands SDL: the texts in UTF-8 and the buttons of the box's MB_ style in
// the Windows order, labelled as a Windows system of the program's language labels them.
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

class SdlMessageBox {
public:
    // Shift-JIS texts; English labels the buttons "OK", "Cancel", "Yes", "No", otherwise they read as
    // on a Japanese system.
    SdlMessageBox(std::string_view text, std::string_view caption, UINT type, bool english);
    // The description points into the object's own texts.
    SdlMessageBox(const SdlMessageBox&) = delete;
    SdlMessageBox& operator=(const SdlMessageBox&) = delete;

    const SDL_MessageBoxData& Data() const { return data_; }
    // The answer of the Escape key (No, Cancel or OK): what a box closed without a button gets.
    int EscapeAnswer() const;

private:
    std::string text_;
    std::string caption_;
    std::vector<std::string> labels_;
    std::vector<SDL_MessageBoxButtonData> buttons_;
    SDL_MessageBoxData data_{};
};

}  // namespace platform
