#pragma once
// PointerDispatcher: turns touches into pointer events, one state per finger.
//
// Per frame, for each touch (Input.h: drawable pixels, origin bottom-left):
//   Began     hit test (UI::Raycast: topmost canvas first); enter for the
//             objects under the finger; down to the nearest down handler
//             (pointerPress; the nearest click handler when there is no down
//             handler); the selection moves to the pressed Selectable (or is
//             cleared when the press is elsewhere); potential-drag to the
//             nearest drag handler (pointerDrag).
//   Moved / Stationary
//             enter/exit as the finger crosses objects; once the finger has
//             moved DragThreshold() drawable pixels from its press (any move
//             when the potential-drag handler cleared useDragThreshold), begin-drag on
//             pointerDrag — then a press held by another object gets its up
//             and will not click — and drag every frame it moves.
//   Ended     up to pointerPress; click when the object whose click handler
//             is under the finger now is pointerPress and no drag began; end
//             drag; exit for everything it was over.
//   Canceled  like Ended, without the click.
// Handlers run inside World::Call, so an exception is logged with the
// object's name and ends only that call.
#include <span>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class PointerDispatcher {
public:
    // 10 window points, in drawable pixels for the current pixel density.
    static float DragThreshold();

    void Process(std::span<const Touch> touches);
    // The state of a finger that is down; nullptr for none.
    const PointerEventData* Find(int fingerId) const;

    // The selected object (a click selects its Selectable); null for none.
    GameObject* selected() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (either may be null).
    void SetSelected(GameObject* object);

    void Reset();

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the objects that got enter, not yet exit
        bool active = false;
        bool seen = false;
    };
    Pointer* FindPointer(int fingerId);
    Pointer& Open(int fingerId, glm::vec2 position);
    void Press(Pointer& p);
    void Move(Pointer& p);
    void End(Pointer& p, bool canceled);
    // Sends exit to the hovered objects that are not `now` or above it, then
    // enter to `now` and the objects above it that were not hovered yet.
    void Hover(Pointer& p, GameObject* now);

    // Kept between presses (inactive entries are reused), so a frame's
    // events allocate nothing once the fingers have been seen.
    std::vector<Pointer> pointers_;
    Ref<GameObject> selected_;
};

}  // namespace engine
