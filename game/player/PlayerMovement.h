#pragma once
// PlayerMovement: turns one-finger touches into flings of the ball, re-launches
// it after each bounce, squashes it along its direction of travel, and holds
// it still for the ball and the level flow (block, unblock, stop).
//
// A touch: press (the aim's ends go on the ball and under the finger; from
// the second fling of an attempt time slows to 1 − slowOnAim), drag (past
// minDistanceToShoot world units, strictly, the dotted guide shows), release
// (a fixed-size impulse whose direction alone comes from the drag; one move
// used; time back to normal). A bounce re-launches the ball at a fixed speed
// along the velocity the contact left it with (the aim options turn flings
// only). A second finger cancels the aim; input then waits until the
// fingers are lifted. Presses over UI and presses with no move left are
// ignored; a cancelled touch (the system took it) ends the aim without a
// fling. While the level is paused touches still reach this step, but they
// neither change the time scale nor fling. Impulses that are not finite
// never reach the body.
//
// Who calls it: the engine every frame (input, then, unless the level is
// paused, the squash); the collision rules (ShootBody after a contact); the
// ball (BlockMovement, UnblockMovement, StopMovement, ResetMoves,
// SetCurrentMovesUI); tutorials read draggedMin and subscribe to onMove.
// The ball's own per-frame step (PlayerCircle, the double tap) runs before
// this one, so it still sees draggedMin of the touch being released.
//
// Units: screen positions are drawable pixels (origin bottom-left), world
// positions world units, impulses newton-seconds, speeds world units per
// second. Main thread only.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/CustomAim.h"
#include "game/player/PlayerMovSettings.h"

class PlayerMovement : public engine::Component {
    ZARNEL_COMPONENT(PlayerMovement)
public:
    // After the ball (PlayerCircle::kExecutionOrder), before nothing in particular.
    static constexpr int kExecutionOrder = 11;
    // The normal physics step, seconds; slow motion scales it with time.
    static constexpr float kNormalFixedStep = 0.02f;
    // A bounce that leaves the ball slower than this (world units / s) kills it.
    static constexpr float kMinBounceSpeed = 0.15f;
    // Shorter vectors than this have no direction.
    static constexpr float kMinDirectionLength = 1e-5f;

    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<CustomAim> aim;
    // Carries a MoveEffect; a pooled copy plays at each fling.
    engine::Ref<engine::GameObject> moveEffectPrefab;
    // Runs at the start of each fling, before the sound, the counting, the
    // moves counter and the impulse. The camera's zoom hangs on it.
    engine::Event<> onMove;
    // Runs at each bounce the game state counts, before a bounce too slow
    // for the ball kills it.
    engine::Event<> onBounce;
    std::shared_ptr<PlayerMovSettings> movSettings;

    std::int32_t currentMoves = 0;
    glm::vec2 clickPosition{0.f, 0.f};  // screen pixels, where the current touch began
    glm::vec2 dragPosition{0.f, 0.f};   // screen pixels, where it is now
    bool canMove = false;
    // The current touch has been dragged past minDistanceToShoot; stays set until it ends.
    bool draggedMin = false;
    bool pressedUI = false;
    bool canClick = false;
    bool firstAim = true;
    bool blockFingers = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ResetMoves();
    void SetCurrentMovesUI();
    void BlockMovement(bool stopMovement);
    void UnblockMovement(bool stopMovement);
    void StopMovement();
    // The bounce re-launch along the live velocity of the body.
    void ShootBody(float multiplier);
    // The bounce re-launch along `contactVelocity`, the velocity the contact
    // left the body with (Collision2D::velocity): an earlier callback of the
    // same step may already have re-launched the live body.
    void ShootBody(float multiplier, glm::vec2 contactVelocity);
    void ShootBodyAim();
    bool DraggedMinDistance();
    void SlowTime();
    void ResumeTime();
    void InputHandler();
    void DeformSprite();

    // Whether releasing `touch` counts as a drag: draggedMin, or an aiming
    // press released farther than the threshold from where it began (which
    // the release step is about to find). The ball's double tap asks before
    // the release step has run.
    bool ReleaseIsDrag(const engine::Touch& touch) const;

    std::int32_t GetMaxMoves() const { return _maxMoves; }
    glm::vec2 startScale() const { return _startScale; }

    // movSettings, or the defaults when the ball has none.
    const PlayerMovSettings& Settings() const;

protected:
    // The budget copied at creation; PlayerDynMovement takes its own field.
    virtual std::int32_t MovesAtCreation() const;

private:
    void OnPress(const engine::Touch& touch);
    void OnDrag(const engine::Touch& touch);
    void OnRelease(const engine::Touch& touch);
    void OnSeveralFingers();
    // Both ends of the aim from the body and a screen point, the aim object on the body.
    void PlaceAim(glm::vec2 screenPosition);
    // Velocity (0, 0), then an impulse along `direction` (a unit vector or
    // zero); anything non-finite is dropped before it reaches the body.
    void Launch(glm::vec2 direction, float size);
    void PlayMoveEffect();
    bool SlowsThisAim() const;
    static bool LevelPaused();

    std::int32_t _maxMoves = 0;
    glm::vec2 _startScale{1.f, 1.f};
    // The physics step whose contacts stopped the ball (a death), or -1: the
    // step's later contacts belong to the ball's old path and re-launch nothing.
    std::int64_t stoppedInStep_ = -1;
};
