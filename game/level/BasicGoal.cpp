/*
 * Reacts once to the ball entering the goal: the trigger handler latches, starts the pooled effect
 * and the ring's flash, marks the condition met and hands over to the level controller's PlayerWon
 * routine. That routine asks the tagged goals whether they are complete, so in a level of several
 * goals only the last one caught gets past its test.
 */
#include "game/level/BasicGoal.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelController.h"
#include "game/player/MoveEffect.h"

ZARNEL_REGISTER(BasicGoal, "BasicGoal") {
    b.Base<Goal>()
        .Field("winEffect", &BasicGoal::winEffect)
        .Field("caughtFlashSeconds", &BasicGoal::caughtFlashSeconds);
}

void BasicGoal::Awake() {
    SetupAwake();
    // The level controller's win test finds goals by this tag; without it this goal would not be
    // counted.
    gameObject().tag = std::string(goalTag);
    if (!winEffect) engine::Log::Error("Error: No Win Effect attached to Goal Script.");
}

void BasicGoal::OnTriggerStay2D(engine::Collider2D& other) {
    if (playedEndAnimation) return;
    if (!other.CompareTag("Player")) {
        engine::Log::Info("Collided with something with no known tags, object tag: " + other.tag());
        return;
    }
    // Set before anything else starts, since the stay report repeats while the ball remains
    // inside.
    playedEndAnimation = true;
    PlayWinEffect();
    ShowCaught();
    // Must precede PlayerWon, whose win test reads it through HasCompletedWinCondition.
    winCondition = true;
    if (LevelController* level = LevelController::Instance())
        StartRoutine(level->PlayerWon());
    else
        engine::Log::Error("Error: Level Controller is Null!");
    engine::Log::Info("Collided with Player, win condition fullfilled");
}

// A missing or broken template costs the ring, never the win.
void BasicGoal::PlayWinEffect() {
    const engine::GameObject* templ = winEffect.Get();
    if (!templ) return;
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    engine::GameObject* copy = pool.Take(*templ, transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (MoveEffect* effect = copy->GetComponent<MoveEffect>()) {
        effect->PlayEffect();
        return;
    }
    engine::Log::Error("Error: Win Effect of Goal has no Move Effect.");
    // Nothing would play this copy, so it goes straight back to the pool.
    pool.GiveBack(*copy);
}

void BasicGoal::ShowCaught() {
    auto* ring = GetComponent<engine::SpriteRenderer>();
    if (!ring) return;
    // A sprite of its own: the shape may be shared with other goals.
    auto filled = ring->sprite ? std::make_shared<engine::Sprite>(*ring->sprite) : std::make_shared<engine::Sprite>();
    if (filled->shape == engine::SpriteShape::Ring) filled->thickness = 1.f;
    ring->sprite = filled;
    // Taken before the white is written, or the fade would end on white.
    const engine::Color settled = ring->color;
    ring->color = engine::Color::White();
    engine::Ref<engine::SpriteRenderer> ref(*ring);
    // k runs from 0 (white) to 1 (settled). OutQuad is fast at first: halfway, at 0.225 of 0.45
    // seconds, k is already 0.75. The Ref lets a step skip a destroyed renderer.
    engine::Tween::To<float>([] { return 0.f; },
                             [ref, settled](float k) {
                                 if (engine::SpriteRenderer* r = ref.Get())
                                     r->color = engine::Color::Lerp(engine::Color::White(), settled, k);
                             },
                             1.f, caughtFlashSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(*ring);
}
