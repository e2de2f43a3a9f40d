#include "engine/platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Get() {
    // Never destroyed: a worker may still post while the process exits.
    static auto* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
    // A callback that drains (a nested wait) must not run its own batch twice.
    if (draining_) return 0;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        running_.swap(queue_);
    }
    draining_ = true;
    // The lock is not held while callbacks run: they may Post.
    for (auto& callback : running_) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::EngineError(std::string("main thread callback failed: ") + e.what());
        } catch (...) {
            Log::EngineError("main thread callback failed: unknown exception");
        }
    }
    const std::size_t ran = running_.size();
    running_.clear();
    draining_ = false;
    return ran;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
}

}  // namespace engine
