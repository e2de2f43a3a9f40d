#pragma once
// Slider: a value between minValue and maxValue, set by pressing or
// dragging along its rect (the handle's parent rect when it has a handle).
//
// The value is clamped to the range and, with wholeNumbers, rounded to the
// nearest whole number. The fill rect's anchors span 0..value and the
// handle's anchors sit at the value (as fractions of their parent's rect),
// so style them with anchors, not positions. onValueChanged(float) is raised
// whenever the value changes from input or SetValue(v, true); SetValue(v,
// false) shows a value without raising it. Drags follow the finger from its
// first move (no drag threshold). A value written straight into `value` is
// clamped and shown at the next frame, without an event.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
    ZARNEL_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    float value = 0.f;
    ValueEvent<float> onValueChanged;

    void SetValue(float v, bool sendEvents = true);
    void SetValueWithoutNotify(float v) { SetValue(v, false); }
    void SetValueAndNotify(float v) { SetValue(v, true); }
    // The value clamped and rounded as the slider would keep it.
    float ClampValue(float v) const;
    float normalizedValue() const;
    void SetNormalizedValue(float n, bool sendEvents = true);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    void Update() override;

private:
    int Axis() const;
    bool Reversed() const;
    RectTransform* ClickRect() const;
    void UpdateDrag(const PointerEventData& e);
    void UpdateVisuals();
    glm::vec2 grabOffset_{0.f};  // where on the handle the finger took it (local units)
    float shown_ = 0.f;
    bool hasShown_ = false;
};

}  // namespace engine

ZARNEL_ENUM(engine::SliderDirection, {"LeftToRight", engine::SliderDirection::LeftToRight},
            {"RightToLeft", engine::SliderDirection::RightToLeft},
            {"BottomToTop", engine::SliderDirection::BottomToTop},
            {"TopToBottom", engine::SliderDirection::TopToBottom});
