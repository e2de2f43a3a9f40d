/*
 * SetIsOn stores the state and raises the events, LateUpdate moves position_ toward 0 or 1 frame
 * by frame, and Apply turns position_ into the knob's offset and the track's colour. LateUpdate
 * reads isOn itself, so a direct write to the field still slides the knob but raises nothing.
 */
#include "engine/ui/Switch.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

ZARNEL_REGISTER(Switch, "Switch") {
    b.Base<Selectable>()
        .Field("isOn", &Switch::isOn)
        .Field("knob", &Switch::knob)
        .Field("track", &Switch::track)
        .Field("onColor", &Switch::onColor)
        .Field("offColor", &Switch::offColor)
        .Field("knobMargin", &Switch::knobMargin)
        .Field("animationDuration", &Switch::animationDuration)
        .Field("onValueChanged", &Switch::onValueChanged)
        .Field("onTurnOn", &Switch::onTurnOn)
        .Field("onTurnOff", &Switch::onTurnOff)
        .Method("SetIsOn", &Switch::SetIsOnAndNotify)
        .Method("SetIsOnWithoutNotify", &Switch::SetIsOnWithoutNotify)
        .Method("Flip", &Switch::Flip);
}

void Switch::SetIsOn(bool on, bool sendEvents, bool instant) {
    const bool changed = on != isOn;
    isOn = on;
    // placed_ stays false from OnEnable until the first LateUpdate, so a state set during setup
    // appears at once instead of sliding in.
    if (instant || !placed_) {
        position_ = isOn ? 1.f : 0.f;
        Apply();
    }
    if (!changed || !sendEvents) return;
    onValueChanged.Invoke(isOn);
    (isOn ? onTurnOn : onTurnOff).Invoke();
}

void Switch::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) Flip();
}

void Switch::OnEnable() {
    Selectable::OnEnable();
    position_ = isOn ? 1.f : 0.f;
    placed_ = false;
    Apply();
}

void Switch::LateUpdate() {
    const float target = isOn ? 1.f : 0.f;
    if (position_ != target) {
        // A fraction of the whole slide: a 0.015 s frame with a duration of 0.15 gives a step of
        // 0.1. A duration of zero or less completes the slide in one frame, and min/max keep the
        // last step from passing the target.
        const float step = animationDuration > 0.f ? Time::unscaledDeltaTime() / animationDuration : 1.f;
        position_ = position_ < target ? std::min(target, position_ + step) : std::max(target, position_ - step);
    }
    placed_ = true;
    Apply();
}

void Switch::Apply() {
    // Eased in and out, so the knob settles instead of stopping dead.
    const float t = position_ * position_ * (3.f - 2.f * position_);
    RectTransform* k = knob.Get();
    RectTransform* self = rectTransform();
    if (k && self) {
        // A track 100 wide with a knob 30 wide and a margin of 4 leaves 62 of travel, so x runs
        // from -31 to 31. A knob too wide for its track gets 0 and stays centred.
        const float travel = std::max(0.f, self->rect().size.x - k->rect().size.x - 2.f * knobMargin);
        const float x = (t - 0.5f) * travel;
        if (k->anchoredPosition.x != x) k->anchoredPosition.x = x;
    }
    Graphic* g = track ? track.Get() : targetGraphic.Get();
    if (g) {
        const Color c = Color::Lerp(offColor, onColor, t);
        if (g->color != c) g->color = c;
    }
}

}  // namespace engine
