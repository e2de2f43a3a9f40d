#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RendererComponent.h"

namespace engine {

// Scales pixels to a span of 2, then shifts by -1: at width 800, x = 0 gives -1, 400 gives 0 and
// 800 gives 1. The zero z scale flattens all depths to 0, and max(1, ...) avoids dividing by zero
// for an empty drawable.
glm::mat4 RenderSystem::PixelView(int width, int height) {
    glm::mat4 m(1.f);
    m[0][0] = 2.f / static_cast<float>(std::max(1, width));
    m[1][1] = 2.f / static_cast<float>(std::max(1, height));
    m[2][2] = 0.f;
    m[3] = glm::vec4(-1.f, -1.f, 0.f, 1.f);
    return m;
}

void RenderSystem::AddOverlay(RenderOverlay* overlay, int order) {
    RemoveOverlay(overlay);
    overlays_.push_back({overlay, order});
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
}

void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
    std::erase_if(overlays_, [overlay](const Overlay& o) { return o.overlay == overlay; });
}

std::vector<RenderSystem::Overlay>& RenderSystem::GlobalOverlays() {
    // The session's own: a canvas of an ended session never draws again.
    struct List {
        std::vector<Overlay> overlays;
    };
    return SessionState::Current().Get<List>().overlays;
}

void RenderSystem::AddGlobalOverlay(RenderOverlay* overlay, int order) {
    RemoveGlobalOverlay(overlay);
    auto& all = GlobalOverlays();
    all.push_back({overlay, order});
    std::stable_sort(all.begin(), all.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
}

void RenderSystem::RemoveGlobalOverlay(RenderOverlay* overlay) {
    std::erase_if(GlobalOverlays(), [overlay](const Overlay& o) { return o.overlay == overlay; });
}

void RenderSystem::Render() {
    const int width = Screen::width(), height = Screen::height();
    Camera* camera = Camera::main();
    list_.Clear();
    // Nothing refers to an atlas texture now: the last list is cleared and
    // the backend frees the textures of released atlases in this Render.
    Font::TrimDefault();
    RenderContext ctx{list_, camera, camera ? camera->PixelsPerUnit() : 1.f, Time::deltaTime(), Time::time()};

    items_.clear();
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.f);
    const glm::vec3 forward =
        camera ? camera->transform().rotation() * glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 0.f, 1.f);
    // PrepareFrame may not create or destroy renderers, so the registry is
    // stable while it is walked.
    for (RendererComponent* r : RendererComponent::All()) {
        if (!r->isActiveAndEnabled()) continue;
        r->PrepareFrame(ctx);
        const float depth = glm::dot(r->transform().position() - eye, forward);
        // Masks go first whatever their order: they only mark the stencil.
        items_.push_back(
            {r->IsMask() ? std::numeric_limits<int>::min() : r->sortingOrder, depth, r->creationOrder(), r});
    }

    if (camera) {
        list_.SetView(camera->WorldToClipMatrix());
        std::sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // farther first
            return a.creation < b.creation;
        });
        for (const SortItem& item : items_) item.renderer->Draw(ctx);
    }

    const std::vector<Overlay>& global = GlobalOverlays();
    if (!overlays_.empty() || !global.empty()) {
        list_.SetView(PixelView(width, height));
        RenderContext overlayCtx{list_, nullptr, 1.f, ctx.deltaTime, ctx.time};
        // Both lists are sorted: walk them as one. An overlay may not add or
        // remove overlays while it draws.
        std::size_t own = 0, shared = 0;
        while (own < overlays_.size() || shared < global.size()) {
            const bool takeOwn =
                shared >= global.size() || (own < overlays_.size() && overlays_[own].order <= global[shared].order);
            RenderOverlay* o = takeOwn ? overlays_[own++].overlay : global[shared++].overlay;
            o->DrawOverlay(overlayCtx);
            list_.SetScissor({});
        }
    }

    FrameTarget target;
    target.width = width;
    target.height = height;
    target.clearColor = camera ? camera->backgroundColor : Color::Black();
    target.time = static_cast<float>(Time::time());
    target.unscaledTime = static_cast<float>(Time::unscaledTime());
    Renderer::Get().Render(target, list_);
}

}  // namespace engine
