/*
 * Turns pointer and selection events into one visual state and tints the target graphic to match.
 * The event handlers change only counters and a flag; Refresh later reads them through Evaluate
 * and passes a changed state to DoStateTransition. OnEnable registers with the UiSystem and shows
 * the state at once, while OnDisable unregisters and clears what the events recorded.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ZARNEL_REGISTER(Selectable, "Selectable") {
    b.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method("Select", &Selectable::Select)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

// Null both when no target is set and when the target is another kind of Graphic.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::At(gameObject()).interactable; }

// Writes the flag only; the look follows at the next Refresh.
void Selectable::SetInteractable(bool value) { interactable = value; }

void Selectable::Select() {
    if (!isActiveAndEnabled()) return;
    UI::SetSelectedGameObject(&gameObject());
}

// The order of the tests is the priority: with a finger down on a selected control the result is
// Pressed, and after it lifts Selected, even if the finger still counts as inside.
SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (IsHighlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    const SelectionState s = Evaluate();
    if (transitioned_ && s == state_ && !instant) return;
    // Stored before the transition runs, so an override reading currentSelectionState() sees the
    // new state.
    state_ = s;
    transitioned_ = true;
    DoStateTransition(s, instant);
}

Color Selectable::StateColor(SelectionState state) const {
    switch (state) {
        case SelectionState::Normal:
            return colors.normalColor;
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
    }
    return Color::White();
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    const Color c = StateColor(state);
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha too: 0.5 turns an opaque white into half-transparent grey.
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.f : colors.fadeDuration, true, true);
}

// The events only record; the UiSystem evaluates the state once after the
// frame's events, so a press (enter, select, down at once) is one change.
void Selectable::OnPointerDown(PointerEventData&) {
    // A disabled control isn't selected, but the press still counts, so the matching up balances
    // it.
    if (IsInteractable()) Select();
    ++pointerDown_;
}

// OnDisable may zero the count while a finger is down; without the floor, its late up would leave
// -1 and hide the next press.
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = std::max(0, pointerDown_ - 1); }
void Selectable::OnPointerEnter(PointerEventData&) { ++pointerInside_; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = std::max(0, pointerInside_ - 1); }
void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

void Selectable::Awake() {
    if (targetGraphic.IsUnset()) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    UiSystem::Get().AddSelectable(*this);
    selected_ = UI::currentSelectedGameObject() == &gameObject();
    // Forgets the earlier transition.
    transitioned_ = false;
    Refresh(true);
}

void Selectable::OnDisable() {
    UiSystem::Get().RemoveSelectable(*this);
    pointerDown_ = pointerInside_ = 0;
    selected_ = false;
    state_ = SelectionState::Normal;
    // Called directly, since Refresh could evaluate to Disabled here.
    DoStateTransition(SelectionState::Normal, true);
}

}  // namespace engine
