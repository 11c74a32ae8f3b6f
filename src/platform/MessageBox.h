#pragma once
// The system message box. Texts are the program's Shift-JIS; the box shows them as UTF-8. In headless
// mode the box is written to standard error and answered from a scripted queue.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Shows a box of the given MB_ style and returns the IDOK/IDCANCEL/IDYES/IDNO answer.
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

// Headless answers, taken in order; when none is queued the box gets its default answer (the first
// button: IDOK or IDYES).
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();

// Every box shown in headless mode, oldest first (Shift-JIS texts as given).
struct ShownMessageBox {
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
};
std::vector<ShownMessageBox> ShownMessageBoxes();
void ClearShownMessageBoxes();

}  // namespace platform
