#include "platform/MessageBox.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/Headless.h"
#include "platform/MessageBoxContent.h"
#include "platform/MessageBoxWindow.h"
#include "platform/SdlLibrary.h"
#include "platform/TextCodec.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

std::mutex boxMutex;
std::deque<int> answers;
std::vector<ShownMessageBox> shown;
std::atomic<UnshownBoxSink> unshownSink{nullptr};
std::atomic<bool> englishLabels{false};
bool environmentAnswersTaken = false;

// The program itself, run headless by a test, takes its answers from the environment:
// RT_MESSAGE_BOX_ANSWERS="yes no" answers the first box Yes and the second No (ok, cancel, yes, no).
void TakeEnvironmentAnswers() {
    if (environmentAnswersTaken) return;
    environmentAnswersTaken = true;
    const char* given = std::getenv("RT_MESSAGE_BOX_ANSWERS");
    if (!given) return;
    static constexpr struct {
        const char* name;
        int id;
    } kNames[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
    std::istringstream words(given);
    for (std::string word; words >> word;) {
        for (const auto& n : kNames)
            if (::strcasecmp(word.c_str(), n.name) == 0) answers.push_back(n.id);
    }
}

int ShowHeadless(std::string_view text, std::string_view caption, UINT type) {
    const MessageBoxContent box(text, caption, type, englishLabels.load());
    std::lock_guard<std::mutex> lock(boxMutex);
    TakeEnvironmentAnswers();
    // Nobody sees the box: unscripted, it gets the answer that changes nothing, as an unshown box in a
    // window does. A Yes there would end the running copy, copy the project or quit unasked.
    int answer = box.EscapeAnswer();
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    shown.push_back({std::string(text), std::string(caption), type, answer, box.Utf8Labels()});
    std::fprintf(stderr, "[message box] %s: %s -> %d\n", SjisToUtf8(caption).c_str(), SjisToUtf8(text).c_str(),
                 answer);
    return answer;
}

int ShowReal(std::string_view text, std::string_view caption, UINT type) {
    const MessageBoxContent box(text, caption, type, englishLabels.load());
    // Without SDL no window of any kind can be had, the box's included.
    if (SdlLoaded()) {
        if (const std::optional<int> answer = RunMessageBoxWindow(box)) return *answer;
    }
    if (UnshownBoxSink sink = unshownSink.load()) {
        sink(text, caption);
    } else {
        std::fprintf(stderr, "[message box not shown] %s: %s\n", SjisToUtf8(caption).c_str(),
                     SjisToUtf8(text).c_str());
    }
    // The Escape key's answer (No, Cancel or OK) changes nothing and loses nothing: a box that nobody
    // saw must get it, since a Yes would quit, overwrite or copy for a player who was never asked.
    return box.EscapeAnswer();
}

}  // namespace

int ShowMessageBox(HWND, std::string_view text, std::string_view caption, UINT type) {
    if (IsHeadless()) return ShowHeadless(text, caption, type);
    // The box's window belongs to the thread that owns the windows; a game thread's box is shown there
    // while the game thread waits, as a modal box would keep it waiting.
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
