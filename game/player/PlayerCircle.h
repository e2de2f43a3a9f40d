#pragma once
// PlayerCircle: the ball. Through it (and the Player interface) the rest of
// the game holds, kills, revives and inspects the player's circle. It owns
// the death (sound, counters, hiding, the level's death flow), the revive at
// the start position with the ball's start effect, the trail, the double tap
// that reloads the level, and the particle bursts of the contact rules.
//
// A death puts the ball back at its start, visible, still and holding a full
// set of moves within the same call (the revive runs up to its start effect
// at once); it is freed when the start effect ends. The trail sits on an
// object of its own so it can be switched off alone.
//
// Double tap: two releases of one finger less than reloadTapSpeed seconds
// of real time apart, neither dragged past the movement's threshold, reload
// the level; never while the ball is held. This component runs before the
// movement in every frame, so it sees the drag of the touch being released.
//
// isDead is true whenever the ball is held: after a death, during the
// level's start and reload, and inside a goal. Units: world units, seconds.
// Main thread only.
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/effects/EffectManager.h"
#include "game/objects/Circle.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"

class PlayerCircle final : public Circle, public Player {
    ZARNEL_COMPONENT(PlayerCircle)
public:
    // Before the movement (PlayerMovement::kExecutionOrder).
    static constexpr int kExecutionOrder = 10;

    engine::Ref<PlayerMovement> playerMovement;
    // Carries an ExplosionEffect; pooled copies make the bursts.
    engine::Ref<engine::GameObject> deathParticles;
    engine::Ref<engine::SpriteRenderer> rend;
    // Its object's position is where the ball revives.
    engine::Ref<EffectManager> effMan;
    engine::Ref<engine::TrailRenderer> trail;
    float reloadTapSpeed = 0.3f;  // seconds of real time
    // Optional: a template with a MoveEffect, played where the ball comes
    // back at each revive so the eye finds it.
    engine::Ref<engine::GameObject> reviveEffect;
    // World units a burst keeps from the edges of the camera's view, so it
    // shows whole when the ball dies on a wall.
    float burstMargin = 0.35f;

    PlayerCircle() { overrideAlpha = true; }

    void Awake() override;
    void Update() override;

    // ---- Player ----
    void Die() override;
    engine::Routine Revive(bool unblockMovement) override;
    void BlockMovement(bool stopMovement) override;
    void UnblockMovement(bool stopMovement) override;
    void StopMovement() override;
    void DisableTrail() override;
    void EnableTrail() override;
    void DisableTrailEmission() override;
    void EnableTrailEmission() override;
    void SetTrailGradient(const engine::Gradient& gradient) override;
    std::int32_t GetNumberDeaths() const override { return numDeaths_; }
    float GetSpeed() const override;

    void ClearTrail();
    // A burst at (x, y, 0): white, or in `particleColor` (the particle
    // systems keep their own alpha).
    void SpawnParticles(glm::vec2 spawnPosition);
    void SpawnParticles(glm::vec2 spawnPosition, const engine::Color& particleColor);

    std::int32_t numDeaths() const { return numDeaths_; }
    bool isDead() const { return isDead_; }
    glm::vec2 startPosition() const { return startPos_; }

private:
    // `position` held burstMargin inside the main camera's view.
    glm::vec2 InsideView(glm::vec2 position) const;
    void PlayReviveEffect();

    float reloadLastTap_ = 0.f;  // seconds of real time since the last tap
    std::int32_t numDeaths_ = 0;
    glm::vec2 startPos_{0.f, 0.f};
    bool isDead_ = false;
};
