/*
 * Moves the content rect by its anchoredPosition, from drags and, between drags, from a per-frame
 * step that springs, coasts or clamps it. Both paths work alike: measure the view and content
 * boxes in the viewport's space, ask CalculateOffset how far the planned move would leave a gap at
 * an edge, then apply the corrected position, which lays out and measures again. Drag handlers
 * never set a speed from the pointer; Step derives it from how far the content really moved, so
 * the release carries on at the pace last seen. Step also raises onValueChanged, whoever moved the
 * content.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(ScrollRect, "ScrollRect") {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);
}

namespace {

// A critically damped spring towards `target` (the standard game smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is 0. From rest, 100 units away, with
    // smoothTime 0.1 and dt 1/60, omega is 20, decay about 0.717, and about 95.6 units remain
    // after the step.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = 0.f;
    }
    return out;
}

// How far a drag past the edge shows: less and less of each extra pixel.
float RubberDelta(float overStretching, float viewSize) {
    // The result approaches viewSize but never reaches it. With a view of 100, a pull of 100 shows
    // about 35 and a pull of 200 about 52; the sign of the pull is kept.
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0.f ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    viewBounds_ = view->rect();
    // The content's rect in the viewport's space.
    const glm::mat4 toView = view->transform().worldToLocalMatrix() * c->transform().localToWorldMatrix();
    // Starts inside out so the first corner replaces both ends. All four corners are taken because
    // a rotated content rect needs its enclosing box, not just two transformed corners.
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    const UiRect r = c->rect();
    for (const glm::vec2& corner : {r.min, glm::vec2(r.max().x, r.min.y), r.max(), glm::vec2(r.min.x, r.max().y)}) {
        const glm::vec2 p(toView * glm::vec4(corner, 0.f, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    contentBounds_ = {lo, hi - lo};
    // Content smaller than the view is treated as view-sized, about its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewBounds_.size[axis] - contentBounds_.size[axis];
        if (excess > 0.f) {
            // With pivot 1 on y, a content of 60 in a view of 100 gets its box extended 40
            // downwards, so its top stays the edge that counts; with pivot 0 it extends upwards.
            contentBounds_.min[axis] -= excess * c->pivot[axis];
            contentBounds_.size[axis] = viewBounds_.size[axis];
        }
    }
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0.f};
    // No offset means no edge, so the spring and the clamp never act in this mode.
    if (movementType == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        // The boxes as they would be after the move; a gap at the low end makes toLow negative,
        // one at the high end makes toHigh positive. The 0.001 tolerance keeps rounding noise from
        // counting as a gap.
        const float lo = contentBounds_.min[axis] + delta[axis], hi = contentBounds_.max()[axis] + delta[axis];
        const float toLow = viewBounds_.min[axis] - lo, toHigh = viewBounds_.max()[axis] - hi;
        // Across x the left edge wins, across y the top edge (lists start at the top).
        if (axis == 0) {
            if (toLow < -0.001f)
                offset.x = toLow;
            else if (toHigh > 0.001f)
                offset.x = toHigh;
        } else {
            if (toHigh > 0.001f)
                offset.y = toHigh;
            else if (toLow < -0.001f)
                offset.y = toLow;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // An axis that does not scroll keeps its present position, whatever the caller worked out for
    // it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position == c->anchoredPosition) return;
    c->anchoredPosition = position;
    // Laid out at once, so bounds (and this frame's drawing) see the move.
    c->ForceUpdate();
    UpdateBounds();
}

// A press stops coasting content at once, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0.f, 0.f}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view || !c || !isActiveAndEnabled()) return;
    // From the press, not from where the drag threshold was passed: the
    // content stays under the finger.
    if (!view->ScreenPointToLocal(e.pressPosition, pointerStart_)) return;
    UpdateBounds();
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    glm::vec2 local;
    if (!dragging_ || !view || !c || !view->ScreenPointToLocal(e.position, local)) return;
    // Measured afresh because CalculateOffset takes a move relative to where the content is now,
    // while the wanted position is relative to where the drag began.
    UpdateBounds();
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    const glm::vec2 offset = CalculateOffset(position - c->anchoredPosition);
    // First brought back exactly to the edge, then Elastic lets part of the excess show: pulled
    // 100 past the left edge of a 100-wide view, offset is -100 and the content ends about 35 past
    // it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.f) position[axis] -= RubberDelta(offset[axis], viewBounds_.size[axis]);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept, so the next Step can coast from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() { Step(Time::unscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    // A zero step must stop here, since the measured velocity below divides by dt.
    if (!c || dt <= 0.f) return;
    UpdateBounds();
    glm::vec2 offset = CalculateOffset({0.f, 0.f});
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
        glm::vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            // Decided per axis: one axis can spring back while the other still coasts. The spring
            // starts from the coasting speed, so content that runs past the edge slows and returns
            // without a jerk.
            if (movementType == MovementType::Elastic && offset[axis] != 0.f) {
                float speed = velocity_[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1.f) speed = 0.f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second, however many steps it took.
                velocity_[axis] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
                if (std::abs(velocity_[axis]) < 1.f) velocity_[axis] = 0.f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Tested against the new position, so a fast coast lands exactly on the edge; the axis
            // that hit it loses its speed.
            offset = CalculateOffset(position - c->anchoredPosition);
            position += offset;
            for (int axis = 0; axis < 2; ++axis)
                if (offset[axis] != 0.f) velocity_[axis] = 0.f;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && hasPrev_) {
        const glm::vec2 measured = (c->anchoredPosition - prevPosition_) / dt;
        // Moves towards the measured speed by a share of dt × 10, a sixth of the gap at 60 frames
        // per second, which smooths uneven pointer input. A finger held still brings the speed
        // down the same way. Must run before prevPosition_ is updated below.
        velocity_ += (measured - velocity_) * std::min(1.f, dt * 10.f);
    }
    // The first step only records the position, so appearing on screen does not count as a move.
    if (!hasPrev_ || c->anchoredPosition != prevPosition_) {
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        prevPosition_ = c->anchoredPosition;
        hasPrev_ = true;
    }
}

glm::vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    glm::vec2 n{0.f};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = contentBounds_.size[axis] - viewBounds_.size[axis];
        // Nothing to scroll: the answer is only 0 or 1, which also avoids dividing by zero.
        if (room <= 0.f) {
            n[axis] = viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.f : 0.f;
            continue;
        }
        // View 0..100 and content of size 300 starting at -50: room is 200, giving 50 / 200 =
        // 0.25.
        n[axis] = (viewBounds_.min[axis] - contentBounds_.min[axis]) / room;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    glm::vec2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float room = contentBounds_.size[axis] - viewBounds_.size[axis];
        // The inverse of normalizedPosition: 0.25 with a room of 200 puts the content's low edge
        // 50 below the view's. The event follows in the next Step.
        const float wantedMin = viewBounds_.min[axis] - std::clamp(n[axis], 0.f, 1.f) * std::max(0.f, room);
        position[axis] += wantedMin - contentBounds_.min[axis];
    }
    SetContentAnchoredPosition(position);
}

}  // namespace engine
