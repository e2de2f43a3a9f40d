/*
 * Decides whether a touch lies on the UI: a check set for the current session answers first,
 * otherwise the UI toolkit tests the touch position.
 */
#include "game/player/TouchOverUI.h"

#include "engine/core/SessionState.h"
#include "engine/ui/Ui.h"

namespace Tolvane::Utils {
namespace {

// A test's substitute ends with its session.
struct TouchOverUIOverride {
    TouchOverUICheck check;
};
// Returns a reference, so SetTouchOverUICheck assigns the same slot TouchOverUI reads.
TouchOverUICheck& Check() { return engine::SessionState::Current().Get<TouchOverUIOverride>().check; }

}  // namespace

bool TouchOverUI(const engine::Touch& touch) {
    if (const TouchOverUICheck& check = Check()) return check(touch);
    return engine::UI::IsPointerOverUI(touch.position);
}

void SetTouchOverUICheck(TouchOverUICheck check) { Check() = std::move(check); }

}  // namespace Tolvane::Utils
