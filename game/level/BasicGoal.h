#pragma once
// BasicGoal: the goal circle. The first time the ball ("Player") is found
// inside its trigger, it plays a pooled copy of winEffect (a template object
// with a MoveEffect) at its own position, marks its condition met and starts
// the level controller's win routine on itself. Anything else inside is
// reported once per physics step and ignored. Fires once per scene load.
//
// A caught goal looks caught for the rest of the level: its ring fills into
// a disc that flashes white and settles back to the ring's colour
// (caughtFlashSeconds), so in a level of several goals the ones left read
// apart from the ones done.
//
// When created it runs the circle set-up and tags its object "Goal".
// Main thread only; the trigger report comes after each physics step.
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/level/Goal.h"

class BasicGoal final : public Goal {
    ZARNEL_COMPONENT(BasicGoal)
public:
    // A template object carrying a MoveEffect; copies come from the object pool.
    engine::Ref<engine::GameObject> winEffect;
    bool playedEndAnimation = false;
    float caughtFlashSeconds = 0.45f;

    void Awake() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    bool HasCompletedWinCondition() const override { return winCondition; }

private:
    void PlayWinEffect();
    void ShowCaught();
};
