/*
 * Pointer clicks and calls by the registered name Press share one state check before onClick is
 * raised.
 */
#include "engine/ui/Button.h"

namespace engine {

ZARNEL_REGISTER(Button, "Button") {
    b.Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
