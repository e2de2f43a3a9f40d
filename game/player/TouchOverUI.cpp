/*
 * Asks the installed check first and falls back to the UI toolkit.
 */
#include "game/player/TouchOverUI.h"

#include "engine/ui/Ui.h"

namespace Tolvane::Utils {
namespace {

// Built on first call, so it is ready even during static initialisation elsewhere.
TouchOverUICheck& Check() {
    static TouchOverUICheck check;
    return check;
}

}  // namespace

bool TouchOverUI(const engine::Touch& touch) {
    if (const TouchOverUICheck& check = Check()) return check(touch);
    return engine::UI::IsPointerOverUI(touch.position);
}

void SetTouchOverUICheck(TouchOverUICheck check) { Check() = std::move(check); }

}  // namespace Tolvane::Utils
