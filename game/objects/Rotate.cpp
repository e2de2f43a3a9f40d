/*
 * Advances a stored angle each frame and writes it to the transform.
 */
#include "game/objects/Rotate.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ZARNEL_REGISTER(Rotate, "Rotate") { b.Field("angle", &Rotate::angle); }

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    // From 359.5, a 0.01 s frame reaches 360.5, kept as 0.5.
    angle.y = std::fmod(angle.y + engine::Time::deltaTime() * kDegreesPerSecond, 360.f);
    transform().SetEulerAngles(angle);
}
