#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/ThreadHost.h"

namespace platform {
namespace {

struct Request {
    WindowMessage message;
    // A piece of work for the window thread in place of a message to the procedure.
    std::function<LRESULT()> task;
    bool done = false;
    LRESULT result = 0;
};

std::mutex queueMutex;
std::condition_variable answered;
// Wakes a window thread waiting for something to do.
std::condition_variable arrived;
std::deque<WindowMessage> queue;
std::map<UINT, size_t> posted;
std::deque<std::shared_ptr<Request>> requests;
WindowProcedure procedure;
std::thread::id server;
bool serving = false;

// Called with the lock held.
void AnswerWaitingRequestsWithZero() {
    for (auto& r : requests) r->done = true;
    requests.clear();
    answered.notify_all();
}

void ServeWaitingRequests() {
    for (;;) {
        std::shared_ptr<Request> r;
        WindowProcedure proc;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (!serving || server != std::this_thread::get_id() || requests.empty()) return;
            r = requests.front();
            requests.pop_front();
            proc = procedure;
        }
        // Unlocked: the procedure may post or send in its turn.
        LRESULT result = r->task ? r->task() : proc(r->message.hwnd, r->message.msg, r->message.wParam, r->message.lParam);
        std::lock_guard<std::mutex> lock(queueMutex);
        r->result = result;
        r->done = true;
        answered.notify_all();
    }
}

}  // namespace

bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back({hwnd, msg, wParam, lParam});
    ++posted[msg];
    arrived.notify_all();
    return true;
}

bool TakeWindowMessage(WindowMessage& out) {
    ServeWaitingRequests();
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

bool WaitWindowMessage(int timeoutMs) {
    std::unique_lock<std::mutex> lock(queueMutex);
    return arrived.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                            [] { return !queue.empty() || (serving && !requests.empty()); });
}

size_t CountPostedWindowMessages(UINT msg) {
    std::lock_guard<std::mutex> lock(queueMutex);
    auto it = posted.find(msg);
    return it == posted.end() ? 0 : it->second;
}

void ResetWindowMessages() {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    posted.clear();
    serving = false;
    procedure = nullptr;
    AnswerWaitingRequestsWithZero();
}

void ServeWindowRequests(WindowProcedure proc) {
    std::lock_guard<std::mutex> lock(queueMutex);
    procedure = std::move(proc);
    server = std::this_thread::get_id();
    serving = true;
}

void ServeWaitingWindowRequests() { ServeWaitingRequests(); }

void StopServingWindowRequests() {
    std::lock_guard<std::mutex> lock(queueMutex);
    serving = false;
    AnswerWaitingRequestsWithZero();
}

bool IsWindowThread() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return serving && server == std::this_thread::get_id();
}

namespace {

// Queues the request for the window thread and waits for its answer; 0 when the sender is told to quit
// before the window thread took it. Called with the lock held.
LRESULT WaitForAnswer(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Request>& r) {
    requests.push_back(r);
    arrived.notify_all();
    while (!r->done) {
        // The quit message does not wake this wait; it is looked for every millisecond.
        answered.wait_for(lock, std::chrono::milliseconds(1));
        if (r->done) break;
        if (IsQuitPending()) {
            // Given up before the window thread took it: it is not served later either.
            requests.erase(std::remove(requests.begin(), requests.end(), r), requests.end());
            return 0;
        }
    }
    return r->result;
}

}  // namespace

LRESULT SendWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ThreadWaitPoint();
    if (!hwnd) return 0;
    std::unique_lock<std::mutex> lock(queueMutex);
    if (!serving) return 0;
    if (server == std::this_thread::get_id()) {
        WindowProcedure proc = procedure;
        lock.unlock();
        return proc(hwnd, msg, wParam, lParam);
    }
    auto r = std::make_shared<Request>();
    r->message = {hwnd, msg, wParam, lParam};
    return WaitForAnswer(lock, r);
}

bool RunOnWindowThread(const std::function<LRESULT()>& task, LRESULT& result) {
    std::unique_lock<std::mutex> lock(queueMutex);
    if (!serving || server == std::this_thread::get_id()) return false;
    auto r = std::make_shared<Request>();
    r->task = task;
    result = WaitForAnswer(lock, r);
    return true;
}

}  // namespace platform
