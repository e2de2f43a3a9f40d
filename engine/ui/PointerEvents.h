#pragma once
// Pointer events: what the UI tells components about fingers, and the
// handler interfaces a component implements to hear them.
//
// Positions are drawable pixels, origin bottom-left (the touches' space).
// A component gets an event when it implements the interface and is active
// and enabled; the event goes to the first object, from the one hit upwards
// through its parents, that has such a component, and there to every such
// component of that object (a game component beside a Button hears the
// Button's clicks). See PointerDispatcher.h for when each event is sent.
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

struct PointerEventData {
    int fingerId = 0;
    glm::vec2 position{0.f};          // now
    glm::vec2 delta{0.f};             // moved since the previous frame
    glm::vec2 pressPosition{0.f};     // where the finger went down
    Ref<GameObject> pointerEnter;     // the object under the finger (the graphic hit)
    Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // the graphic's object under the press
    Ref<GameObject> pointerDrag;      // the object that takes drags of this press
    bool eligibleForClick = false;    // no drag began since the press
    bool dragging = false;
    // A potential-drag handler may clear it to take drags from the first
    // move (a slider follows the finger at once; a scroll view waits).
    bool useDragThreshold = true;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Up over the object that took the press, with no drag begun in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// At the press, to the object that will take this press's drags (a scroll
// view stops its inertia here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// The object that takes drags is the nearest with an IDragHandler.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// The first object from `start` up its parents with an active, enabled
// component implementing I; nullptr when none.
template <typename I>
GameObject* FindEventHandler(GameObject* start) {
    for (GameObject* go = start; go;) {
        for (const auto& c : go->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return go;
        Transform* up = go->transform().parent();
        go = up ? &up->gameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace engine
