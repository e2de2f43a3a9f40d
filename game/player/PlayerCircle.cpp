/*
 * Runs the ball's life from a tap or a death to its revival, and handles its trail and pooled
 * bursts. Die counts the death, holds and hides the ball, then tells the level, which starts
 * Revive; Revive puts it back at startPos_, waits for the start effect and can then free it. These
 * steps share isDead_: BlockMovement raises it, UnblockMovement clears it, and both pass the hold
 * on to PlayerMovement. Awake has to run first, since it records startPos_.
 */
#include "game/player/PlayerCircle.h"

#include <climits>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/player/ExplosionEffect.h"
#include "game/player/MoveEffect.h"
#include "game/player/PlayerAchievements.h"

ZARNEL_REGISTER(PlayerCircle, "PlayerCircle") {
    b.Order(PlayerCircle::kExecutionOrder)
        .Base<Circle>()
        .Field("playerMovement", &PlayerCircle::playerMovement)
        .Field("deathParticles", &PlayerCircle::deathParticles)
        .Field("rend", &PlayerCircle::rend)
        .Field("effMan", &PlayerCircle::effMan)
        .Field("trail", &PlayerCircle::trail)
        .Field("reloadTapSpeed", &PlayerCircle::reloadTapSpeed)
        .Field("reviveEffect", &PlayerCircle::reviveEffect)
        .Field("burstMargin", &PlayerCircle::burstMargin);
}

void PlayerCircle::Awake() {
    // A missing reference is only reported here; the methods below test each one before use, so a
    // ball without a trail or a renderer can still die and revive.
    if (!rend) engine::Log::Error("Error: No Sprite Renderer attached to PlayerCircle Script.");
    if (!effMan) engine::Log::Error("Error: No Effect Manager attached to PlayerCircle Script.");
    if (!deathParticles) engine::Log::Error("Error: No Particles attached to PlayerCircle Script.");
    if (!trail) engine::Log::Error("Error: No Trail attached to PlayerCircle Script.");
    if (!playerMovement) engine::Log::Warning("Warning: No PlayerMovement attached to PlayerCircle Script.");
    // Without its effect manager the ball revives where it was created.
    const glm::vec3 start = effMan ? effMan->transform().position() : transform().position();
    // Read once and kept: Revive moves this same object, so its position later on need not be the
    // start.
    startPos_ = {start.x, start.y};
    // The first tap of the scene cannot complete a double tap.
    reloadLastTap_ = reloadTapSpeed;
}

void PlayerCircle::Update() {
    // Unscaled, so the slow motion of an aim does not stretch the double-tap window.
    reloadLastTap_ += engine::Time::unscaledDeltaTime();
    if (engine::Input::touchCount() != 1) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    // Leaves before the timer is reset, so a dragged release neither completes a double tap nor
    // starts one.
    if (playerMovement && playerMovement->ReleaseIsDrag(touch)) return;
    if (touch.phase != engine::TouchPhase::Ended) return;
    // With reloadTapSpeed at 0.3, a release 0.2 s after the last one reloads (0.3 > 0.2); one 0.3
    // s or more after it only starts a new pair.
    if (reloadTapSpeed > reloadLastTap_ && !isDead_) {
        if (LevelController* level = LevelController::Instance()) StartRoutine(level->ReloadLevel());
    }
    // Reset for a held ball too, so a tap made during the hold can be the first of a pair finished
    // after it.
    reloadLastTap_ = 0.f;
}

// ---- death and revival ----

void PlayerCircle::Die() {
    // A death can come in the middle of an aim, while time is slowed; the time scales go back
    // before the rest of the death runs.
    GameController::ResetTimeScales();
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("death");
    if (GameController* gc = GameController::Instance()) gc->IncNumOfDeaths(1);
    if (PlayerAchievements* rules = PlayerAchievements::Find()) {
        rules->UnlockAchievementFirstOfMany();
        rules->UnlockAchievementGettingTheHangOfIt();
    }
    // Stays at INT_MAX once there, as one more step would be a signed overflow.
    if (numDeaths_ != INT_MAX) ++numDeaths_;
    // Has to come before PlayerDied below: the revive may free the ball inside that call, and a
    // hold set after it would then stay on.
    BlockMovement(true);
    if (rend) rend->SetEnabled(false);
    // The trail goes before the level hears of the death: the revive it
    // starts runs at once, and without a start effect to wait for it frees
    // the ball and brings the trail back inside this very call.
    if (trail) trail->gameObject().SetActive(false);
    // Raises playerDied and starts the revive, whose first steps run now.
    if (LevelController* level = LevelController::Instance()) level->PlayerDied();
}

engine::Routine PlayerCircle::Revive(bool unblockMovement) {
    if (playerMovement) playerMovement->ResetMoves();
    engine::Transform& moved = effMan ? effMan->transform() : transform();
    moved.SetPosition({startPos_, 0.f});
    // Moving the ball does not take its speed away. After a hold that left the body moving, such
    // as a goal's, it would drift off the start at once.
    StopMovement();
    if (rend) rend->SetEnabled(true);
    PlayReviveEffect();
    if (EffectManager* manager = effMan.Get()) {
        const engine::RoutineHandle effect = StartRoutine(manager->StartEffect());
        // The ball stays held until the start effect's routine ends.
        co_await effect;
    }
    // With false the ball is back in place but still held, and whoever asked for the revive has to
    // call UnblockMovement later.
    if (unblockMovement) UnblockMovement(false);
    // Cleared before it is shown again, so no streak joins the place of death to the start.
    ClearTrail();
    EnableTrail();
}

void PlayerCircle::BlockMovement(bool stopMovement) {
    // Set for any hold, not just a death: a goal holds the ball through here too, and the contact
    // rules then spare it.
    isDead_ = true;
    if (playerMovement) playerMovement->BlockMovement(stopMovement);
}

void PlayerCircle::UnblockMovement(bool stopMovement) {
    isDead_ = false;
    if (playerMovement) playerMovement->UnblockMovement(stopMovement);
}

void PlayerCircle::StopMovement() {
    if (playerMovement) playerMovement->StopMovement();
}

float PlayerCircle::GetSpeed() const {
    // A ball without a movement or a body counts as at rest; otherwise a velocity of (3, 4) gives
    // 5.
    if (!playerMovement || !playerMovement->body) return 0.f;
    return glm::length(playerMovement->body->velocity());
}

// ---- trail ----

void PlayerCircle::DisableTrail() {
    if (trail) trail->gameObject().SetActive(false);
}

void PlayerCircle::EnableTrail() {
    if (trail) trail->gameObject().SetActive(true);
}

void PlayerCircle::DisableTrailEmission() {
    // Only the flag changes and the trail's object stays active, unlike in DisableTrail.
    if (trail) trail->emitting = false;
}

void PlayerCircle::EnableTrailEmission() {
    if (trail) trail->emitting = true;
}

void PlayerCircle::SetTrailGradient(const engine::Gradient& gradient) {
    if (trail) trail->colorGradient = gradient;
}

void PlayerCircle::ClearTrail() {
    if (trail) trail->Clear();
}

// ---- bursts ----

void PlayerCircle::SpawnParticles(glm::vec2 spawnPosition) { SpawnParticles(spawnPosition, engine::Color::White()); }

void PlayerCircle::SpawnParticles(glm::vec2 spawnPosition, const engine::Color& particleColor) {
    if (!deathParticles) return;
    engine::GameObject* copy = engine::ObjectPool::Get().Take(*deathParticles, {InsideView(spawnPosition), 0.f});
    ExplosionEffect* burst = copy->GetComponent<ExplosionEffect>();
    if (!burst) {
        engine::Log::Error("Error: Death Particles '" + deathParticles->name + "' have no Explosion Effect.");
        // Without the component nothing would play or return this copy, so it goes back to the
        // pool here.
        engine::ObjectPool::Get().GiveBack(*copy);
        return;
    }
    // Tinted before playing, so that the first particles already have the colour.
    burst->SetColor(particleColor);
    burst->PlayEffect();
}

glm::vec2 PlayerCircle::InsideView(glm::vec2 position) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return position;
    const glm::vec3 c = cam->transform().position();
    const glm::vec2 half = cam->ViewHalfExtents() - glm::vec2(burstMargin);
    // A margin of half the view or more leaves no room to clamp into, and the lower bound could
    // pass the upper one; the position is then used as it is.
    if (half.x <= 0.f || half.y <= 0.f) return position;
    // With the camera at (0, 0), half extents (5, 9) and a margin of 0.35, the limits are 4.65 and
    // 8.65, so a death at (4.9, 2) bursts at (4.65, 2).
    return glm::clamp(position, glm::vec2(c.x, c.y) - half, glm::vec2(c.x, c.y) + half);
}

void PlayerCircle::PlayReviveEffect() {
    const engine::GameObject* templ = reviveEffect.Get();
    if (!templ) return;
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    engine::GameObject* copy = pool.Take(*templ, {startPos_, 0.f});
    if (MoveEffect* effect = copy->GetComponent<MoveEffect>()) {
        // The effect's sequence gives the copy back when it ends, so this path must not do it as
        // well.
        effect->PlayEffect();
        return;
    }
    engine::Log::Error("Error: Revive Effect '" + templ->name + "' has no Move Effect.");
    pool.GiveBack(*copy);
}
