/*
 * Clones a template object at this element's screen position, plays its effect and a sound, and
 * schedules the clone's removal.
 */
#include "game/ui/MenuEaterEgg.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/GameHooks.h"
#include "game/player/ExplosionEffect.h"

ZARNEL_REGISTER(MenuEaterEgg, "MenuEaterEgg") {
    b.Field("burst", &MenuEaterEgg::burst).Method("SpawnParticles", &MenuEaterEgg::SpawnParticles);
}

// The depth offset is added along world z, not along the camera's own view direction.
void MenuEaterEgg::SpawnParticles() {
    const engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* original = burst.Get();
    if (!camera || !original) {
        engine::Log::Error(camera ? "Error: No burst template attached to the Menu Eater Egg."
                                  : "Error: No Main Camera for the Menu Eater Egg.");
        return;
    }
    // The element sits on an overlay canvas: its world place is its screen place.
    const glm::vec3 at = camera->ScreenToWorldPoint(transform().position()) + glm::vec3(0.f, 0.f, kDepth);
    engine::World& world = engine::World::Get();
    // The quaternion lists w first, so this is no rotation.
    engine::GameObject* copy = world.Instantiate(*original, at, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Activated explicitly, so the template itself can stay inactive in the scene.
    copy->SetActive(true);
    if (auto* effect = copy->GetComponent<ExplosionEffect>())
        effect->PlayOneShotEffect();
    else
        engine::Log::Error("Error: The Menu Eater Egg's burst has no Explosion Effect.");
    if (GameAudioHook* audio = GameHooks::Find<GameAudioHook>()) audio->Play("bounce");
    // Reached even when the copy has no effect, so it is still removed.
    world.Destroy(copy, kLifetime);
}
