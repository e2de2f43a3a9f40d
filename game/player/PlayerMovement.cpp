#include "game/player/PlayerMovement.h"

#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/player/MoveEffect.h"
#include "game/player/MovesDisplay.h"
#include "game/player/Player.h"
#include "game/player/PlayerAchievements.h"
#include "game/player/TouchOverUI.h"

ZARNEL_REGISTER(PlayerMovement, "PlayerMovement") {
    b.Order(PlayerMovement::kExecutionOrder)
        .Field("body", &PlayerMovement::body)
        .Field("aim", &PlayerMovement::aim)
        .Field("moveEffectPrefab", &PlayerMovement::moveEffectPrefab)
        .Field("movSettings", &PlayerMovement::movSettings);
}

namespace {

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A screen point (pixels) on the world plane z = 0 of the main camera; none
// without a camera.
bool ScreenToWorld(glm::vec2 screen, glm::vec2& world) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    world = XY(cam->ScreenToWorldPoint({screen, 0.f}));
    return true;
}

// v / |v|, or (0, 0) when v is too short (or broken) to have a direction.
glm::vec2 DirectionOf(glm::vec2 v) {
    const float length = glm::length(v);
    if (!std::isfinite(length) || length <= PlayerMovement::kMinDirectionLength) return {0.f, 0.f};
    return v / length;
}

void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(name);
}

float AimSign() {
    const GameController* gc = GameController::Instance();
    return gc && gc->inverseAim ? -1.f : 1.f;
}

}  // namespace

// ---- lifecycle ----

void PlayerMovement::Awake() {
    if (!body) engine::Log::Warning("Warning: No RigidBody attached to PlayerCircle Script.");
    if (!movSettings) engine::Log::Error("Error: No Movement Settings attached to PlayerMovement Script.");
    if (!aim) engine::Log::Warning("Warning: No Aim attached to PlayerMovement Script.");
    _maxMoves = MovesAtCreation();
    currentMoves = _maxMoves;
    const glm::vec3 s = body ? body->transform().localScale() : transform().localScale();
    _startScale = {s.x, s.y};
}

void PlayerMovement::Start() { SetCurrentMovesUI(); }

void PlayerMovement::Update() {
    InputHandler();
    if (!LevelPaused()) DeformSprite();
}

std::int32_t PlayerMovement::MovesAtCreation() const { return Settings().maxMoves; }

const PlayerMovSettings& PlayerMovement::Settings() const {
    // A ball without its settings (reported at creation) moves by the defaults.
    static const PlayerMovSettings defaults;
    return movSettings ? *movSettings : defaults;
}

bool PlayerMovement::LevelPaused() {
    const LevelController* level = LevelController::Instance();
    return level && level->isLevelPaused();
}

// ---- moves ----

void PlayerMovement::ResetMoves() {
    currentMoves = _maxMoves;
    SetCurrentMovesUI();
    firstAim = true;
}

void PlayerMovement::SetCurrentMovesUI() {
    if (MovesDisplay* display = MovesDisplay::Find()) display->SetNumberActiveMoves(currentMoves);
}

// ---- holding the ball ----

void PlayerMovement::BlockMovement(bool stopMovement) {
    canMove = false;
    if (aim) aim->disableDots();
    if (stopMovement) StopMovement();
}

void PlayerMovement::UnblockMovement(bool stopMovement) {
    canMove = true;
    if (body) body->SetConstraints(engine::RigidbodyConstraints2D::None);
    if (stopMovement) StopMovement();
}

void PlayerMovement::StopMovement() {
    stoppedInStep_ = engine::Time::inFixedTimeStep() ? engine::PhysicsWorld::Get().stepCount() : -1;
    if (aim) aim->disableDots();
    if (!body) return;
    body->SetConstraints(engine::RigidbodyConstraints2D::FreezePosition);
    body->SetVelocity({0.f, 0.f});
    body->SetAngularVelocity(0.f);
}

// ---- input ----

void PlayerMovement::InputHandler() {
    const int count = engine::Input::touchCount();
    if (count == 0) {
        // Fingers of a blocked gesture lifted in one frame leave no
        // single-finger release to end the block; with nothing on the screen
        // the block is over, so the next press is not swallowed.
        blockFingers = false;
        return;
    }
    if (count >= 2) {
        OnSeveralFingers();
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            OnPress(touch);
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            OnDrag(touch);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            OnRelease(touch);
            break;
    }
}

void PlayerMovement::OnPress(const engine::Touch& touch) {
    if (blockFingers) return;
    if (Tolvane::Utils::TouchOverUI(touch)) {
        pressedUI = true;
        return;
    }
    pressedUI = false;
    if (currentMoves == 0) return;
    clickPosition = dragPosition = touch.position;
    PlaceAim(touch.position);
    if (Settings().useAim && DraggedMinDistance() && aim) aim->enableDots();
    if (canMove && SlowsThisAim()) SlowTime();
    if (aim) aim->setValues();
    canClick = true;
}

void PlayerMovement::OnDrag(const engine::Touch& touch) {
    if (blockFingers || (pressedUI && !canClick) || currentMoves == 0) return;
    dragPosition = touch.position;
    PlaceAim(touch.position);
    // The drag test runs only with the guide on: without it a touch counts
    // as dragged only through the test at its release. A paused level shows
    // no guide, as it will make no fling.
    if (Settings().useAim && DraggedMinDistance() && canMove && !LevelPaused()) {
        if (aim) aim->enableDots();
        if (SlowsThisAim()) SlowTime();
    } else if (aim) {
        aim->disableDots();
    }
    if (aim) aim->updateValues();
}

void PlayerMovement::OnRelease(const engine::Touch& touch) {
    if (blockFingers) {
        blockFingers = false;
        return;
    }
    if ((pressedUI && !canClick) || currentMoves == 0) return;
    if (aim) aim->disableDots();
    dragPosition = touch.position;
    // A cancelled touch was taken away by the system (focus lost, a call),
    // not let go by the player: it ends the aim but flings nothing.
    if (touch.phase == engine::TouchPhase::Ended && canMove && DraggedMinDistance()) ShootBodyAim();
    ResumeTime();
    draggedMin = false;
    canClick = false;
}

void PlayerMovement::OnSeveralFingers() {
    if (blockFingers) return;
    pressedUI = false;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        if (Tolvane::Utils::TouchOverUI(engine::Input::GetTouch(i))) {
            pressedUI = true;
            break;
        }
    }
    blockFingers = true;
    if (aim) aim->disableDots();
    if (!pressedUI) ResumeTime();
    draggedMin = false;
    canClick = false;
}

void PlayerMovement::PlaceAim(glm::vec2 screenPosition) {
    if (!aim) return;
    const glm::vec2 bodyPosition = body ? body->position() : XY(transform().position());
    aim->setStart(bodyPosition);
    glm::vec2 end;
    if (ScreenToWorld(screenPosition, end)) aim->setEnd(end);
    aim->transform().SetPosition({bodyPosition, 0.f});
}

bool PlayerMovement::SlowsThisAim() const { return !firstAim || Settings().slowOnFirstAim; }

bool PlayerMovement::DraggedMinDistance() {
    if (draggedMin) return true;
    glm::vec2 drag, click;
    if (!ScreenToWorld(dragPosition, drag) || !ScreenToWorld(clickPosition, click)) return false;
    draggedMin = Settings().minDistanceToShoot < glm::distance(drag, click);
    return draggedMin;
}

bool PlayerMovement::ReleaseIsDrag(const engine::Touch& touch) const {
    if (draggedMin) return true;
    if (!canClick || touch.phase != engine::TouchPhase::Ended) return false;
    glm::vec2 release, click;
    if (!ScreenToWorld(touch.position, release) || !ScreenToWorld(clickPosition, click)) return false;
    return Settings().minDistanceToShoot < glm::distance(release, click);
}

// ---- time ----

// A paused level keeps its time stopped: a touch that reaches the ball
// during the pause neither slows nor restarts the game behind the menu.
void PlayerMovement::SlowTime() {
    if (LevelPaused()) return;
    const float scale = 1.f - Settings().slowOnAim;
    GameController::SetTime(scale);
    GameController::SetFixedTime(scale * kNormalFixedStep);
}

void PlayerMovement::ResumeTime() {
    if (LevelPaused()) return;
    GameController::SetTime(1.f);
    GameController::SetFixedTime(kNormalFixedStep);
}

// ---- flings and bounces ----

void PlayerMovement::ShootBodyAim() {
    // Time stands still in a pause: a fling would wait frozen behind the menu.
    if (!canMove || LevelPaused()) return;
    const PlayerMovSettings& s = Settings();
    onMove.Invoke();
    PlaySound("fling");
    if (GameController* gc = GameController::Instance()) gc->IncNumOfImpulses(1);
    if (PlayerAchievements* rules = PlayerAchievements::Find()) rules->UnlockAchievementBeyond();
    if (currentMoves != INT_MIN) --currentMoves;  // an unlimited budget counts down forever
    SetCurrentMovesUI();

    glm::vec2 origin = clickPosition;
    const GameController* gc = GameController::Instance();
    if (gc && gc->relativeAim) {
        const engine::Camera* cam = engine::Camera::main();
        const glm::vec2 bodyPosition = body ? body->position() : XY(transform().position());
        origin = cam ? XY(cam->WorldToScreenPoint({bodyPosition, 0.f})) : dragPosition;
    }
    Launch(DirectionOf(dragPosition - origin) * AimSign(), s.shootSpeed);
    PlayMoveEffect();
    firstAim = false;
}

void PlayerMovement::ShootBody(float multiplier) {
    ShootBody(multiplier, body ? body->velocity() : glm::vec2(0.f, 0.f));
}

void PlayerMovement::ShootBody(float multiplier, glm::vec2 contactVelocity) {
    if (!canMove) return;
    // A death earlier in this step's contacts put the ball back at its start
    // (and, without a start effect, freed it at once): this contact happened
    // where the ball was before, and re-launching would fling the revived ball.
    if (engine::Time::inFixedTimeStep() && stoppedInStep_ == engine::PhysicsWorld::Get().stepCount()) return;
    PlaySound("bounce");
    onBounce.Invoke();
    if (GameController* gc = GameController::Instance()) gc->IncNumOfBounces(1);
    if (PlayerAchievements* rules = PlayerAchievements::Find()) {
        rules->UnlockAchievementBouncingAround();
        rules->UnlockAchievementGettingDizzy();
    }
    const float speed = glm::length(contactVelocity);
    if (speed < kMinBounceSpeed) {
        if (Player* player = gameObject().GetComponent<Player>()) {
            player->Die();
            // The death has held the ball and may already have put it back
            // at its start (a revive without a start effect frees it in the
            // same call): a re-launch now would fling the revived ball.
            return;
        }
    }
    // Along the velocity the contact left, whatever the aim options: the
    // contact has already turned the ball away from the shape, and flipping
    // it (as the fling's inverse aim does) would drive it back into the shape
    // to bounce there again every other step.
    Launch(DirectionOf(contactVelocity), Settings().shootSpeed * multiplier);
}

void PlayerMovement::Launch(glm::vec2 direction, float size) {
    if (!body) return;
    body->SetVelocity({0.f, 0.f});
    const glm::vec2 impulse = direction * size;
    if (Finite(impulse)) body->AddForce(impulse, engine::ForceMode2D::Impulse);
}

void PlayerMovement::PlayMoveEffect() {
    if (!moveEffectPrefab) return;
    const glm::vec2 at = body ? body->position() : XY(transform().position());
    engine::GameObject* copy = engine::ObjectPool::Get().Take(*moveEffectPrefab, {at, 0.f});
    if (MoveEffect* effect = copy->GetComponent<MoveEffect>()) {
        effect->PlayEffect();
        return;
    }
    engine::Log::Error("Error: Move Effect Prefab '" + moveEffectPrefab->name + "' has no Move Effect.");
    engine::ObjectPool::Get().GiveBack(*copy);
}

// ---- squash ----

void PlayerMovement::DeformSprite() {
    if (!body) return;
    const glm::vec2 v = body->velocity();
    const float speed = glm::length(v);
    if (speed == 0.f || !std::isfinite(speed)) return;
    engine::Transform& t = body->transform();
    // Up along the velocity, forward kept on the world's forward axis.
    t.SetRotation(glm::angleAxis(std::atan2(-v.x, v.y), glm::vec3(0.f, 0.f, 1.f)));

    // The width follows at a rate per second of real time; at scale 0 the
    // game is frozen and so is the squash.
    if (!(engine::Time::timeScale() > 0.f)) return;
    const PlayerMovSettings& s = Settings();
    const float widest = _startScale.x;
    const float narrowest = _startScale.x * s.maxDeformPercent;
    float target = _startScale.x * 1.f / (speed * s.deformMultiplier);
    if (std::isnan(target)) target = widest;
    if (target < narrowest)
        target = narrowest;
    else if (target > widest)
        target = widest;
    const float step = engine::Time::unscaledDeltaTime() * s.deformSpeed;
    const glm::vec3 scale = t.localScale();
    float x = scale.x;
    if (std::fabs(target - x) <= step)
        x = target;
    else if (step > 0.f)
        x += target > x ? step : -step;
    t.SetLocalScale({x, scale.y, scale.z});
}
