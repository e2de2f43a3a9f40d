/*
 * Turns the ball's stay in the goal trigger into a win attempt: the first matching report plays
 * the ring effect, marks the condition and starts PlayerWon, where the level controller checks all
 * goals before it ends the level.
 */
#include "game/level/BasicGoal.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/level/LevelController.h"
#include "game/player/MoveEffect.h"

ZARNEL_REGISTER(BasicGoal, "BasicGoal") { b.Base<Goal>().Field("winEffect", &BasicGoal::winEffect); }

void BasicGoal::Awake() {
    SetupAwake();
    gameObject().tag = std::string(goalTag);
    if (!winEffect) engine::Log::Error("Error: No Win Effect attached to Goal Script.");
}

void BasicGoal::OnTriggerStay2D(engine::Collider2D& other) {
    if (playedEndAnimation) return;
    if (!other.CompareTag("Player")) {
        engine::Log::Info("Collided with something with no known tags, object tag: " + other.tag());
        return;
    }
    // Set before anything else, since the trigger reports again on later physics steps while the
    // ball stays inside.
    playedEndAnimation = true;
    PlayWinEffect();
    // Has to be true before PlayerWon runs, because checkWin reads it through
    // HasCompletedWinCondition; otherwise this goal would refuse its own win.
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
    pool.GiveBack(*copy);
}
