#include "platform/messagebox/MessageBox.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/messagebox/MessageBoxContent.h"
#include "platform/messagebox/MessageBoxWindow.h"
#include "platform/sdl/Headless.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/system/StandardError.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowMessages.h"

namespace platform {
namespace {

std::mutex boxMutex;
std::deque<int> answers;
std::vector<ShownMessageBox> shown;
std::atomic<UnshownBoxSink> unshownSink{nullptr};
std::atomic<bool> englishLabels{false};
bool environmentAnswersTaken = false;

// Each answer by the label of its button with the English labels: standard error names an answer
// so, and a script's words are these in any case.
constexpr struct {
    const char* name;
    int id;
} kAnswerNames[] = {{"OK", IDOK}, {"Cancel", IDCANCEL}, {"Yes", IDYES}, {"No", IDNO}};

const char* AnswerName(int id) {
    for (const auto& n : kAnswerNames)
        if (n.id == id) return n.name;
    return "?";
}

// The program itself, run headless by a test, takes its answers from the environment:
// RT_MESSAGE_BOX_ANSWERS="yes no" answers the first box Yes and the second No (ok, cancel, yes, no).
// A list with a word it does not know is taken not at all: without the word the answers after it
// would fall on the wrong boxes.
void TakeEnvironmentAnswers() {
    if (environmentAnswersTaken) return;
    environmentAnswersTaken = true;
    const char* given = std::getenv("RT_MESSAGE_BOX_ANSWERS");
    if (!given) return;
    std::istringstream words(given);
    std::deque<int> taken;
    for (std::string word; words >> word;) {
        const auto* known = std::find_if(std::begin(kAnswerNames), std::end(kAnswerNames),
                                         [&](const auto& n) { return ::strcasecmp(word.c_str(), n.name) == 0; });
        if (known == std::end(kAnswerNames)) {
            WriteStderrLine("RT_MESSAGE_BOX_ANSWERS=\"" + std::string(given) + "\" refused: \"" + word +
                            "\" is no answer (ok cancel yes no)");
            return;
        }
        taken.push_back(known->id);
    }
    answers.insert(answers.end(), taken.begin(), taken.end());
}

// The next scripted answer, when the box has it; a box without that button shows that the script
// and the boxes went apart, so that answer and all after it are dropped and the box gets the answer
// that changes nothing.
std::optional<int> NextAnswer(const MessageBoxContent& box) {
    if (answers.empty()) return std::nullopt;
    const int answer = answers.front();
    const auto& buttons = box.Buttons();
    if (std::any_of(buttons.begin(), buttons.end(), [&](const MessageBoxButton& b) { return b.id == answer; })) {
        answers.pop_front();
        return answer;
    }
    WriteStderrLine("message box answer \"" + std::string(AnswerName(answer)) + "\" refused: the box \"" +
                    SjisToUtf8(box.Caption()) + "\" has no such button; " + std::to_string(answers.size() - 1) +
                    " after it dropped");
    answers.clear();
    return std::nullopt;
}

int ShowHeadless(std::string_view text, std::string_view caption, UINT type) {
    const MessageBoxContent box(text, caption, type, englishLabels.load());
    std::lock_guard<std::mutex> lock(boxMutex);
    TakeEnvironmentAnswers();
    // Nobody sees the box: unscripted, it gets the answer that changes nothing, as an unshown box in a
    // window does. A Yes there would end the running copy, copy the project or quit unasked.
    const int answer = NextAnswer(box).value_or(box.EscapeAnswer());
    shown.push_back({std::string(text), std::string(caption), type, answer, box.Utf8Labels()});
    WriteStderrLine("[message box] " + SjisToUtf8(caption) + ": " + SjisToUtf8(text) + " -> " + AnswerName(answer));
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
        WriteStderrLine("[message box not shown] " + SjisToUtf8(caption) + ": " + SjisToUtf8(text));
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
