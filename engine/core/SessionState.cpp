#include "engine/core/SessionState.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

SessionState::SessionState() = default;

SessionState::~SessionState() {
    // Whatever the teardown calls resolves through this session, even when
    // it is not the innermost one (the process default at exit).
    SessionState* const outer = current_;
    current_ = this;
    tearingDown_ = true;
    DestroyObjects();
    // Then newest first; something a destructor makes on the way out is
    // newer still and goes next.
    while (!order_.empty()) {
        const std::size_t slot = order_.back();
        order_.pop_back();
        const Slot s = slots_[slot];
        s.destroy(s.object);
        slots_[slot] = {};
    }
    current_ = outer == this ? nullptr : outer;
}

void SessionState::DestroyObjects() {
    // Objects first: their OnDestroy still finds tweens, physics, audio.
    SessionState* const outer = current_;
    current_ = this;
    // By index: ending objects may make state (and so grow the list).
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Slot s = slots_[order_[i]];
        if (s.endObjects) s.endObjects(s.object);
    }
    current_ = outer;
}

SessionState& SessionState::Default() {
    // Never destroyed: static destructors at exit must not tear a world down
    // under components that are still being unregistered.
    static auto* fallback = new SessionState();
    return *fallback;
}

std::size_t SessionState::NewSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void SessionState::Adopt(std::size_t slot, void* object, void (*destroy)(void*)) {
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    slots_[slot] = Slot{object, destroy};
    order_.push_back(slot);
}

SessionState::Scope::Scope() : state_(new SessionState()), previous_(current_) { current_ = state_; }

SessionState::Scope::~Scope() {
    if (current_ != state_)
        Log::EngineError("SessionState: a session ended while a newer one was still running; ending both");
    delete state_;
    current_ = previous_;
}

}  // namespace engine
