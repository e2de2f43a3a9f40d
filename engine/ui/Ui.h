#pragma once
// UI: the questions game code asks the UI, in one place.
//
//   if (engine::UI::IsPointerOverGameObject(touch.fingerId)) return;  // a press on a button is no aim
//
// IsPointerOverGameObject(fingerId) is true when this frame's touch of that
// finger lies over a UI element: a graphic with raycastTarget on, active,
// under no canvas group with blocksRaycasts off, inside every rect mask
// above it, on an enabled canvas. It tests the touch's position now, against
// the layout as it stands (so it answers from Update, in the frame the touch
// began). IsPointerOverUI asks the same of any screen point.
//
// Screen points are drawable pixels with the origin at the bottom-left.
// The safe area is in drawable pixels too: the whole screen unless set
// (tests; a phone platform layer would set its insets).
#include <glm/vec2.hpp>
#include <optional>

#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"

namespace engine {

class UI {
public:
    static bool IsPointerOverGameObject(int fingerId);
    static bool IsPointerOverUI(glm::vec2 screen);
    // The topmost UI element under a screen point, canvases topmost first.
    static bool Raycast(glm::vec2 screen, UiHit& hit);

    static UiRect SafeArea();
    static void SetSafeArea(std::optional<UiRect> area);

    // The selected object (a click selects its Selectable), or nullptr.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* object);
};

}  // namespace engine
