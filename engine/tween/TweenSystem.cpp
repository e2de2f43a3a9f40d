#include "engine/tween/TweenSystem.h"

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace engine {

TweenSystem& TweenSystem::Instance() {
    static TweenSystem system;
    return system;
}

void TweenSystem::Install() { Engine::Get().AddSystem(&Instance()); }
void TweenSystem::Uninstall() { Engine::Get().RemoveSystem(&Instance()); }

void TweenSystem::AdvanceTweens() { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace engine
