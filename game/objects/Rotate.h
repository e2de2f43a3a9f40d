#pragma once
// Rotate: spins its object about the vertical (y) axis at 100 degrees per
// second of game time, so it slows in slow motion and stands still while
// the time scale is 0. Euler angles in degrees (Transform.h order z-x-y),
// world rotation.
//
// `angle` is taken from the object's rotation before its first frame; the
// turn kept in it is wrapped to a whole turn, which shows the same rotation
// and keeps the angle exact however long a level stays open (an unbounded
// float angle loses a degree of precision after about two days).
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

class Rotate final : public engine::Component {
    ZARNEL_COMPONENT(Rotate)
public:
    static constexpr float kDegreesPerSecond = 100.f;

    glm::vec3 angle{0.f};  // Euler degrees

    void Start() override;
    void Update() override;
};
