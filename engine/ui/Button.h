#pragma once
// Button: a Selectable that raises onClick when clicked (a finger down and
// up on it without a drag in between; PointerDispatcher.h) while it is
// active, enabled and interactable.
//
// onClick holds the scene's authored calls ({"target", "method"} by name,
// SceneEvent.h) and code listeners (onClick.AddListener). Subclasses may
// override DoStateTransition (Selectable.h) to change how states look.
#include "engine/content/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    ZARNEL_COMPONENT(Button)
public:
    SceneEvent onClick;

    // Raises onClick as a click would (when active and interactable).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
