#pragma once
// Switch: an on/off control whose knob slides along its track.
//
// A click flips it. SetIsOn(on, sendEvents) sets the state; with sendEvents
// false it only shows the state (the settings screen shows stored choices
// without acting on them again). With events: onValueChanged(bool), then
// onTurnOn or onTurnOff, each once per change (setting the state it already
// has raises nothing). The knob (anchored at the track's centre) slides
// between the track's ends over animationDuration seconds of real time
// (menus run at time scale 0), or jumps when asked (instant) or before the
// switch has run a frame; the track graphic's colour follows from offColor
// to onColor.
#include "engine/content/SceneEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Switch : public Selectable, public IPointerClickHandler {
    ZARNEL_COMPONENT(Switch)
public:
    bool isOn = false;
    Ref<RectTransform> knob;
    Ref<Graphic> track;  // coloured by state; empty: the target graphic
    Color onColor{0.298f, 0.851f, 0.392f, 1.f};
    Color offColor{0.6f, 0.6f, 0.6f, 1.f};
    float knobMargin = 4.f;           // reference pixels between knob and track end
    float animationDuration = 0.15f;  // seconds of real time
    ValueEvent<bool> onValueChanged;
    SceneEvent onTurnOn;
    SceneEvent onTurnOff;

    void SetIsOn(bool on, bool sendEvents = true, bool instant = false);
    void SetIsOnAndNotify(bool on) { SetIsOn(on, true); }
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
    void Flip() { SetIsOn(!isOn, true); }
    // Where the knob is: 0 at the off end, 1 at the on end.
    float knobPosition() const { return position_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    // After the frame's layout, so the knob's travel uses this frame's sizes.
    void LateUpdate() override;

private:
    void Apply();
    float position_ = 0.f;
    bool placed_ = false;
};

}  // namespace engine
