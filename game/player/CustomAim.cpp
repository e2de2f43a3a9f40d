#include "game/player/CustomAim.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ZARNEL_REGISTER(CustomAim, "CustomAim") {
    b.Field("dotsObject", &CustomAim::dotsObject)
        .Field("dots", &CustomAim::dots)
        .Field("moveSpeed", &CustomAim::moveSpeed)
        .Field("startPosition", &CustomAim::startPosition)
        .Field("endPosition", &CustomAim::endPosition);
}

namespace {

// Turns `t` about z so that its up axis points along `direction`; a zero
// direction keeps the turn it has (there is nothing to point along).
void PointUpAlong(engine::Transform& t, glm::vec2 direction) {
    if (!(glm::dot(direction, direction) > 0.f) || !std::isfinite(direction.x) || !std::isfinite(direction.y)) return;
    const float angle = std::atan2(-direction.x, direction.y);  // radians from +y, counter-clockwise
    t.SetRotation(glm::angleAxis(angle, glm::vec3(0.f, 0.f, 1.f)));
}

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }

}  // namespace

void CustomAim::Awake() {
    if (!dotsObject) engine::Log::Error("Error: No Dots Object attached to Custom Aim Script.");
    if (dots.size() < 2) {
        engine::Log::Error("Error: Custom Aim needs at least two dots, it has " + std::to_string(dots.size()) + ".");
    } else if (dots.size() != static_cast<std::size_t>(kFollowGaps) + 1) {
        // The dots follow the line over seven gaps whatever their number.
        engine::Log::Warning("Warning: Custom Aim has " + std::to_string(dots.size()) +
                             " dots; the guide follows the line with eight.");
    }
}

void CustomAim::enableDots() {
    if (dotsObject) dotsObject->SetActive(true);
}

void CustomAim::disableDots() {
    if (dotsObject) dotsObject->SetActive(false);
}

void CustomAim::setValues() {
    const std::size_t n = dots.size();
    if (n < 2) return;
    const glm::vec2 line = endPosition - startPosition;
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* dot = dots[i].Get();
        if (!dot) continue;
        const float f = static_cast<float>(i) / static_cast<float>(n - 1);
        engine::Transform& t = dot->transform();
        t.SetPosition({startPosition + line * f, 0.f});
        PointUpAlong(t, line);
    }
}

void CustomAim::updateValues() {
    const std::size_t n = dots.size();
    if (n < 2) return;
    // The follow rate is per second of real time; at scale 0 (a pause) the
    // guide stands still rather than following a frozen game.
    if (!(engine::Time::timeScale() > 0.f)) return;
    const float realDelta = engine::Time::unscaledDeltaTime();
    const glm::vec2 line = endPosition - startPosition;
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* dot = dots[i].Get();
        if (!dot) continue;
        engine::Transform& t = dot->transform();
        const glm::vec2 target = startPosition + line * (static_cast<float>(i) / static_cast<float>(kFollowGaps));
        const glm::vec2 current = XY(t.position());
        const float distance = glm::length(target - current);
        // The share left for the dot to close shrinks to 0 at the last dot,
        // which therefore has no bound on its step: it takes its target.
        const float share = 1.f - static_cast<float>(i) / static_cast<float>(n - 1);
        glm::vec2 next = target;
        if (share > 0.f) {
            const float maxStep = distance * moveSpeed / share * realDelta;
            if (!(maxStep >= 0.f)) {
                next = current;  // a negative or broken speed moves nothing
            } else if (distance > maxStep) {
                next = current + (target - current) / distance * maxStep;
            }
        }
        t.SetPosition({next, 0.f});
        if (i + 1 < n) {
            if (engine::GameObject* following = dots[i + 1].Get())
                PointUpAlong(t, XY(following->transform().position()) - next);
        }
    }
}
