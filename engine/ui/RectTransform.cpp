/*
 * Places a UI rectangle inside its parent's rectangle and answers world and screen queries about
 * it. Apply keeps its result together with the inputs that gave it and the position it wrote to
 * the Transform, so the next call can tell an unchanged rect from one that was edited or moved.
 * Corner, bounds and hit queries push that stored rect through the Transform's matrix, so edited
 * fields show in them only after another Apply. Screen conversions go through the topmost canvas
 * above the object.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"

namespace engine {

ZARNEL_REGISTER(RectTransform, "RectTransform") {
    b.Order(-900)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
}

bool RectTransform::Apply(const UiRect& parentRect) {
    Transform& t = transform();
    const glm::vec3 local = t.localPosition();
    // A move of the Transform since the last layout (a tween, an animator
    // curve, a reparenting that kept the world place) is a new anchoredPosition.
    if (laidOut_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition += glm::vec2(local.x, local.y) - written_;
    // Built after an outside move was folded in, so a moved Transform shows up as a changed
    // anchoredPosition and forces the recompute.
    const Inputs in{anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, parentRect};
    if (laidOut_ && in == inputs_) return false;
    inputs_ = in;
    parentRect_ = parentRect;
    const glm::vec2 boxMin = parentRect.min + anchorMin * parentRect.size;
    const glm::vec2 boxMax = parentRect.min + anchorMax * parentRect.size;
    // On an axis where the parent runs from -50 to 50, with anchors 0 and 1, sizeDelta -20 and
    // pivot 0.5, the box is 100 wide, size is 80, place is 0 and the rect runs from -40 to 40.
    const glm::vec2 size = boxMax - boxMin + sizeDelta;
    const glm::vec2 place = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    rect_ = {-pivot * size, size};
    if (local.x != place.x || local.y != place.y) t.SetLocalPosition({place.x, place.y, local.z});
    // Has to match the position just given to the Transform, or the next call would take layout's
    // own write for an outside move.
    written_ = place;
    laidOut_ = true;
    return true;
}

// Records the inputs and the Transform's present x and y as if Apply had produced them, so an
// Apply with the same parent rect finds nothing changed and the canvas's own placement is not
// folded into anchoredPosition.
void RectTransform::DriveAsCanvasRoot(glm::vec2 size) {
    anchorMin = anchorMax = pivot = {0.5f, 0.5f};
    anchoredPosition = {0.f, 0.f};
    sizeDelta = size;
    rect_ = {-0.5f * size, size};
    parentRect_ = rect_;
    inputs_ = {anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, parentRect_};
    const glm::vec3 local = transform().localPosition();
    written_ = {local.x, local.y};
    laidOut_ = true;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Uses the parent rect of the last layout and changes only sizeDelta; rect() follows at the
    // next Apply. With anchors 0 and 1 in a parent 300 wide, asking for 200 stores -100.
    const float span = (anchorMax[axis] - anchorMin[axis]) * parentRect_.size[axis];
    sizeDelta[axis] = size - span;
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    const glm::mat4 m = transform().localToWorldMatrix();
    const glm::vec2 lo = rect_.min, hi = rect_.max();
    corners[0] = glm::vec3(m * glm::vec4(lo.x, lo.y, 0.f, 1.f));
    corners[1] = glm::vec3(m * glm::vec4(hi.x, lo.y, 0.f, 1.f));
    corners[2] = glm::vec3(m * glm::vec4(hi.x, hi.y, 0.f, 1.f));
    corners[3] = glm::vec3(m * glm::vec4(lo.x, hi.y, 0.f, 1.f));
}

UiRect RectTransform::ScreenRect() const {
    glm::vec3 corners[4];
    GetWorldCorners(corners);
    const Canvas* canvas = rootCanvas();
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const glm::vec3& c : corners) {
        const glm::vec2 s = canvas ? canvas->WorldToScreen(c) : glm::vec2(c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo, hi - lo};
}

bool RectTransform::RayToLocal(const glm::mat4& model, const glm::vec3& origin, const glm::vec3& direction,
                               glm::vec2& local) {
    const glm::vec3 planePoint(model[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(model[0]), glm::vec3(model[1]));
    const float facing = glm::dot(normal, direction);
    if (std::abs(facing) < 1e-12f) return false;
    const float t = glm::dot(planePoint - origin, normal) / facing;
    const glm::vec3 hit = origin + t * direction;
    const glm::vec4 l = glm::inverse(model) * glm::vec4(hit, 1.f);
    // A model with zero z scale passes the facing test yet has no inverse, which surfaces here as
    // infinity or NaN. The output is written only on success.
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = {l.x, l.y};
    return true;
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    const Canvas* canvas = rootCanvas();
    if (!canvas) return false;
    glm::vec3 origin, direction;
    canvas->ScreenRay(screen, origin, direction);
    return RayToLocal(transform().localToWorldMatrix(), origin, direction, local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocal(screen, local) && rect_.Contains(local);
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // There is no early exit: a nested canvas is overwritten by one found higher up, so the
    // topmost wins.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

const UiNode& RectTransform::node() const {
    if (nodeEpoch_ != UiEpoch()) {
        node_ = {};
        for (const auto& c : gameObject().components()) {
            Component* p = c.get();
            // The first match in component order is kept, and the cast also accepts derived
            // classes.
            if (!node_.canvas) node_.canvas = dynamic_cast<Canvas*>(p);
            if (!node_.group) node_.group = dynamic_cast<CanvasGroup*>(p);
            if (!node_.mask) node_.mask = dynamic_cast<RectMask2D*>(p);
            if (!node_.graphic) node_.graphic = dynamic_cast<Graphic*>(p);
            if (!node_.layout) node_.layout = dynamic_cast<LayoutGroup*>(p);
            if (!node_.fitter) node_.fitter = dynamic_cast<ContentSizeFitter*>(p);
            if (!node_.element) node_.element = dynamic_cast<LayoutElement*>(p);
            if (!node_.safeArea) node_.safeArea = dynamic_cast<SafeArea*>(p);
        }
        nodeEpoch_ = UiEpoch();
    }
    return node_;
}

}  // namespace engine
