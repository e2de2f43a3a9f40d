#pragma once
// MainThreadQueue: how work done on other threads comes back to the game.
//
// A service that waits on something slow (a child process, a file, a
// network answer) runs on its own thread and Posts a callback here; the
// frame loop drains the queue once per frame, at the start of the frame
// (the PollInput phase, as a FrameSystem the app adds), so callbacks run on
// the main thread, in the order they were posted, before that frame's
// Update sees their results. A callback posted while the queue drains runs
// at the next drain. An exception from one callback is logged and the rest
// still run.
//
// A callback may outlive what it talks about: capture a Ref<T>, never a raw
// pointer, and check it when the callback runs.
//
// Post: any thread. Drain and everything else: main thread only.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class MainThreadQueue final : public FrameSystem {
public:
    // The process's queue (the one services post to).
    static MainThreadQueue& Get();

    void Post(std::function<void()> callback);
    // Runs every callback posted before this call; returns how many ran.
    std::size_t Drain();
    std::size_t pending() const;
    // Drops what is queued without running it (tests, shutdown).
    void Clear();

    void PollInput() override { Drain(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;  // kept to reuse its storage
    bool draining_ = false;
};

}  // namespace engine
