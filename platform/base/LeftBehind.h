#pragma once
// Work that may sit inside a foreign library's call (a speech service that does not answer,
// a recognition that does not return) ended without waiting for it: what it uses is handed
// over with it, and a process that still has such work at its end skips the destructors of
// static objects that the work might still reach.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::base {

class LeftBehind {
public:
    // Destroys `owner` on a thread of its own and waits for that at most `wait`; true if it
    // ended in time. Otherwise it ends whenever its destructor returns, and counts until then.
    static bool EndWithin(std::shared_ptr<void> owner, std::chrono::milliseconds wait) {
        struct Ending {
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false;
            bool behind = false;
        };
        auto ending = std::make_shared<Ending>();
        std::thread ender([owner = std::move(owner), ending]() mutable {
            owner.reset();
            const std::lock_guard lock(ending->mutex);
            ending->done = true;
            if (ending->behind)
                State().fetch_sub(1);
            ending->ended.notify_all();
        });
        std::unique_lock lock(ending->mutex);
        if (ending->ended.wait_for(lock, wait, [&] { return ending->done; })) {
            lock.unlock();
            ender.join();
            return true;
        }
        ending->behind = true;
        State().fetch_add(1);
        ender.detach();
        return false;
    }

    // How many are still running.
    static int Count() { return State().load(); }

private:
    // Never destroyed: a thread left behind may end after static destruction began.
    static std::atomic<int>& State() {
        static auto* count = new std::atomic<int>(0);
        return *count;
    }
};

} // namespace platform::base
