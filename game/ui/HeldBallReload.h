#pragma once
// HeldBallReload: the HUD's way out when the ball is stuck. After a goal
// the ball is held (no fling, no double tap) and rolls on towards the next
// goal; if it comes to rest short of it, nothing the player does on the
// play field can move it again. The moment a held ball has stopped with
// the level only partly won, this shows the reload control beside the pause
// button (`group`: faded in, hittable) and pulses the pause button
// (`pulse`); both end as soon as the ball is free again or the level
// starts a reload or its end.
//
// Checked once a frame over the goals found at its start; the goals are
// asked only while a held ball rests, and nothing is allocated per frame. Units: world units per
// second; seconds of real time for the fades. Main thread only.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/GoalObjective.h"

class HeldBallReload final : public engine::Component {
    ZARNEL_COMPONENT(HeldBallReload)
public:
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Transform> pulse;
    // Below this speed a held ball counts as at rest.
    float restSpeed = 0.05f;
    float fadeTime = 0.2f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool showing() const { return showing_; }

private:
    bool PartlyWon() const;
    void SetShowing(bool show);

    std::vector<engine::Ref<GoalObjective>> goals_;
    bool showing_ = false;
    engine::TweenHandle fade_;
    engine::TweenHandle pulse_;
};
