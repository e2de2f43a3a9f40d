#pragma once
// One engine session per benchmark: FreshSession() ends the one before (its
// objects, tweens, bodies, settings) and starts an empty one, so a benchmark
// never measures what an earlier one left behind.
#include <memory>

#include "engine/core/SessionState.h"

namespace zarnel_bench {

inline void FreshSession() {
    // Never destroyed: the last benchmark's session may go with the process.
    static auto* current = new std::unique_ptr<engine::SessionState::Scope>();
    current->reset();
    *current = std::make_unique<engine::SessionState::Scope>();
}

// The objects of this session go now (a GL scene frees its GL objects while
// its context still exists).
inline void EndObjects() { engine::SessionState::Current().DestroyObjects(); }

}  // namespace zarnel_bench
