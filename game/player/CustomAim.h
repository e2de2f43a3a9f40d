#pragma once
// CustomAim: the dotted aim guide from the ball to the finger, on an object
// of its own (not under the ball, whose turn and squash would bend it).
//
// setValues lays the dots out evenly on the line at once (the press);
// updateValues lets them follow the line while the finger drags: dot i heads
// for the point i/7 of the way along (seven gaps: a guide of eight dots) and
// closes a share of its distance each frame that grows with i, at the same
// pace in slow motion; the last dot sits on its target at once. Each dot's up
// axis points along the line (setValues) or at the next dot (updateValues).
//
// Units: positions are world units (z = 0); moveSpeed is a rate per second
// of real time. While the time scale is 0 (a pause) the dots stand still.
// Needs at least two dots. Main thread only; the ball's movement drives it.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CustomAim final : public engine::Component {
    ZARNEL_COMPONENT(CustomAim)
public:
    // The gaps updateValues spreads the dots over: one guide of eight dots.
    static constexpr int kFollowGaps = 7;

    engine::Ref<engine::GameObject> dotsObject;
    std::vector<engine::Ref<engine::GameObject>> dots;
    float moveSpeed = 1.f;
    glm::vec2 startPosition{0.f, 0.f};
    glm::vec2 endPosition{0.f, 0.f};

    CustomAim() { dots.reserve(8); }

    void Awake() override;

    void enableDots();
    void disableDots();
    void setStart(glm::vec2 position) { startPosition = position; }
    void setEnd(glm::vec2 position) { endPosition = position; }
    void setValues();
    void updateValues();
};
