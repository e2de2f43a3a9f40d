/*
 * Three recursive walks over a canvas's Transform tree do layout, drawing and hit testing. Layout
 * and drawing visit a parent before its children, in list order, so later siblings paint over
 * earlier ones; hit testing runs the opposite way, so its first match is the topmost graphic. An
 * object without a RectTransform is passed through and hands its children the state it received,
 * while inactive objects end their branch.
 */
#include "engine/ui/UiTree.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

namespace engine {

float UiDrawContext::PixelsPerLocal(const glm::mat4& model) const {
    // The length of the matrix's first column is the scale along local x: a scale of 2 at 3 pixels
    // per world unit gives 6. Translation and the scale along y play no part.
    return glm::length(glm::vec3(model[0])) * pixelsPerWorldUnit;
}

namespace {

// activeSelf is enough here because the walks come down from the parent and have already stopped
// at an inactive one.
bool Live(const GameObject& go) { return go.activeSelf() && go.IsAlive(); }
// A null pointer counts as off, so the members of a UiNode can be passed straight in.
template <typename C>
bool On(const C* c) {
    return c && c->isActiveAndEnabled();
}

// ---- layout ----

void LayoutChildren(Transform& t, const UiRect& parentRect, int& changes);

void LayoutNode(RectTransform& rt, const UiRect& parentRect, int& changes) {
    const UiNode& n = rt.node();
    // The order matters: both Fit calls come before Apply, which resolves the rectangle from what
    // they leave behind. Arrange needs that finished rectangle, and has to run before the children
    // are laid out so that they pick up what it set.
    if (On(n.safeArea)) n.safeArea->Fit(rt);
    if (On(n.fitter)) n.fitter->Fit(rt, parentRect);
    if (rt.Apply(parentRect)) ++changes;
    if (On(n.layout)) n.layout->Arrange(rt);
    LayoutChildren(rt.transform(), rt.rect(), changes);
}

void LayoutChildren(Transform& t, const UiRect& parentRect, int& changes) {
    // By index: layout never adds children, but a Transform's list is its own.
    for (std::size_t i = 0; i < t.children().size(); ++i) {
        Transform* child = t.children()[i];
        GameObject& go = child->gameObject();
        if (!Live(go)) continue;
        // A plain Transform has no rectangle of its own, so its children are laid out against the
        // nearest one above.
        if (RectTransform* rt = go.GetComponent<RectTransform>())
            LayoutNode(*rt, parentRect, changes);
        else
            LayoutChildren(*child, parentRect, changes);
    }
}

// ---- drawing ----

ScissorRect ToScissor(const UiRect& r) {
    // Rounds outwards so that partly covered pixels stay visible: x from 10.4 to 20.2 becomes 10
    // to 21, a width of 11.
    const int x0 = static_cast<int>(std::floor(r.min.x)), y0 = static_cast<int>(std::floor(r.min.y));
    const int x1 = static_cast<int>(std::ceil(r.max().x)), y1 = static_cast<int>(std::ceil(r.max().y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

struct DrawState {
    float alpha = 1.f;
    bool clipped = false;
    UiRect clip;
};

// The state is passed by value, so a group's alpha or a mask's clip reaches its own subtree and
// leaves siblings alone.
void DrawNode(Transform& t, RectTransform* rt, DrawState st, UiDrawContext& ctx) {
    if (rt) {
        const UiNode& n = rt->node();
        if (On(n.group)) st.alpha = n.group->ignoreParentGroups ? n.group->alpha : st.alpha * n.group->alpha;
        // Nothing below a fully transparent group can show.
        if (st.alpha <= 0.f) return;
        if (On(n.mask)) {
            const UiRect r = rt->ScreenRect();
            st.clip = st.clipped ? UiRect::Intersect(st.clip, r) : r;
            st.clipped = true;
            if (st.clip.size.x <= 0.f || st.clip.size.y <= 0.f) return;
        }
        ctx.alpha = st.alpha;
        ctx.clip = st.clipped ? ToScissor(st.clip) : ScissorRect{};
        // Compared with the list's current scissor, not the parent's, because an earlier sibling's
        // subtree may have left a different one set.
        if (!(ctx.list.scissor() == ctx.clip)) ctx.list.SetScissor(ctx.clip);
        if (On(n.graphic)) n.graphic->Populate(ctx);
    }
    for (std::size_t i = 0; i < t.children().size(); ++i) {
        Transform* child = t.children()[i];
        if (!Live(child->gameObject())) continue;
        DrawNode(*child, child->gameObject().GetComponent<RectTransform>(), st, ctx);
    }
}

// ---- hits ----

struct HitState {
    bool blocks = true;
};

bool HitNode(Transform& t, RectTransform* rt, const glm::vec3& origin, const glm::vec3& direction, HitState st,
             UiHit& hit) {
    const UiNode* n = rt ? &rt->node() : nullptr;
    if (n) {
        // A group that does not block lets the walk go on, since a deeper group with
        // ignoreParentGroups can turn blocking back on for its own subtree.
        if (On(n->group))
            st.blocks = n->group->ignoreParentGroups ? n->group->blocksRaycasts : st.blocks && n->group->blocksRaycasts;
        // Missing the mask's rectangle rules out the whole subtree, this object's own graphic
        // included.
        if (On(n->mask)) {
            glm::vec2 local;
            if (!RectTransform::RayToLocal(rt->transform().localToWorldMatrix(), origin, direction, local) ||
                !rt->rect().Contains(local))
                return false;
        }
    }
    for (std::size_t i = t.children().size(); i-- > 0;) {
        Transform* child = t.children()[i];
        if (!Live(child->gameObject())) continue;
        if (HitNode(*child, child->gameObject().GetComponent<RectTransform>(), origin, direction, st, hit)) return true;
    }
    // Reached when no child was hit: the object's own graphic lies beneath its children, so it is
    // tried last.
    if (!n || !st.blocks || !On(n->graphic) || !n->graphic->raycastTarget) return false;
    glm::vec2 local;
    if (!RectTransform::RayToLocal(rt->transform().localToWorldMatrix(), origin, direction, local) ||
        !n->graphic->RaycastLocal(local))
        return false;
    hit.graphic = n->graphic;
    hit.object = &n->graphic->gameObject();
    return true;
}

}  // namespace

int UiTree::Layout(Canvas& canvas) {
    int changes = 0;
    RectTransform* rt = canvas.GetComponent<RectTransform>();
    if (rt) {
        // The walk below starts at the canvas's children, so a layout group on the canvas itself
        // has to be arranged here first.
        const UiNode& n = rt->node();
        if (On(n.layout)) n.layout->Arrange(*rt);
    }
    LayoutChildren(canvas.transform(), canvas.rect(), changes);
    return changes;
}

void UiTree::Draw(const Canvas& canvas, UiDrawContext& ctx) {
    // The empty state means full alpha and no clipping at the root.
    DrawNode(canvas.transform(), canvas.GetComponent<RectTransform>(), {}, ctx);
}

bool UiTree::Raycast(const Canvas& canvas, glm::vec2 screen, UiHit& hit) {
    glm::vec3 origin, direction;
    // The screen point becomes one ray for the whole canvas, and each node tests that ray in its
    // own local space, so rotated or scaled elements need no special case.
    canvas.ScreenRay(screen, origin, direction);
    if (!HitNode(canvas.transform(), canvas.GetComponent<RectTransform>(), origin, direction, {}, hit)) return false;
    // Filled in here because HitNode sets just the graphic and its object. On a miss, hit is left
    // as the caller passed it.
    hit.canvas = const_cast<Canvas*>(&canvas);
    return true;
}

}  // namespace engine
