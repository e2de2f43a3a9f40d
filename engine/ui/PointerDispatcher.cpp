/*
 * Turns touches into enter, exit, down, up, click, drag and selection calls on UI objects. Process
 * matches each touch to a Pointer by finger id and routes it to Press, Move or End. Press records
 * which objects own the press and the drag, and later steps deliver to those owners, not to
 * whatever lies under the finger. Hover keeps a list of entered objects for each pointer, while
 * the selection is shared by them all. Process needs the full set of current touches each time,
 * since a finger left out is cancelled.
 */
#include "engine/ui/PointerDispatcher.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

GameObject* ParentOf(GameObject* go) {
    Transform* up = go->transform().parent();
    return up ? &up->gameObject() : nullptr;
}

// The start object counts as its own ancestor, and a null start matches nothing, which is how
// Hover(p, nullptr) leaves every recorded object.
bool IsSelfOrAbove(const GameObject* candidate, GameObject* start) {
    for (GameObject* go = start; go; go = ParentOf(go))
        if (go == candidate) return true;
    return false;
}

// Calls `f` on every active, enabled handler of I on exactly `go`.
template <typename I, typename F>
bool ExecuteOn(GameObject* go, const char* what, F&& f) {
    if (!go) return false;
    bool any = false;
    // By index: a handler may add components to its object.
    for (std::size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        auto* h = dynamic_cast<I*>(c);
        if (!h || !c->isActiveAndEnabled()) continue;
        any = true;
        World::Call(*c, what, [&] { f(*h); });
    }
    return any;
}

GameObject* HitObject(glm::vec2 screen) {
    UiHit hit;
    return UI::Raycast(screen, hit) ? hit.object : nullptr;
}

}  // namespace

// The distance scales with the display: 10 at a dpiScale of 1, 20 at 2.
float PointerDispatcher::DragThreshold() { return 10.f * Screen::dpiScale(); }

PointerDispatcher::Pointer* PointerDispatcher::FindPointer(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.active && p.data.fingerId == fingerId) return &p;
    return nullptr;
}

const PointerEventData* PointerDispatcher::Find(int fingerId) const {
    for (const Pointer& p : pointers_)
        if (p.active && p.data.fingerId == fingerId) return &p.data;
    return nullptr;
}

PointerDispatcher::Pointer& PointerDispatcher::Open(int fingerId, glm::vec2 position) {
    Pointer* slot = nullptr;
    for (Pointer& p : pointers_)
        if (!p.active) {
            slot = &p;
            break;
        }
    if (!slot) slot = &pointers_.emplace_back();
    // A reused slot still holds the last finger's data, so it is reset before the new id and
    // position go in.
    slot->data = PointerEventData{};
    slot->data.fingerId = fingerId;
    slot->data.position = slot->data.pressPosition = position;
    slot->hovered.clear();
    slot->active = true;
    return *slot;
}

void PointerDispatcher::Process(std::span<const Touch> touches) {
    for (Pointer& p : pointers_) p.seen = false;
    for (const Touch& t : touches) {
        Pointer* p = FindPointer(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            // A press of a finger we think is down: its old press is over.
            if (p) End(*p, true);
            p = &Open(t.fingerId, t.position);
            p->seen = true;
            Press(*p);
            continue;
        }
        if (!p) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            // A finger that was down before the UI listened: it hovers, presses nothing.
            p = &Open(t.fingerId, t.position);
        }
        p->seen = true;
        // Measured from the position stored last, so a pointer opened just above gets a delta of
        // 0.
        p->data.delta = t.position - p->data.position;
        p->data.position = t.position;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)
            Move(*p);
        else
            End(*p, t.phase == TouchPhase::Canceled);
    }
    // A finger that vanished without an end (the touches were reset) is cancelled.
    for (Pointer& p : pointers_)
        if (p.active && !p.seen) End(p, true);
}

void PointerDispatcher::Press(Pointer& p) {
    PointerEventData& e = p.data;
    GameObject* over = HitObject(e.position);
    e.eligibleForClick = true;
    e.dragging = false;
    e.delta = {0.f, 0.f};
    Hover(p, over);
    // A press elsewhere than the selected object clears the selection; the
    // pressed Selectable then selects itself.
    if (FindEventHandler<ISelectHandler>(over) != selected()) SetSelected(nullptr);
    GameObject* press = FindEventHandler<IPointerDownHandler>(over);
    ExecuteOn<IPointerDownHandler>(press, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // When no down handler is found, the click handler's object owns the press, so a click-only
    // object can still be clicked in End.
    if (!press) press = FindEventHandler<IPointerClickHandler>(over);
    e.pointerPress = Ref<GameObject>(press);
    e.rawPointerPress = Ref<GameObject>(over);
    GameObject* drag = FindEventHandler<IDragHandler>(over);
    e.pointerDrag = Ref<GameObject>(drag);
    ExecuteOn<IInitializePotentialDragHandler>(
        drag, "OnInitializePotentialDrag", [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void PointerDispatcher::Move(Pointer& p) {
    PointerEventData& e = p.data;
    Hover(p, HitObject(e.position));
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    const float threshold = e.useDragThreshold ? DragThreshold() : 0.f;
    // Distance is taken from the press point, not summed over moves, so a finger that jitters in
    // place starts no drag. The delta check keeps a resting finger from starting one when the
    // threshold is 0.
    if (!e.dragging && (e.delta.x != 0.f || e.delta.y != 0.f) &&
        glm::distance(e.position, e.pressPosition) >= threshold) {
        ExecuteOn<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A drag taken by another object ends the press: no click comes of it.
        GameObject* press = e.pointerPress.Get();
        // If one object owns both, the press stays and a click may still follow the drag.
        if (press != drag) {
            ExecuteOn<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = {};
            e.rawPointerPress = {};
        }
    }
    // The move that begins a drag also delivers its first OnDrag.
    if (e.dragging && (e.delta.x != 0.f || e.delta.y != 0.f))
        ExecuteOn<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
}

void PointerDispatcher::End(Pointer& p, bool canceled) {
    PointerEventData& e = p.data;
    GameObject* over = canceled ? nullptr : HitObject(e.position);
    GameObject* press = e.pointerPress.Get();
    ExecuteOn<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // A click needs the release to resolve to the same object that took the press; sliding off and
    // back on still counts unless another object took the drag.
    if (!canceled && press && e.eligibleForClick && FindEventHandler<IPointerClickHandler>(over) == press)
        ExecuteOn<IPointerClickHandler>(press, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteOn<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared after the up, click and end-drag handlers have read them, but before Hover, so exit
    // handlers see no press and no drag.
    e.pointerPress = e.rawPointerPress = e.pointerDrag = {};
    e.dragging = false;
    Hover(p, nullptr);
    p.active = false;
}

// Exits run before enters, and ancestors common to the old and new object get neither: moving from
// one button to another in the same panel leaves the first and enters the second, while the panel
// hears nothing.
void PointerDispatcher::Hover(Pointer& p, GameObject* now) {
    PointerEventData& e = p.data;
    e.pointerEnter = Ref<GameObject>(now);
    for (std::size_t i = 0; i < p.hovered.size();) {
        GameObject* go = p.hovered[i].Get();
        if (go && IsSelfOrAbove(go, now)) {
            ++i;
            continue;
        }
        // The index is not advanced, because erasing moves the next entry into this place.
        p.hovered.erase(p.hovered.begin() + static_cast<std::ptrdiff_t>(i));
        ExecuteOn<IPointerExitHandler>(go, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    for (GameObject* go = now; go; go = ParentOf(go)) {
        const Ref<GameObject> ref(go);
        if (std::find(p.hovered.begin(), p.hovered.end(), ref) != p.hovered.end()) continue;
        p.hovered.push_back(ref);
        ExecuteOn<IPointerEnterHandler>(go, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void PointerDispatcher::SetSelected(GameObject* object) {
    GameObject* old = selected_.Get();
    if (old == object) return;
    // Stored before the callbacks run, so a handler that reads the selection sees the new object,
    // and one that selects it again returns at once.
    selected_ = Ref<GameObject>(object);
    ExecuteOn<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteOn<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

// Drops the state without sending up, exit, end-drag or deselect calls.
void PointerDispatcher::Reset() {
    pointers_.clear();
    selected_ = {};
}

}  // namespace engine
