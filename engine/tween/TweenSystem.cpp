/*
 * Forwards the frame's scaled and unscaled deltas to the tween library through a session-held
 * system object.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace engine {

// Looked up on each call, so the result follows the current session.
TweenSystem& TweenSystem::Get() { return SessionState::Current().Get<TweenSystem>(); }

void TweenSystem::Install() { Engine::Get().AddSystem(&Get()); }
void TweenSystem::Uninstall() { Engine::Get().RemoveSystem(&Get()); }

void TweenSystem::AdvanceTweens() { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace engine
