#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

void Engine::AddSystem(FrameSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

int Engine::RunFrame() {
    World& world = World::Get();
    for (FrameSystem* s : systems_) s->PollInput();
    const int steps = Time::BeginFrame();
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        world.RunFixedUpdate();
        const float step = Time::fixedDeltaTime();
        for (FrameSystem* s : systems_) s->FixedStep(step);
        Time::EndFixedStep();
    }
    world.RunStarts();
    world.RunUpdate();
    world.RunRoutines();
    for (FrameSystem* s : systems_) s->AdvanceTweens();
    for (FrameSystem* s : systems_) s->AdvanceAnimators();
    world.RunLateUpdate();
    for (FrameSystem* s : systems_) s->Render();
    world.EndOfFrame();
    for (FrameSystem* s : systems_) s->EndOfFrame();
    Time::EndFrame();
    return steps;
}

void Engine::ApplicationPause(bool paused) { World::Get().RunApplicationPause(paused); }

}  // namespace engine
