/*
 * Runs each started thread over a shared state that holds its message queue and suspend count.
 * Starting a thread enters that state in a table by id, and a post looks it up there. The thread
 * reaches its own state through a thread-local pointer, which is null on other threads. Posts,
 * suspends and resumes change the state under its mutex and signal its one condition variable, on
 * which the thread waits both for messages and for its resume. The table's lock and a state's lock
 * are never held together.
 */
#include "platform/system/ThreadHost.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace platform {

// Shared by the handle, the id table and the thread itself, so that whichever lets go last frees it:
// a detached thread still reaches its state after the handle is closed. (Outside the unnamed
// namespace: the handle's type, which the header names, holds it.)
struct ThreadState {
    DWORD id = 0;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ThreadMessage> queue;
    // Changed only under the mutex, so a waiting thread cannot miss a change between its test and
    // its sleep; atomic so that ThreadWaitPoint can look without locking.
    std::atomic<int> suspendCount{0};
    std::atomic<bool> parked{false};
    std::atomic<bool> ended{false};
};

namespace {

// Open threads by id. Never destroyed: threads that were left running may still post while the
// program's static objects are being torn down.
struct ThreadTable {
    std::mutex mutex;
    std::unordered_map<DWORD, std::shared_ptr<ThreadState>> byId;
    DWORD nextId = 1;
};

ThreadTable& Table() {
    static ThreadTable* table = new ThreadTable;
    return *table;
}

thread_local ThreadState* currentThread = nullptr;
std::atomic<int> liveThreads{0};

// Hands out a shared pointer, so the state outlives a CloseThread that comes between the lookup
// and its use.
std::shared_ptr<ThreadState> FindThread(DWORD id) {
    ThreadTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.byId.find(id);
    return it == table.byId.end() ? nullptr : it->second;
}

// Holds the calling thread while it is suspended; the lock is the thread's own.
void ParkWhileSuspended(ThreadState& s, std::unique_lock<std::mutex>& lock) {
    if (s.suspendCount.load() == 0) return;
    s.parked.store(true);
    // The wait lets go of the mutex, so posts and the resume itself can get in while the thread is
    // parked.
    s.wake.wait(lock, [&] { return s.suspendCount.load() == 0; });
    s.parked.store(false);
}

bool HoldsQuit(const std::deque<ThreadMessage>& queue) {
    return std::any_of(queue.begin(), queue.end(), [](const ThreadMessage& m) { return m.msg == WM_QUIT; });
}

}  // namespace

struct PlatformThread {
    std::shared_ptr<ThreadState> state;
    std::thread thread;
};

int LiveThreadCount() { return liveThreads.load(); }

ThreadHandle StartThread(ThreadProcedure procedure, void* argument, DWORD* threadId) {
    auto state = std::make_shared<ThreadState>();
    ThreadTable& table = Table();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        state->id = table.nextId++;
        // Id 0 is skipped when the counter wraps, so no thread ever has it.
        if (table.nextId == 0) table.nextId = 1;
        table.byId[state->id] = state;
    }
    auto* handle = new PlatformThread{state, {}};
    try {
        // Counted before the thread exists: a short procedure could otherwise take its one away
        // first and leave the count at -1 for a moment.
        liveThreads.fetch_add(1);
        handle->thread = std::thread([state, procedure, argument] {
            currentThread = state.get();
            procedure(argument);
            currentThread = nullptr;
            // Set before the live count drops, so a thread seen as ended may still be counted
            // briefly.
            state->ended.store(true);
            liveThreads.fetch_sub(1);
        });
    } catch (const std::system_error&) {
        liveThreads.fetch_sub(1);
        std::lock_guard<std::mutex> lock(table.mutex);
        table.byId.erase(state->id);
        delete handle;
        return nullptr;
    }
    if (threadId) *threadId = state->id;
    return handle;
}

bool IsThreadRunning(ThreadHandle thread) { return thread && !thread->state->ended.load(); }

void CloseThread(ThreadHandle thread) {
    if (!thread) return;
    {
        ThreadTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.byId.erase(thread->state->id);
    }
    // A thread that closes its own handle cannot join itself.
    bool self = thread->thread.get_id() == std::this_thread::get_id();
    // The join waits at most for the thread's last few steps. One of the two calls must come
    // before the delete, as destroying a std::thread that is still joinable ends the program.
    if (thread->state->ended.load() && !self)
        thread->thread.join();
    else
        thread->thread.detach();
    delete thread;
}

int SuspendThread(ThreadHandle thread) {
    if (!thread) return -1;
    ThreadState& s = *thread->state;
    std::lock_guard<std::mutex> lock(s.mutex);
    int before = s.suspendCount.fetch_add(1);
    // A thread waiting for a message parks at once instead of when the message comes.
    s.wake.notify_all();
    return before;
}

int ResumeThread(ThreadHandle thread) {
    if (!thread) return -1;
    ThreadState& s = *thread->state;
    std::lock_guard<std::mutex> lock(s.mutex);
    int before = s.suspendCount.load();
    // From a count of 2, the first call returns 2 and wakes nobody, the second returns 1 and wakes
    // the thread; at 0 the count stays 0.
    if (before > 0) s.suspendCount.store(before - 1);
    if (before == 1) s.wake.notify_all();
    return before;
}

bool IsThreadParked(ThreadHandle thread) { return thread && thread->state->parked.load(); }

bool PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadState> s = FindThread(threadId);
    if (!s) return false;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->queue.push_back({msg, wParam, lParam});
    s->wake.notify_all();
    return true;
}

void ThreadWaitPoint() {
    // The usual case costs no lock; the count is tested again under the mutex before parking.
    if (!currentThread || currentThread->suspendCount.load() == 0) return;
    std::unique_lock<std::mutex> lock(currentThread->mutex);
    ParkWhileSuspended(*currentThread, lock);
}

bool PeekThreadMessage(ThreadMessage& out) {
    if (!currentThread) return false;
    std::unique_lock<std::mutex> lock(currentThread->mutex);
    ParkWhileSuspended(*currentThread, lock);
    if (currentThread->queue.empty()) return false;
    out = currentThread->queue.front();
    currentThread->queue.pop_front();
    return true;
}

bool PeekThreadMessageLeavingQuit(ThreadMessage& out) {
    if (!currentThread) return false;
    std::unique_lock<std::mutex> lock(currentThread->mutex);
    ParkWhileSuspended(*currentThread, lock);
    std::deque<ThreadMessage>& queue = currentThread->queue;
    // With an ordinary message queued ahead of WM_QUIT, that message stays queued too.
    if (queue.empty() || HoldsQuit(queue)) return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

int GetThreadMessage(ThreadMessage& out) {
    if (!currentThread) return -1;
    ThreadState& s = *currentThread;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        ParkWhileSuspended(s, lock);
        if (!s.queue.empty()) break;
        // A suspension also ends this wait, and the loop then parks before it looks at the queue,
        // so a message posted meanwhile is taken only after the resume.
        s.wake.wait(lock, [&] { return !s.queue.empty() || s.suspendCount.load() > 0; });
    }
    out = s.queue.front();
    s.queue.pop_front();
    return out.msg == WM_QUIT ? 0 : 1;
}

// Only looks: it neither parks a suspended thread nor takes anything from the queue.
bool IsQuitPending() {
    if (!currentThread) return false;
    std::lock_guard<std::mutex> lock(currentThread->mutex);
    return HoldsQuit(currentThread->queue);
}

}  // namespace platform
