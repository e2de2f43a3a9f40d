/*
 * SetIsOn settles the group's rule first, then shows the result, and raises this toggle's event
 * last, so its handlers see the settled state. Update catches direct writes to isOn by comparing
 * it with shown_, the state last displayed. A toggle belongs to its group's list from OnEnable to
 * OnDisable.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

ZARNEL_REGISTER(Toggle, "Toggle") {
    b.Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOnAndNotify)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

namespace {
constexpr float kFadeSeconds = 0.1f;
}  // namespace

void Toggle::SetIsOn(bool value, bool sendEvents) {
    // Before anything has been shown, an unchanged value still goes through, so the graphic gets
    // its first look.
    if (isOn == value && hasShown_) return;
    const bool before = isOn;
    isOn = value;
    ToggleGroup* g = group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // In a group that must keep one on, the last one on stays on.
        if (isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            // AnyTogglesOn reads the isOn stored just above. Clicking the one toggle that is on
            // therefore finds none on, sets it back to true, and raises no event because isOn
            // equals before again.
            isOn = true;
            g->NotifyToggleOn(*this, sendEvents);
        }
    }
    ShowState(false);
    if (sendEvents && isOn != before) onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn, true);
}

void Toggle::ShowState(bool instant) {
    shown_ = isOn;
    hasShown_ = true;
    Graphic* g = graphic.Get();
    if (!g) return;
    const bool jump = instant || toggleTransition == ToggleTransition::None || !isActiveAndEnabled();
    g->CrossFadeAlpha(isOn ? 1.f : 0.f, jump ? 0.f : kFadeSeconds, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) g->Register(*this);
    ShowState(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::Update() {
    if (shown_ != isOn) ShowState(false);
}

}  // namespace engine
