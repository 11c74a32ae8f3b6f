#include "platform/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/Headless.h"
#include "platform/TextCodec.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

std::mutex boxMutex;
std::deque<int> answers;
std::vector<ShownMessageBox> shown;
std::atomic<UnshownBoxSink> unshownSink{nullptr};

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
    shown.push_back({std::string(text), std::string(caption), type, answer});
    std::fprintf(stderr, "[message box] %s: %s -> %d\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str(),
                 answer);
    return answer;
}

int ShowReal(std::string_view text, std::string_view caption, UINT type) {
    std::string utext = SjisToUtf8(text), ucaption = SjisToUtf8(caption);
    std::vector<SDL_MessageBoxButtonData> buttons;
    // SDL lays the buttons out in the order given; the Windows order is kept.
    switch (type & 0xF) {
        case MB_OKCANCEL:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
            break;
        case MB_YESNO:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                       {0, IDNO, "No"},
                       {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"}};
            break;
        default:
            buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
            break;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
        case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.title = ucaption.c_str();
    data.message = utext.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    // The Escape key's answer (No, Cancel or OK) changes nothing and loses nothing: the one a box
    // closed without a button gets, and the one a box that nobody saw must get, since a Yes would
    // quit, overwrite or copy for a player who was never asked.
    int escape = IDOK;
    for (const SDL_MessageBoxButtonData& button : buttons)
        if (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) escape = button.buttonid;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        if (UnshownBoxSink sink = unshownSink.load()) {
            sink(text, caption);
        } else {
            std::fprintf(stderr, "[message box not shown] %s: %s\n", ucaption.c_str(), utext.c_str());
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
