#pragma once
// RectTransform: the rectangle of a UI element, laid out in its parent's
// rectangle (Unity's RectTransform semantics).
//
// It is a component beside the object's Transform and drives it: layout
// writes the Transform's local x and y (the pivot's place in the parent),
// while z, rotation and scale stay the Transform's own, so animators and
// tweens may scale and turn UI elements like anything else. A change made
// to the Transform's local x/y from outside (a tween, an animator curve on
// localPosition) is taken over into anchoredPosition at the next layout.
//
// Units: reference pixels of the canvas (see Canvas.h), y up. Anchors and
// pivot are fractions of the parent's rect (0,0 bottom-left, 1,1 top-right):
//   anchor box   = parent rect between anchorMin and anchorMax
//   size         = anchor box size + sizeDelta
//   pivot place  = lerp(anchor box min, max, pivot) + anchoredPosition
//   rect()       = the rect in this object's own local space, about the pivot
// Layout runs for every canvas each frame (UiSystem, again before the
// canvas draws, and before each pointer hit test) and costs a comparison per
// element when nothing changed: a rect is recomputed only when its inputs or
// its parent's rect differ from the last layout.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class SafeArea;

// The UI components on one object, as the layout and draw walks need them.
// Pointers are only read inside one walk; the cache is rebuilt whenever a UI
// component anywhere was created or destroyed since it was made.
struct UiNode {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    Graphic* graphic = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    LayoutElement* element = nullptr;
    SafeArea* safeArea = nullptr;
};

class RectTransform final : public Component {
    ZARNEL_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 pivot{0.5f, 0.5f};

    // As of the last layout (reference pixels, about the pivot).
    const UiRect& rect() const { return rect_; }
    // The parent's rect this one was laid out in.
    const UiRect& parentRect() const { return parentRect_; }

    // Lays this rect out in `parentRect` (the parent's rect() in the
    // parent's local space) and places the Transform. True when the rect
    // or the place changed.
    bool Apply(const UiRect& parentRect);
    // Lays out again in the last parent rect (after code changed a field
    // and wants rect() at once, before the next layout pass).
    void ForceUpdate() { Apply(parentRect_); }
    // The size its fields give in `parentRect` (what the next layout will
    // make rect().size, even before this rect was ever laid out).
    glm::vec2 SizeIn(const UiRect& parentRect) const { return (anchorMax - anchorMin) * parentRect.size + sizeDelta; }
    // Resizes along one axis (0 = x, 1 = y) to `size` reference pixels,
    // keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Corners bottom-left, bottom-right, top-right, top-left in world space
    // (drawable pixels under an overlay canvas, world units under a camera one).
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    // The screen-space bounds (drawable pixels, origin bottom-left).
    UiRect ScreenRect() const;
    // A screen point (drawable pixels) on this rect's plane, in its local
    // space; false when the plane is edge-on to the view or the object is
    // not under a canvas.
    bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // The root canvas above (or on) this object; nullptr outside any canvas.
    Canvas* rootCanvas() const;
    const UiNode& node() const;

    // Where the pick ray (world origin and direction) meets the plane of
    // `model`'s local x-y plane, in that local space; false when edge-on.
    static bool RayToLocal(const glm::mat4& model, const glm::vec3& origin, const glm::vec3& direction,
                           glm::vec2& local);

private:
    friend class Canvas;
    // The canvas's own rect: set as laid out, the Transform left to the canvas.
    void DriveAsCanvasRoot(glm::vec2 size);
    struct Inputs {
        glm::vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        UiRect parent;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    UiRect rect_{{-50.f, -50.f}, {100.f, 100.f}};
    UiRect parentRect_;
    Inputs inputs_{};
    glm::vec2 written_{0.f};  // the local x, y this layout last gave the Transform
    bool laidOut_ = false;
    mutable UiNode node_;
    mutable std::uint64_t nodeEpoch_ = 0;
};

}  // namespace engine
