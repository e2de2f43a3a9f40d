/*
 * Enabled toggles add themselves to a list, and when one goes on the group switches the others off
 * through Toggle::SetIsOn. That call comes back to ask AnyTogglesOn and allowSwitchOff, so the
 * toggle going on must have isOn set before NotifyToggleOn runs; otherwise the old one would
 * refuse to go off.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

ZARNEL_REGISTER(ToggleGroup, "ToggleGroup") { b.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::Register(Toggle& toggle) {
    const Ref<Toggle> ref(toggle);
    if (std::find(toggles_.begin(), toggles_.end(), ref) == toggles_.end()) toggles_.push_back(ref);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, Ref<Toggle>(toggle)); }

void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendEvents) {
    for (const Ref<Toggle>& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t != &on) t->SetIsOn(false, sendEvents);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& ref : toggles_)
        if (Toggle* t = ref.Get(); t && t->isOn) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendEvents) {
    const bool keep = allowSwitchOff;
    // Raised for the length of the loop: without it, the last toggle on would find none left on
    // and put itself back.
    allowSwitchOff = true;
    for (const Ref<Toggle>& ref : toggles_)
        if (Toggle* t = ref.Get()) t->SetIsOn(false, sendEvents);
    allowSwitchOff = keep;
}

void ToggleGroup::Start() {
    // Several on at once (as authored): keep the first.
    Toggle* first = nullptr;
    // Corrections here are silent. With A off and B and C on, B stays on and C goes off.
    for (const Ref<Toggle>& ref : toggles_) {
        Toggle* t = ref.Get();
        if (!t || !t->isOn) continue;
        if (!first)
            first = t;
        else
            t->SetIsOn(false, false);
    }
    if (!first && !allowSwitchOff && !toggles_.empty())
        if (Toggle* t = toggles_.front().Get()) t->SetIsOn(true, false);
}

}  // namespace engine
