/*
 * Builds position, scale and rotation tweens for a Transform from one helper, Make, which wraps an
 * accessor pair in a Tween::To and sets the transform as target. The value type given to Make
 * decides the motion: vec3 moves by component, quat turns along the shortest arc.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// The tween checks its target before every read and write; the extra check
// here only guards a destroy made earlier in the same tween update.
template <typename T, typename Get, typename Set>
TweenHandle Make(Transform& transform, const T& end, float duration, Get get, Set set) {
    // Both lambdas copy this Ref rather than hold the reference, since they outlive this call and
    // may outlive the transform.
    Ref<Transform> ref(transform);
    return Tween::To<T>([ref, get] { return ref ? get(*ref) : T{}; },
                        [ref, set](T v) {
                            if (Transform* t = ref.Get()) set(*t, v);
                        },
                        end, duration)
        .SetTarget(transform);
}

}  // namespace

TweenHandle TweenPosition(Transform& transform, const glm::vec3& end, float duration) {
    return Make<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, glm::vec3 v) { t.SetPosition(v); });
}

TweenHandle TweenLocalPosition(Transform& transform, const glm::vec3& end, float duration) {
    return Make<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, glm::vec3 v) { t.SetLocalPosition(v); });
}

TweenHandle TweenLocalScale(Transform& transform, const glm::vec3& end, float duration) {
    return Make<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, glm::vec3 v) { t.SetLocalScale(v); });
}

// From z = 350 to an end of 10, FollowAngles runs back through 340 degrees, while ShortestTurn
// goes 20 degrees forward.
TweenHandle TweenEulerAngles(Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::FollowAngles) {
        return Make<glm::vec3>(
            transform, endDegrees, duration, [](Transform& t) { return t.eulerAngles(); },
            [](Transform& t, glm::vec3 v) { t.SetEulerAngles(v); });
    }
    // Converting the end to a quaternion drops whole turns, so 720 becomes the same orientation as
    // 0. That is why FollowAngles has to stay in plain angles.
    return Make<glm::quat>(
        transform, Transform::FromEuler(endDegrees), duration, [](Transform& t) { return t.rotation(); },
        [](Transform& t, glm::quat q) { t.SetRotation(q); });
}

TweenHandle TweenLocalEulerAngles(Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::FollowAngles) {
        return Make<glm::vec3>(
            transform, endDegrees, duration, [](Transform& t) { return t.localEulerAngles(); },
            [](Transform& t, glm::vec3 v) { t.SetLocalEulerAngles(v); });
    }
    // Same split as the world form, but the end orientation is relative to the parent.
    return Make<glm::quat>(
        transform, Transform::FromEuler(endDegrees), duration, [](Transform& t) { return t.localRotation(); },
        [](Transform& t, glm::quat q) { t.SetLocalRotation(q); });
}

}  // namespace engine
