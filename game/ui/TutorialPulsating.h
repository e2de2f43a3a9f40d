#pragma once
// TutorialPulsating: the plain fling, shown by the hand. While the ball rests
// (speed at most 0.5 world units per second) and the player is not dragging,
// the gesture loops: the hand pulls from the ball away from the goal and lets
// go. It disappears as soon as the player drags or the ball moves, and comes
// back when the ball rests again. Active from the level's finishedLoad to its
// playerWon or startedEnd; the gesture runs on game time. Main thread only.
#include "engine/tween/Sequence.h"
#include "game/ui/HandTutorial.h"

class TutorialPulsating final : public HandTutorial {
    ZARNEL_COMPONENT(TutorialPulsating)
public:
    bool startedAnimate = false;
    engine::Sequence s;

    void Update() override;

    void PlayAnimation();
    void StopAnimation();
    void DisableAnimation() override;

protected:
    void Subscribe(LevelController& level) override;
};
