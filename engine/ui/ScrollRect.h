#pragma once
// ScrollRect: a scroll view. Dragging moves `content` inside `viewport`
// (put a RectMask2D on the viewport to clip it); after the finger lifts the
// content keeps its velocity, decaying to decelerationRate of itself per
// second (inertia) until it is under 1 reference pixel per second.
//
// Ends: Unrestricted lets content go anywhere; Clamped stops it at the
// viewport's edges; Elastic lets a drag pull it past them with growing
// resistance and springs it back (a critically damped spring that takes
// about `elasticity` seconds). Content smaller than the viewport rests at its
// pivot's side. All motion runs on real time in LateUpdate, so lists scroll
// while the game is paused. Units: reference pixels of the viewport's space;
// velocity in reference pixels per second.
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect final : public UiBehaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
    ZARNEL_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's rect
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity kept after one second
    // Raised with normalizedPosition() whenever the content moved.
    Event<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0.f, 0.f}; }
    bool isDragging() const { return dragging_; }
    // 0..1 per axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
    glm::vec2 normalizedPosition();
    void SetNormalizedPosition(glm::vec2 n);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

    // One step of the motion (LateUpdate's body), for `seconds` of real time.
    void Step(float seconds);

private:
    RectTransform* View() const;
    void UpdateBounds();
    // How far content moved by `delta` must go back to sit inside the view.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);

    UiRect viewBounds_, contentBounds_;  // in the viewport's local space
    glm::vec2 velocity_{0.f};
    glm::vec2 pointerStart_{0.f}, contentStart_{0.f}, prevPosition_{0.f};
    bool dragging_ = false;
    bool hasPrev_ = false;
};

}  // namespace engine

ZARNEL_ENUM(engine::MovementType, {"Unrestricted", engine::MovementType::Unrestricted},
            {"Elastic", engine::MovementType::Elastic}, {"Clamped", engine::MovementType::Clamped});
