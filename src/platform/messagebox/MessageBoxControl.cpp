/*
 * Keeps the state of an open box as indices and ids, without drawing or waiting. The constructor
 * copies what it needs from the content; key, mouse and close calls then move the focus or set
 * answer_, and the first answer stands. Look() reports the focused and the pushed button.
 */
#include "platform/messagebox/MessageBoxControl.h"

#include <utility>

namespace platform {

MessageBoxControl::MessageBoxControl(const MessageBoxContent& content, std::vector<RECT> buttons)
    : buttons_(std::move(buttons)), escape_(content.EscapeAnswer()), focus_(content.DefaultButton()) {
    for (const MessageBoxButton& b : content.Buttons()) ids_.push_back(b.id);
}

void MessageBoxControl::MoveFocus(int step) {
    const int count = static_cast<int>(ids_.size());
    // Adding count keeps the sum from going negative: with three buttons, a step of -1 from 0
    // gives (0 - 1 + 3) % 3 = 2.
    focus_ = (focus_ + step + count) % count;
}

void MessageBoxControl::Key(MessageBoxKey key) {
    if (answer_) return;
    switch (key) {
        case MessageBoxKey::Left:
        case MessageBoxKey::Up:
        case MessageBoxKey::ShiftTab: MoveFocus(-1); return;
        case MessageBoxKey::Right:
        case MessageBoxKey::Down:
        case MessageBoxKey::Tab: MoveFocus(1); return;
        case MessageBoxKey::Enter:
        case MessageBoxKey::Space: answer_ = ids_[static_cast<size_t>(focus_)]; return;
        case MessageBoxKey::Escape: answer_ = escape_; return;
    }
}

int MessageBoxControl::ButtonAt(POINT at) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const RECT& r = buttons_[i];
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void MessageBoxControl::MouseDown(POINT at) {
    if (answer_) return;
    held_ = ButtonAt(at);
    overHeld_ = held_ >= 0;
    if (held_ >= 0) focus_ = held_;
}

void MessageBoxControl::MouseMove(POINT at) {
    // held_ outlives leaving the button, so moving back over it shows it pushed in again.
    if (held_ >= 0) overHeld_ = ButtonAt(at) == held_;
}

void MessageBoxControl::MouseUp(POINT at) {
    if (!answer_ && held_ >= 0 && ButtonAt(at) == held_) answer_ = ids_[static_cast<size_t>(held_)];
    // Cleared whether or not an answer came: a release elsewhere drops the press, but the focus
    // stays where MouseDown put it.
    held_ = -1;
    overHeld_ = false;
}

void MessageBoxControl::Close() {
    if (!answer_) answer_ = escape_;
}

MessageBoxLook MessageBoxControl::Look() const { return MessageBoxLook{focus_, overHeld_ ? held_ : -1}; }

}  // namespace platform
