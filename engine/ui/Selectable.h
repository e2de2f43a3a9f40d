#pragma once
// Selectable: the base of the controls (Button, Toggle, Slider, Switch):
// pointer state, selection, interactability and the visual-state transition.
//
// Visual state, first that holds: Disabled (not IsInteractable()), Pressed
// (a finger went down on it and is not yet up), Selected (it is the UI's
// selected object: a click selects, so "selected" exists with touches),
// Highlighted (a finger is over it), Normal. IsInteractable() is
// `interactable` and every canvas group above allowing interaction
// (CanvasGroup.h). The UiSystem evaluates the state once a frame, after the
// frame's pointer events (so a press — enter, select and down together — is
// one change) and after any canvas group changed; on each change
// DoStateTransition(state, instant) runs. The default transition
// (ColorTint) cross-fades `targetGraphic`'s tint to the state's colour ×
// colorMultiplier over colors.fadeDuration seconds of real time, so menus
// animate at time scale 0. A subclass may override DoStateTransition to
// react to each change and replace the default tint (call the base to keep it).
// `instant`: on enabling, and when code asks for it; the change jumps.
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

class Image;

class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ZARNEL_COMPONENT(Selectable)
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on this object, found on Awake

    // The target graphic when it is an Image (a level button swaps its sprite).
    Image* image() const;
    bool IsInteractable() const;
    void SetInteractable(bool value);
    SelectionState currentSelectionState() const { return state_; }
    bool IsPressed() const { return pointerDown_ > 0; }
    bool IsHighlighted() const { return pointerInside_ > 0; }
    bool hasSelection() const { return selected_; }
    // Makes this the UI's selected object.
    void Select();

    // Evaluates the state and runs the transition when it changed (the
    // UiSystem calls it once a frame; code may call it to see a change at once).
    void Refresh(bool instant = false);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The colour block's colour of a state (before the multiplier).
    Color StateColor(SelectionState state) const;
    SelectionState Evaluate() const;

private:
    int pointerDown_ = 0;    // fingers pressed on it
    int pointerInside_ = 0;  // fingers over it
    bool selected_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool transitioned_ = false;  // a transition ran since enabling
};

}  // namespace engine

ZARNEL_ENUM(engine::SelectionState, {"Normal", engine::SelectionState::Normal},
            {"Highlighted", engine::SelectionState::Highlighted}, {"Pressed", engine::SelectionState::Pressed},
            {"Selected", engine::SelectionState::Selected}, {"Disabled", engine::SelectionState::Disabled});
ZARNEL_ENUM(engine::SelectableTransition, {"None", engine::SelectableTransition::None},
            {"ColorTint", engine::SelectableTransition::ColorTint});
