#include "game/objects/PortalController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/player/Player.h"

ZARNEL_REGISTER(PortalController, "PortalController") {
    b.Field("connectedPortal", &PortalController::connectedPortal)
        .Field("collidersToIgnore", &PortalController::collidersToIgnore);
}

namespace {

// The arrival's trigger entry comes in the first physics step after the
// jump; one more step of margin before an arrival that never came is
// given up.
constexpr std::int64_t kArrivalSteps = 2;

// What a jump moves: the object of the collider's body, so a collider on a
// child of its body does not leave the body behind.
engine::GameObject& Traveller(engine::Collider2D& col) {
    if (engine::Rigidbody2D* body = col.attachedRigidbody()) return body->gameObject();
    return col.gameObject();
}

}  // namespace

void PortalController::Awake() {
    if (!connectedPortal)
        engine::Log::Error("Error: Portal does not have a connected portal, teleporting will be impossible.");
    _col = GetComponent<engine::Collider2D>();
    if (!_col) engine::Log::Error("Error: Portal " + gameObject().name + " has no trigger collider.");
    for (const engine::Ref<engine::Collider2D>& other : collidersToIgnore)
        if (_col && other) engine::Physics2D::IgnoreCollision(*_col, *other);
    if (LevelController* level = LevelController::Instance()) {
        engine::Ref<PortalController> self(*this);
        level->playerDied.AddListener(
            [self] {
                if (self) self->StopTeleport();
            },
            Id());
    }
}

void PortalController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (recievingObject && expected_.Get() == &other) {
        ForgetArrival();
        return;
    }
    PortalController* partner = connectedPortal.Get();
    if (!partner) return;  // reported at creation
    partner->ExpectArrival(other);
    transportRoutine = StartRoutine(Teleport(engine::Ref<engine::Collider2D>(other)));
}

// An arrival that did not land in this portal's area would otherwise keep
// the mark and swallow the next real entry.
void PortalController::FixedUpdate() {
    if (recievingObject && arrivalLanded_ && engine::PhysicsWorld::Get().stepCount() >= arrivalStep_ + kArrivalSteps)
        ForgetArrival();
}

void PortalController::ExpectArrival(engine::Collider2D& col) {
    recievingObject = true;
    expected_ = col;
    arrivalLanded_ = false;
}

void PortalController::ForgetArrival() {
    recievingObject = false;
    expected_.Reset();
    arrivalLanded_ = false;
}

engine::Routine PortalController::Teleport(engine::Ref<engine::Collider2D> col) {
    const engine::Ref<Player> player(Traveller(*col).GetComponent<Player>());
    travelling_ = col;
    travellingPlayer_ = player;
    if (player) player->DisableTrailEmission();
    co_await engine::NextFrame();

    engine::Collider2D* c = col.Get();
    PortalController* partner = connectedPortal.Get();
    if (c && partner) {
        engine::Transform& moved = Traveller(*c).transform();
        const glm::vec3 exit = partner->transform().position();
        const float offset = moved.position().x - transform().position().x;
        moved.SetPosition({exit.x + offset, exit.y, exit.z});
        if (partner->expected_ == col) {
            partner->arrivalLanded_ = true;
            partner->arrivalStep_ = engine::PhysicsWorld::Get().stepCount();
        }
        if (GameController* gc = GameController::Instance(); gc && gc->debugMode)
            engine::Log::Info("Teleported Object");
        co_await engine::NextFrame();
    } else if (partner && partner->expected_ == col) {
        partner->ForgetArrival();  // the traveller is gone: nothing will arrive
    }

    if (player) player->EnableTrailEmission();
    if (travelling_ == col) {
        travelling_.Reset();
        travellingPlayer_.Reset();
    }
}

void PortalController::StopTeleport() {
    if (transportRoutine.IsNull()) return;
    StopRoutine(transportRoutine);
    CallOff();
}

// A routine dies with its portal's deactivation; the journey goes with it.
void PortalController::OnDisable() { CallOff(); }

// Called off whole: nothing arrives, and the ball's trail (stopped for the
// jump) is not left dark for the rest of the level.
void PortalController::CallOff() {
    if (travelling_.IsUnset()) return;
    if (PortalController* partner = connectedPortal.Get(); partner && partner->expected_ == travelling_)
        partner->ForgetArrival();
    if (Player* player = travellingPlayer_.Get()) player->EnableTrailEmission();
    travelling_.Reset();
    travellingPlayer_.Reset();
}
