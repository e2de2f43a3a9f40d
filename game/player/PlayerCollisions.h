#pragma once
// PlayerCollisions: what a touch between the ball and a level object does,
// decided by the other object's tag:
//   "Wall", "Enemy"  the ball dies
//   "Color"          it takes the changer's colour and bounces
//   "BreakColor"     it bounces if of the breakable's colour, else dies (the
//                    breakable breaks either way, by itself)
//   "Ghost" trigger  it passes if of the ghost's colour, else dies
//   "Goal" trigger   it is held without being stopped; the goal wins
//   anything else    it bounces
// A bounce re-launches the ball at the fling's speed × colMultiplier along
// the velocity the contact left it with. A held ball (isDead) ignores deadly
// and coloured contacts. Each contact spends one of maxBounces; the contact
// that finds the budget empty kills the ball and restores it (negative:
// never runs out). A ball without a PlayerColorController has no colour: its
// changers only bounce it, coloured breakables neither bounce nor kill it,
// and every ghost kills it.
//
// Bursts sit halfway between the ball's centre and the first contact point.
// Main thread only; contacts arrive after each physics step.
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerCircle.h"
#include "game/player/PlayerColorController.h"
#include "game/player/PlayerMovement.h"

class PlayerCollisions final : public engine::Component {
    ZARNEL_COMPONENT(PlayerCollisions)
public:
    engine::Ref<PlayerCircle> player;
    engine::Ref<PlayerMovement> playerMov;
    // The bounce impulse over the fling impulse.
    float colMultiplier = 1.2f;
    // Contacts left before one kills the ball; negative: unlimited.
    std::int32_t maxBounces = -1;
    // Taken from the same object at creation; none: the ball has no colour.
    engine::Ref<PlayerColorController> playerColorController;

    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    std::int32_t authoredMaxBounces() const { return _maxBounces; }

private:
    glm::vec2 BodyPosition() const;
    glm::vec2 BurstPoint(const engine::Collision2D& collision) const;
    // GetColor(currentColor) with a colour controller, white without.
    engine::Color BallColor() const;
    void Bounce(const engine::Collision2D& collision);

    std::int32_t _maxBounces = -1;
};
