#pragma once
// TouchOverUI: whether a touch lies over a UI element, for the ball's input
// (a press on a button is never an aim).
//
// The UI toolkit answers (engine::UI::IsPointerOverUI: a raycast target on an
// enabled canvas, not under a group that lets touches through). Tests may
// put a check of their own in its place with SetTouchOverUICheck; an empty
// function gives the question back to the UI. Positions are drawable pixels,
// origin bottom-left. Main thread only.
#include <functional>

#include "engine/input/Touch.h"

namespace Tolvane::Utils {

using TouchOverUICheck = std::function<bool(const engine::Touch&)>;

bool TouchOverUI(const engine::Touch& touch);
void SetTouchOverUICheck(TouchOverUICheck check);

}  // namespace Tolvane::Utils
