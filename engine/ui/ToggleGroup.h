#pragma once
// ToggleGroup: at most one of its toggles on (exactly one unless
// allowSwitchOff). Toggles join it through their `group` field.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup final : public UiBehaviour {
    ZARNEL_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& on, bool sendEvents = true);
    bool AnyTogglesOn() const;
    // The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendEvents = true);

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);

    // With switch-off not allowed and none on, the first toggle goes on.
    void Start() override;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
