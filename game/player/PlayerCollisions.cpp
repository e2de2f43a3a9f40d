/*
 * Turns each touch into calls on the ball's other components: PlayerCircle dies, is held or shows
 * a burst, PlayerMovement re-launches the body, PlayerColorController takes a new colour. A solid
 * contact passes the bounce budget first and then the branch for its tag, with other shapes
 * falling through to a plain bounce. Trigger areas have their own handler and spend no budget.
 * Awake has to run before the first contact, because it saves the full budget.
 */
#include "game/player/PlayerCollisions.h"

#include <climits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "game/core/GameController.h"
#include "game/objects/BreakableColorRectangle.h"
#include "game/objects/ColorRectangle.h"
#include "game/objects/GhostRectangle.h"
#include "game/objects/PlayerColorUtils.h"
#include "game/player/PlayerAchievements.h"

ZARNEL_REGISTER(PlayerCollisions, "PlayerCollisions") {
    b.Field("player", &PlayerCollisions::player)
        .Field("playerMov", &PlayerCollisions::playerMov)
        .Field("colMultiplier", &PlayerCollisions::colMultiplier)
        .Field("maxBounces", &PlayerCollisions::maxBounces);
}

void PlayerCollisions::Awake() {
    if (!player) engine::Log::Error("Error: No Player script attached to the Player Movement!");
    if (!playerMov) engine::Log::Error("Error: No PlayerMov script attached to the Player Movement!");
    // Not reported when missing, since a ball without a colour is a valid setup.
    playerColorController = GetComponent<PlayerColorController>();
    // maxBounces itself is the running count, so the full budget is kept apart for the refill in
    // OnCollisionEnter2D.
    _maxBounces = maxBounces;
}

glm::vec2 PlayerCollisions::BodyPosition() const {
    if (playerMov && playerMov->body) return playerMov->body->position();
    const glm::vec3 p = transform().position();
    return {p.x, p.y};
}

glm::vec2 PlayerCollisions::BurstPoint(const engine::Collision2D& collision) const {
    const glm::vec2 centre = BodyPosition();
    if (collision.contactCount < 1) return centre;
    // A centre at (0, 0) and a contact at (0.5, 0) give (0.25, 0). Without a contact point the
    // centre alone is used.
    return (centre + collision.GetContact(0).point) * 0.5f;
}

engine::Color PlayerCollisions::BallColor() const {
    if (const PlayerColorController* colour = playerColorController.Get())
        return PlayerColorUtils::GetColor(colour->currentColor);
    return engine::Color::White();
}

void PlayerCollisions::Bounce(const engine::Collision2D& collision) {
    if (playerMov) playerMov->ShootBody(colMultiplier, collision.velocity);
}

void PlayerCollisions::OnCollisionEnter2D(const engine::Collision2D& collision) {
    PlayerCircle* ball = player.Get();
    engine::GameObject* other = collision.gameObject();
    if (!ball || !other) return;  // the rules need the ball (reported at creation)

    // With a budget of 2, two contacts bring it to 1 and then 0; the third finds 0, kills the ball
    // whatever the other object's tag, and sets it back to 2. A budget set to 0 makes each contact
    // deadly.
    if (maxBounces == 0) {
        if (!ball->isDead()) {
            ball->Die();
            ball->SpawnParticles(BurstPoint(collision));
        }
        maxBounces = _maxBounces;
        return;
    }
    // Stops at INT_MIN, where one more step would be a signed overflow. A held ball's contacts are
    // spent as well, since the branches that ignore them come later.
    if (maxBounces != INT_MIN) --maxBounces;  // an unlimited budget counts down forever

    if (other->CompareTag("Wall") || other->CompareTag("Enemy")) {
        if (ball->isDead()) return;
        // The burst goes before the death: Die puts the ball back at its start and the level's
        // playerDied resets its colour, so afterwards neither the place nor the colour of the hit
        // could be read.
        ball->SpawnParticles(BurstPoint(collision), BallColor());
        ball->Die();
        return;
    }

    if (other->CompareTag("Color")) {
        if (ball->isDead()) return;
        // Searched up through the parents, so the tagged collider may sit on a child of the
        // changer.
        const ColorRectangle* changer = other->GetComponentInParent<ColorRectangle>();
        if (!changer) {
            // Content fault: bounce it like a plain shape rather than let it pass unhandled.
            engine::Log::Error("Error: Object '" + other->name + "' is tagged Color but has no Color Rectangle.");
        } else if (PlayerColorController* colour = playerColorController.Get();
                   colour && changer->insideColor != colour->currentColor) {
            // Only a real change is counted: a changer of the ball's own colour skips this branch
            // and just bounces it.
            if (GameController* gc = GameController::Instance()) gc->IncNumColorShifts(1);
            if (PlayerAchievements* rules = PlayerAchievements::Find()) {
                rules->UnlockAchievementshifter();
                rules->UnlockAchievementMasterCamouflage();
            }
            colour->SetCurrentColor(changer->insideColor);
        }
        // Comes after the change, so the burst shows the colour the ball has just taken.
        ball->SpawnParticles(BurstPoint(collision), BallColor());
        Bounce(collision);
        return;
    }

    if (other->CompareTag("BreakColor")) {
        if (ball->isDead()) return;
        const BreakableColorRectangle* breakable = other->GetComponentInParent<BreakableColorRectangle>();
        PlayerColorController* colour = playerColorController.Get();
        if (!breakable) {
            engine::Log::Error("Error: Object '" + other->name +
                               "' is tagged BreakColor but has no Breakable Color Rectangle.");
            // Unlike a Color object without its component, this one gives neither a bounce nor a
            // burst.
            return;
        }
        if (!colour) return;  // a ball without colour neither bounces nor dies here
        if (breakable->objectColor == colour->currentColor)
            Bounce(collision);
        else
            ball->Die();
        // After a death the colour is already the start colour again.
        ball->SpawnParticles(BurstPoint(collision), BallColor());
        return;
    }

    // Plain shapes bounce; a held ball's re-launch does nothing, its burst still shows.
    ball->SpawnParticles(BurstPoint(collision), BallColor());
    Bounce(collision);
}

void PlayerCollisions::OnTriggerEnter2D(engine::Collider2D& other) {
    PlayerCircle* ball = player.Get();
    if (!ball) return;
    engine::GameObject& area = other.gameObject();
    if (area.CompareTag("Goal")) {
        // Raises isDead while the body keeps its speed, so a wall touched on the way into the goal
        // no longer kills.
        ball->BlockMovement(false);
        return;
    }
    if (area.CompareTag("Ghost") && !ball->isDead()) {
        // Looked up on the area itself and not its parents, so the component has to sit on the
        // object with the trigger.
        const GhostRectangle* ghost = area.GetComponent<GhostRectangle>();
        const PlayerColorController* colour = playerColorController.Get();
        if (!ghost) engine::Log::Error("Error: Object '" + area.name + "' is tagged Ghost but has no Ghost Rectangle.");
        // Passing takes two known and equal colours: a WHITE ball goes through a WHITE ghost
        // without a burst. If either component is missing, the ball dies.
        if (colour && ghost && colour->currentColor == ghost->color) return;
        // A trigger brings no contact point, so the burst sits at the ball's centre. It goes
        // before Die for the same reason as at a wall.
        ball->SpawnParticles(BodyPosition(), BallColor());
        ball->Die();
    }
}
