/*
 * Messages wait in one unbounded first-in, first-out queue, while a separate tally per message
 * number counts every post; one mutex guards both.
 */
#include "platform/WindowMessages.h"

#include <deque>
#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex mutex;
std::deque<WindowMessage> queue;
// Taking a message does not lower its count: after two posts of WM_CLOSE and one take, the count
// is still 2.
std::map<UINT, size_t> posted;

}  // namespace

bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back({hwnd, msg, wParam, lParam});
    ++posted[msg];
    return true;
}

bool TakeWindowMessage(WindowMessage& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

size_t CountPostedWindowMessages(UINT msg) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = posted.find(msg);
    return it == posted.end() ? 0 : it->second;
}

void ResetWindowMessages() {
    std::lock_guard<std::mutex> lock(mutex);
    queue.clear();
    posted.clear();
}

}  // namespace platform
