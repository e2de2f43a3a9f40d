#pragma once
// PortalController: one portal of a pair. Whatever enters its trigger area
// (any tag, any dynamic body) is carried to the partner portal: one frame
// after the entry the object jumps to (partner x + its own x offset from
// this portal's centre, partner y, partner z), velocity unchanged, and one
// frame later the ball's trail emits again (it is stopped for the jump, so
// no trail segment joins the two portals; the points already emitted stay).
//
// The partner is told in advance that the object is coming
// (`recievingObject`): the arrival's entry into its area is swallowed, so the
// object does not bounce straight back; the next entry into either portal is
// a new journey. The mark names the object it waits for, so something else
// entering the partner meanwhile is still carried; and it is dropped when the
// object does not land inside the partner's area (a partner of another size),
// a couple of physics steps after the jump, so it cannot swallow a later
// entry. When the ball dies mid-jump (`StopTeleport`, on the level's
// playerDied) the journey is called off whole: the partner forgets the
// arrival and the ball's trail emits again.
//
// The object moved is the one that carries the entering collider's body (the
// collider's own object when it has none), so a body whose collider sits on a
// child moves as one. Units: world units. Main thread only; the entry comes
// from the physics step, the jump from a routine on this portal.
#include <cstdint>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"

class Player;

class PortalController final : public engine::Component {
    ZARNEL_COMPONENT(PortalController)
public:
    engine::Ref<PortalController> connectedPortal;
    std::vector<engine::Ref<engine::Collider2D>> collidersToIgnore;

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void StopTeleport();

    // ---- state, read by tests and the partner ----
    engine::RoutineHandle transportRoutine;
    bool recievingObject = false;

private:
    engine::Routine Teleport(engine::Ref<engine::Collider2D> col);
    // Marks this portal as the destination of `col`'s jump.
    void ExpectArrival(engine::Collider2D& col);
    void ForgetArrival();
    // Calls off the journey in flight from here, if any.
    void CallOff();

    engine::Ref<engine::Collider2D> _col;
    // The arrival the mark waits for, and the physics step of its jump once made.
    engine::Ref<engine::Collider2D> expected_;
    bool arrivalLanded_ = false;
    std::int64_t arrivalStep_ = 0;
    // The last journey started here, while it is in flight.
    engine::Ref<engine::Collider2D> travelling_;
    engine::Ref<Player> travellingPlayer_;
};
