/*
 * Maps a pointer position to a value and the value back to anchors. Input becomes a fraction of
 * the click rect, then a value, and passes through SetValue, which clamps, redraws and notifies.
 * Update catches values written directly to the field by comparing them with the one last shown.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

ZARNEL_REGISTER(Slider, "Slider") {
    b.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValueAndNotify)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // The ends may be given in either order; std::clamp needs them sorted.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so it is clamped again to the whole numbers inside: with
    // 0.5..3.7, a value of 3.7 rounds to 4 and becomes 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float n, bool sendEvents) {
    // Works for a descending range too: from 10 to 0, a fraction of 0.25 gives 7.5.
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f), sendEvents);
}

void Slider::SetValue(float v, bool sendEvents) {
    const float next = ClampValue(v);
    // Compared after clamping, so dragging on beyond an end raises no further events.
    const bool changed = next != value;
    value = next;
    // Before the event, so listeners find the anchors already at the new value.
    UpdateVisuals();
    if (changed && sendEvents) onValueChanged.Invoke(value);
}

RectTransform* Slider::ClickRect() const {
    // The parent is used, not the part itself, because the part moves with the value and would
    // shift the scale under the finger.
    for (const Ref<RectTransform>& part : {handleRect, fillRect})
        if (RectTransform* r = part.Get())
            if (Transform* up = r->transform().parent())
                if (auto* container = up->gameObject().GetComponent<RectTransform>()) return container;
    return rectTransform();
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = ClickRect();
    glm::vec2 local;
    if (!area || !area->ScreenPointToLocal(e.position, local)) return;
    const int axis = Axis();
    const UiRect r = area->rect();
    if (r.size[axis] <= 0.f) return;
    // With the rect starting at -100 and 200 long, a finger at 0 gives 0.5; if it gripped the
    // handle 10 past its centre, 0.45.
    const float n = (local[axis] - grabOffset_[axis] - r.min[axis]) / r.size[axis];
    SetNormalizedValue(Reversed() ? 1.f - n : n, true);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    grabOffset_ = {0.f, 0.f};
    // A press on the handle keeps the grip where it took it; elsewhere the
    // value jumps to the finger.
    RectTransform* handle = handleRect.Get();
    if (handle && handle->ContainsScreenPoint(e.position)) {
        RectTransform* area = ClickRect();
        glm::vec2 inArea;
        if (area && area->ScreenPointToLocal(e.position, inArea)) {
            // The handle's centre is brought into the click rect's space, where UpdateDrag
            // subtracts the offset. Pressing the handle alone leaves the value unchanged.
            const glm::vec3 centre = area->transform().InverseTransformPoint(
                handle->transform().TransformPoint(glm::vec3(handle->rect().center(), 0.f)));
            grabOffset_ = inArea - glm::vec2(centre);
        }
        return;
    }
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::UpdateVisuals() {
    shown_ = value;
    hasShown_ = true;
    const float n = normalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        // At a quarter, a normal fill spans 0..0.25 and a reversed one 0.75..1, with the handle at
        // 0.25 or 0.75. Only the slider's own axis is touched.
        fill->anchorMin[axis] = Reversed() ? 1.f - n : 0.f;
        fill->anchorMax[axis] = Reversed() ? 1.f : n;
    }
    if (RectTransform* handle = handleRect.Get())
        handle->anchorMin[axis] = handle->anchorMax[axis] = Reversed() ? 1.f - n : n;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    value = ClampValue(value);
    UpdateVisuals();
}

void Slider::Update() {
    // SetValue records what it shows, so this runs only before the first display or after a direct
    // write.
    if (!hasShown_ || shown_ != value) {
        value = ClampValue(value);
        UpdateVisuals();
    }
}

}  // namespace engine
