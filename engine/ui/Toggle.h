#pragma once
// Toggle: an on/off Selectable. A click flips `isOn` (within its group's
// rules), shows `graphic` while on (a 0.1 s fade of its alpha on real time,
// or at once) and raises onValueChanged(bool). SetIsOn(value, false) shows a
// state without raising the event. Writing `isOn` directly changes the look
// at the next frame and raises nothing.
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class ToggleGroup;

enum class ToggleTransition { None, Fade };

class Toggle : public Selectable, public IPointerClickHandler {
    ZARNEL_COMPONENT(Toggle)
public:
    bool isOn = true;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;  // shown while on (a check mark)
    Ref<ToggleGroup> group;
    ValueEvent<bool> onValueChanged;

    void SetIsOn(bool value, bool sendEvents = true);
    void SetIsOnWithoutNotify(bool value) { SetIsOn(value, false); }
    void SetIsOnAndNotify(bool value) { SetIsOn(value, true); }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ShowState(bool instant);
    bool shown_ = false;
    bool hasShown_ = false;
};

}  // namespace engine

ZARNEL_ENUM(engine::ToggleTransition, {"None", engine::ToggleTransition::None},
            {"Fade", engine::ToggleTransition::Fade});
