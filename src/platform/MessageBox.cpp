#include "platform/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/Headless.h"
#include "platform/SdlMessageBox.h"
#include "platform/TextCodec.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

std::mutex boxMutex;
std::deque<int> answers;
std::vector<ShownMessageBox> shown;
std::atomic<UnshownBoxSink> unshownSink{nullptr};
std::atomic<bool> englishLabels{false};

int DefaultAnswer(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        default:
            return IDOK;
    }
}

int ShowHeadless(std::string_view text, std::string_view caption, UINT type) {
    std::lock_guard<std::mutex> lock(boxMutex);
    int answer = DefaultAnswer(type);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    const SdlMessageBox box(text, caption, type, englishLabels.load());
    std::vector<std::string> buttons;
    for (int i = 0; i < box.Data().numbuttons; ++i) buttons.emplace_back(box.Data().buttons[i].text);
    shown.push_back({std::string(text), std::string(caption), type, answer, std::move(buttons)});
    std::fprintf(stderr, "[message box] %s: %s -> %d\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str(),
                 answer);
    return answer;
}

int ShowReal(std::string_view text, std::string_view caption, UINT type) {
    const SdlMessageBox box(text, caption, type, englishLabels.load());
    // The Escape key's answer (No, Cancel or OK) changes nothing and loses nothing: the one a box
    // closed without a button gets, and the one a box that nobody saw must get, since a Yes would
    // quit, overwrite or copy for a player who was never asked.
    const int escape = box.EscapeAnswer();
    int pressed = 0;
    if (SDL_ShowMessageBox(&box.Data(), &pressed) != 0) {
        if (UnshownBoxSink sink = unshownSink.load()) {
            sink(text, caption);
        } else {
            std::fprintf(stderr, "[message box not shown] %s: %s\n", box.Data().title, box.Data().message);
        }
        return escape;
    }
    return pressed < 0 ? escape : pressed;
}

}  // namespace

int ShowMessageBox(HWND, std::string_view text, std::string_view caption, UINT type) {
    if (IsHeadless()) return ShowHeadless(text, caption, type);
    // SDL shows boxes on the thread that owns the windows; a game thread's box is shown there while
    // the game thread waits, as a modal box would keep it waiting.
    LRESULT answer = 0;
    if (RunOnWindowThread([&] { return static_cast<LRESULT>(ShowReal(text, caption, type)); }, answer)) {
        return static_cast<int>(answer);
    }
    return ShowReal(text, caption, type);
}

void SetUnshownBoxSink(UnshownBoxSink sink) { unshownSink.store(sink); }

void SetMessageBoxEnglish(bool english) { englishLabels.store(english); }

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> lock(boxMutex);
    answers.push_back(answer);
}

void ClearMessageBoxAnswers() {
    std::lock_guard<std::mutex> lock(boxMutex);
    answers.clear();
}

std::vector<ShownMessageBox> ShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return shown;
}

void ClearShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    shown.clear();
}

}  // namespace platform
