#pragma once
// RenderSystem: the frame system that draws the scene.
//
// Render() (frame phase 8, after LateUpdate): every active renderer gets its
// PrepareFrame (trails sample, particles simulate on game time) — also under
// the null backend, so headless runs keep the same state — then the main
// camera's view is drawn in sorting order (RendererComponent.h), then the
// overlays (the UI) in their order over a pixel view of the drawable (origin
// bottom-left, y up; an overlay may SetView its own matrix), and the list
// goes to Renderer::Get(). The app presents (Window::Swap) after the frame.
// Before anything is drawn, the default font trims its glyph atlases to
// their budget (Font.h).
// Without a main camera only the overlays draw, over black.
//
// Overlays are either this system's own (AddOverlay) or process-wide
// (AddGlobalOverlay): the UI's canvases live longer than any one session's
// RenderSystem, so they register where every RenderSystem draws them. Both
// kinds are drawn in one merged order; at equal order a system's own first.
//
// Steady-state frames allocate nothing: the draw list and the sort buffer
// keep their capacity. Main thread only.
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine {

class RendererComponent;

class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(RenderContext& ctx) = 0;
};

class RenderSystem final : public FrameSystem {
public:
    void Render() override;

    // Lower `order` draws first. The overlay must outlive its registration.
    void AddOverlay(RenderOverlay* overlay, int order = 0);
    void RemoveOverlay(RenderOverlay* overlay);
    // Drawn by every RenderSystem; the overlay must remove itself before it goes.
    static void AddGlobalOverlay(RenderOverlay* overlay, int order = 0);
    static void RemoveGlobalOverlay(RenderOverlay* overlay);

    // The list of the last frame (tests and benchmarks look at it).
    const DrawList& lastFrame() const { return list_; }

    // Drawable pixels (origin bottom-left, y up) to clip space.
    static glm::mat4 PixelView(int width, int height);

private:
    struct SortItem {
        int order;
        float depth;
        std::uint64_t creation;
        RendererComponent* renderer;
    };
    struct Overlay {
        RenderOverlay* overlay;
        int order;
    };
    static std::vector<Overlay>& GlobalOverlays();
    DrawList list_;
    std::vector<SortItem> items_;
    std::vector<Overlay> overlays_;
};

}  // namespace engine
