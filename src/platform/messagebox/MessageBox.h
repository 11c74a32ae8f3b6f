#pragma once
// The system message box. Texts are the program's Shift-JIS; the box is a window of the program's own
// that draws them with the program's glyphs (MessageBoxWindow). In headless mode the box is written to
// standard error and answered from a scripted queue.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Shows a box of the given MB_ style and returns the IDOK/IDCANCEL/IDYES/IDNO answer. A box that
// cannot be shown in a windowed run (no display to show it on) is told to the sink below, or to
// standard error without one, and answered as the Escape key answers it: No, Cancel or OK.
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

// True once a box was answered as its close button answers it because the main window it belonged
// to was taken away by the window system: what followed the answer, the program did in the player's
// stead (a first start's data-copy question, answered so, fails the start).
bool ABoxWentWithTheWindow();

// From now on every box, the one open and those to come, is answered as its close button answers it
// (No, Cancel or OK) without waiting for the player, who asked from the terminal for the program's end.
void CloseEveryBox();

// The buttons of the system boxes read as on a Japanese system ("はい", "いいえ", "キャンセル", "OK"),
// or in English when the settings turn the program's dialogs to English.
void SetMessageBoxEnglish(bool english);

// Where a box that could not be shown is told (Shift-JIS texts as given); nullptr puts standard
// error back.
using UnshownBoxSink = void (*)(std::string_view text, std::string_view caption);
void SetUnshownBoxSink(UnshownBoxSink sink);

// Headless answers, taken in order; when none is queued the box gets the answer its Escape key gives
// (No, Cancel or OK), as a box that cannot be shown does.
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

// Every box shown in headless mode, oldest first (Shift-JIS texts as given).
struct ShownMessageBox {
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
    // The buttons' labels as a shown box would have them (UTF-8), in their order.
    std::vector<std::string> buttons;
};
std::vector<ShownMessageBox> ShownMessageBoxes();
void ClearShownMessageBoxes();

}  // namespace platform
