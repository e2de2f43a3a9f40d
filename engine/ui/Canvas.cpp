/*
 * Fits UI canvases to the drawable, places them in the world and draws the element tree under
 * them. PrepareFrame runs UpdateLayout, which takes the scale from ScaleFactor, derives the canvas
 * rect from it, sets the transform and only then lays out the tree, because the elements are
 * measured against that rect. Draw and DrawOverlay split the drawing between them by whether
 * camera() finds a camera at that moment. Enabled canvases are kept in a registry held by the
 * current session, filled by OnEnable, emptied by OnDisable and the destructor, and sorted by
 * SortedForHits for pointer hits.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace engine {

ZARNEL_REGISTER(Canvas, "Canvas") {
    b.Order(-950)
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor);
}

namespace {

struct Enabled {
    Canvas* canvas;
    std::uint64_t sequence;  // enabling order: among equals the later draws on top
};
// The session's enabled canvases, and the buffers a hit test sorts them in
// (kept, so a test per touch allocates nothing once they have grown).
struct CanvasRegistry {
    std::vector<Enabled> all;
    std::uint64_t sequence = 0;
    std::vector<Enabled> scratch;
    std::vector<Canvas*> sorted;
};
CanvasRegistry& Canvases() { return SessionState::Current().Get<CanvasRegistry>(); }
std::vector<Enabled>& EnabledCanvases() { return Canvases().all; }

// Layout passes per frame at most: a fitter or group may need the sizes its
// children got in the pass before (nested lists settle in two).
constexpr int kMaxLayoutPasses = 3;

}  // namespace

Canvas::Canvas() { BumpUiEpoch(); }
Canvas::~Canvas() {
    if (registered_) RenderSystem::RemoveGlobalOverlay(this);
    // Does nothing if OnDisable has already removed the entry; otherwise it keeps the registry
    // from holding a pointer to a destroyed canvas.
    std::erase_if(EnabledCanvases(), [this](const Enabled& e) { return e.canvas == this; });
    BumpUiEpoch();
}

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float s = 1.f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        s = scaleFactor * Screen::dpiScale();
    } else {
        // The divisor is at least 1, so a zero or negative reference size cannot divide by zero or
        // flip the sign.
        const float sx = w / std::max(1.f, referenceResolution.x);
        const float sy = h / std::max(1.f, referenceResolution.y);
        switch (screenMatchMode) {
            case ScreenMatchMode::Expand:
                s = std::min(sx, sy);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(sx, sy);
                break;
            case ScreenMatchMode::MatchWidthOrHeight: {
                const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
                // Blending the logarithms makes opposite ratios cancel: with sx = 2, sy = 0.5 and
                // a match of 0.5 the result is 2^(0.5 - 0.5) = 1, where a plain average would give
                // 1.25.
                s = std::exp2(std::log2(sx) * (1.f - m) + std::log2(sy) * m);
                break;
            }
        }
    }
    // A drawable of zero width or height gives a zero, infinite or NaN scale here. The floor keeps
    // the result positive, as UpdateLayout divides by it.
    return std::isfinite(s) && s > 1e-4f ? s : 1e-4f;
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Camera* Canvas::camera() const {
    if (renderMode != CanvasRenderMode::Camera) return nullptr;
    // Looked up afresh on each call, so disabling the chosen camera falls back to the main one,
    // and having neither turns the canvas into an overlay.
    if (Camera* c = worldCamera.Get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

void Canvas::UpdateLayout() {
    if (!isRoot()) return;
    // sortOrder is a plain public field, so a change made while enabled is noticed here by
    // comparing it with the value last registered.
    if (registered_ && registeredOrder_ != sortOrder) {
        RenderSystem::AddGlobalOverlay(this, sortOrder);
        registeredOrder_ = sortOrder;
    }
    sortingOrder = sortOrder;
    const float s = ScaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Example: a 1080 × 2400 drawable with the default settings has ratios 1 and 1.25, so s = 1
    // and the canvas is 1080 × 2400 reference pixels, 480 taller than the reference.
    const glm::vec2 size = screen / s;
    rect_ = {-0.5f * size, size};

    // As an overlay the canvas lives in a world where one unit is one drawable pixel, centred on
    // the middle of the drawable. ScreenRay and WorldToScreen depend on this when they pass
    // coordinates through unchanged.
    glm::vec3 position(0.5f * screen, 0.f);
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    float scale = s;
    // With a camera the canvas is scaled to span the view height: a half extent of 5 on a drawable
    // 1920 pixels high with s = 1 gives 10 / 1920, about 0.0052 world units per reference pixel.
    if (const Camera* cam = camera()) {
        const Transform& ct = cam->transform();
        rotation = ct.rotation();
        position = ct.position() + rotation * glm::vec3(0.f, 0.f, planeDistance);
        // World units per drawable pixel, times drawable pixels per reference pixel.
        scale = 2.f * cam->ViewHalfExtents().y / screen.y * s;
    }
    Transform& t = transform();
    // The same inputs compute the same values, so exact comparison is enough to skip the setters
    // on a frame where nothing moved.
    if (t.position() != position) t.SetPosition(position);
    if (t.rotation() != rotation) t.SetRotation(rotation);
    if (t.localScale() != glm::vec3(scale)) t.SetLocalScale(glm::vec3(scale));
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->DriveAsCanvasRoot(size);
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass)
        if (UiTree::Layout(*this) == 0) break;
}

void Canvas::ScreenRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const {
    if (const Camera* cam = camera()) {
        origin = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
        direction = cam->transform().rotation() * glm::vec3(0.f, 0.f, 1.f);
    } else {
        origin = {screen.x, screen.y, 0.f};
        direction = {0.f, 0.f, 1.f};
    }
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const {
    if (const Camera* cam = camera()) return glm::vec2(cam->WorldToScreenPoint(world));
    return {world.x, world.y};
}

// The returned vector is the registry's own buffer: the next call in the same session refills it,
// so a caller must not keep it across calls.
const std::vector<Canvas*>& Canvas::SortedForHits() {
    CanvasRegistry& registry = Canvases();
    std::vector<Enabled>& scratch = registry.scratch;
    std::vector<Canvas*>& sorted = registry.sorted;
    scratch.clear();
    for (const Enabled& e : EnabledCanvases()) {
        Canvas* c = e.canvas;
        if (c->isActiveAndEnabled() && c->isRoot()) scratch.push_back(e);
    }
    // The enabling sequence makes the order total, so a plain sort (which,
    // unlike stable_sort, needs no buffer) gives the same order every time.
    std::sort(scratch.begin(), scratch.end(), [](const Enabled& a, const Enabled& b) {
        // Compares isOverlay() rather than renderMode, so a camera canvas that finds no camera
        // sorts with the overlays. An overlay with sortOrder 0 still comes before a camera canvas
        // with sortOrder 10.
        const bool ao = a.canvas->isOverlay(), bo = b.canvas->isOverlay();
        if (ao != bo) return ao;
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder > b.canvas->sortOrder;
        if (!ao && a.canvas->planeDistance != b.canvas->planeDistance)
            return a.canvas->planeDistance < b.canvas->planeDistance;
        return a.sequence > b.sequence;
    });
    sorted.clear();
    for (const Enabled& e : scratch) sorted.push_back(e.canvas);
    return sorted;
}

void Canvas::OnEnable() {
    // Enabling again takes a new, higher number, which moves the canvas to the top among those
    // that otherwise compare equal.
    EnabledCanvases().push_back({this, ++Canvases().sequence});
    // Registered whatever the render mode or nesting, since both are evaluated at draw time:
    // DrawOverlay returns early when the canvas is not a root overlay.
    RenderSystem::AddGlobalOverlay(this, sortOrder);
    registeredOrder_ = sortOrder;
    registered_ = true;
    UiSystem::Install();
}

void Canvas::OnDisable() {
    std::erase_if(EnabledCanvases(), [this](const Enabled& e) { return e.canvas == this; });
    RenderSystem::RemoveGlobalOverlay(this);
    registered_ = false;
}

void Canvas::PrepareFrame(const RenderContext&) { UpdateLayout(); }

void Canvas::Draw(RenderContext& ctx) const {
    // The opposite overlay test to the one in DrawOverlay, so for a given camera state only one of
    // the two draws the tree. Nested canvases leave it to their root.
    if (isOverlay() || !isRoot()) return;
    UiDrawContext ui{ctx.list, *this, ctx.pixelsPerUnit, 1.f, {}};
    UiTree::Draw(*this, ui);
    ctx.list.SetScissor({});
}

void Canvas::DrawOverlay(RenderContext& ctx) {
    if (!isOverlay() || !isActiveAndEnabled() || !isRoot()) return;
    UiDrawContext ui{ctx.list, *this, 1.f, 1.f, {}};
    UiTree::Draw(*this, ui);
    ctx.list.SetScissor({});
}

}  // namespace engine
