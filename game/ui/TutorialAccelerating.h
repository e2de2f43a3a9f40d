#pragma once
// TutorialAccelerating: the second fling made while the ball is in flight.
// The first gesture loops while the ball rests; after the first fling, while
// the ball crosses the zone (minPosition to maxPosition, bounds included)
// the game slows to time scale 0.3 with a 0.006 s physics step and the
// second gesture loops on real time; the second fling seen in the zone
// brings normal time back. A death resets the count of flings and the time
// scales, so the lesson starts again. The rule tests for exactly two flings:
// a third fling made in the zone slows the game again.
//
// While the level is paused the tutorial does nothing, so a pause stays a
// pause (the rule would otherwise set the time scale back to 0.3).
//
// Units: world units and seconds. Main thread only.
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/tween/Sequence.h"
#include "game/ui/HandTutorial.h"

class TutorialAccelerating final : public HandTutorial {
    ZARNEL_COMPONENT(TutorialAccelerating)
public:
    // Slow motion while the second fling is wanted: a time scale and a
    // physics step in seconds.
    static constexpr float kSlowTimeScale = 0.3f;
    static constexpr float kSlowFixedStep = 0.006f;

    bool startedAnimate1 = false;
    glm::vec2 minPosition{0.f, 0.f};  // lower-left corner of the zone
    glm::vec2 maxPosition{0.f, 0.f};  // upper-right corner
    glm::vec2 startPos2{0.f, 0.f};
    glm::vec2 endPos2{0.f, 0.f};
    float animationTime2 = 2.f;  // seconds
    bool startedAnimate2 = false;
    engine::Sequence sequenceFirst;
    engine::Sequence sequenceSecond;
    std::int32_t numMoves = 0;  // flings since the level (re)started

    void Update() override;

    void PlayAnimation();
    void PlayAnimation2();
    void StopAnimation1();
    void StopAnimation2();
    void StopAllAnimations();
    void DisableAnimation() override;
    void ResetValues();
    void IncValues();

    bool InZone(glm::vec2 position) const;

protected:
    void Subscribe(LevelController& level) override;
};
