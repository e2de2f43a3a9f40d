/*
 * Drives a frame by alternating the World's passes with passes over the registered systems. The
 * Engine is held by the current SessionState, and so is its list of systems. Those are borrowed
 * pointers, so a system must be removed before it is destroyed.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Engine& Engine::Get() { return SessionState::Current().Get<Engine>(); }

void Engine::AddSystem(FrameSystem* system) {
    // Adding a system twice keeps its first place and avoids calling it twice per phase.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

// Systems are visited by index: one may be added (or removed) from inside a
// phase, which would invalidate an iterator.
template <typename F>
static void EachSystem(const std::vector<FrameSystem*>& systems, F&& f) {
    // The size is read again on each turn, so a system added during a phase still gets that
    // phase's call.
    for (std::size_t i = 0; i < systems.size(); ++i) f(systems[i]);
}

int Engine::RunFrame() {
    World& world = World::Get();
    EachSystem(systems_, [&](FrameSystem* s) { s->PollInput(); });
    // With 0 steps the frame goes straight on to the Starts.
    const int steps = Time::BeginFrame();
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        world.RunFixedUpdate();
        const float step = Time::fixedDeltaTime();
        EachSystem(systems_, [&](FrameSystem* s) { s->FixedStep(step); });
        Time::EndFixedStep();
    }
    world.RunStarts();
    world.RunUpdate();
    world.RunRoutines();
    EachSystem(systems_, [&](FrameSystem* s) { s->AdvanceTweens(); });
    EachSystem(systems_, [&](FrameSystem* s) { s->AdvanceAnimators(); });
    world.RunLateUpdate();
    EachSystem(systems_, [&](FrameSystem* s) { s->Render(); });
    // The World finishes its frame before the systems finish theirs; Time closes the frame after
    // both.
    world.EndOfFrame();
    EachSystem(systems_, [&](FrameSystem* s) { s->EndOfFrame(); });
    Time::EndFrame();
    return steps;
}

void Engine::ApplicationPause(bool paused) {
    World::Get().RunApplicationPause(paused);
    EachSystem(systems_, [&](FrameSystem* s) { s->ApplicationPause(paused); });
}

}  // namespace engine
