#pragma once
// RoutineScheduler: runs started routines, resuming each once its wait is over
// (frame step 5), in the order they were started.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine, bool isInvoke = false);
    void Stop(RoutineHandle handle);
    void StopAllOf(ObjectId owner, bool invokesOnly = false);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes every routine whose wait is over (once per frame).
    void Tick();
    // Drops routines whose owner is gone or inactive (called on deactivation
    // and destroy, so a dead owner's routine never resumes).
    void StopOwnersThatAreGone();
    void Clear();
    // A scene was loaded: the level clocks start again at 0
    // (Time::StartLevelClocks) and the waits of routines that live on keep
    // the time they had left.
    void RestartClocks();
    std::size_t RunningCount() const;
    // The owner of each running routine, in start order: what a soak lists
    // when the count moved.
    void ForEachRunning(const std::function<void(ObjectId owner)>& fn) const;

private:
    struct Slot {
        std::coroutine_handle<Routine::promise_type> handle;
        ObjectId owner;
        std::uint32_t generation = 1;
        bool running = false;    // exists and has not ended
        bool executing = false;  // inside resume() right now
        bool isInvoke = false;
    };
    bool WaitIsOver(const WaitState& w) const;
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    bool OwnerAlive(const Slot& s) const;

    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // running slots in start order
    std::vector<std::uint32_t> scratch_;
};

}  // namespace engine
