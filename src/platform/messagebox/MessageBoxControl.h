#pragma once
// What the keys and the mouse do to an open message box, as in a Windows box: the arrow keys, Tab and
// Shift+Tab move the focus from button to button (round), Enter and Space press the button that has
// the focus, Escape and the window's close give the box's Escape answer (No, Cancel or OK: what
// changes nothing), and a click presses a button when the left button goes up over the button it went
// down on. A button held down with the mouse shows pushed in while the mouse is over it.
#include <vector>

#include "platform/graphics/GraphicsTypes.h"
#include "platform/messagebox/MessageBoxContent.h"
#include "platform/messagebox/MessageBoxPicture.h"

namespace platform {

enum class MessageBoxKey { Left, Right, Up, Down, Tab, ShiftTab, Enter, Space, Escape };

class MessageBoxControl {
public:
    // `buttons`: where the box's buttons lie in the box's client area.
    MessageBoxControl(const MessageBoxContent& content, std::vector<RECT> buttons);

    void Key(MessageBoxKey key);
    // The left mouse button, in client coordinates.
    void MouseDown(POINT at);
    void MouseMove(POINT at);
    void MouseUp(POINT at);
    // The window's close button, or Alt+F4.
    void Close();

    MessageBoxLook Look() const;
    // The answer (IDOK, IDCANCEL, IDYES or IDNO) once the box is answered; 0 while it is open.
    int Answer() const { return answer_; }

private:
    int ButtonAt(POINT at) const;
    void MoveFocus(int step);

    std::vector<int> ids_;
    std::vector<RECT> buttons_;
    int escape_ = 0;
    int focus_ = 0;
    int held_ = -1;
    bool overHeld_ = false;
    int answer_ = 0;
};

}  // namespace platform
