#include "engine/app/EngineSystems.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

EngineSystems::EngineSystems(SessionMode mode) : mode_(mode), render_(std::make_unique<RenderSystem>()) {
    // The queue is the one system every session shares (other threads post
    // to it): what an earlier session left in it is not this one's.
    MainThreadQueue::Get().Clear();
    // Frame order within a phase follows the order of adding: the results
    // of other threads' work and this frame's touches first.
    added_ = {&MainThreadQueue::Get(), &input_, &TweenSystem::Get(), render_.get()};
    for (FrameSystem* s : added_) Engine::Get().AddSystem(s);
    // These install themselves, once per session, and end with it.
    Engine::Get().AddSystem(&PhysicsWorld::Get());
    AudioSystem::Install();
    AnimatorSystem::Install();
}

EngineSystems::~EngineSystems() {
    for (FrameSystem* s : added_) Engine::Get().RemoveSystem(s);
    MainThreadQueue::Get().Clear();
}

std::optional<std::uint64_t> EngineSystems::StateHash() const { return PhysicsWorld::Get().StateHash(); }

RenderSystem& EngineSystems::render() { return *render_; }

}  // namespace engine
