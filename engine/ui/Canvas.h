#pragma once
// Canvas: the root of a UI tree, its scale and where it draws.
//
// Units. Everything below a canvas is laid out in reference pixels: the
// canvas is `referenceResolution` (1080 × 1920, the portrait layout) scaled
// to fit the drawable. scaleFactor() is drawable pixels per reference pixel:
//   ScaleWithScreenSize + Expand (the default): min(w / 1080, h / 1920), so
//       the whole 9:16 reference rectangle is always on screen, the way the
//       camera keeps its 9:16 world region in view; the extra width or height
//       of other aspects is added to the canvas (anchor to the edges to use it);
//   + Shrink: max(...), the reference rectangle covers the screen;
//   + MatchWidthOrHeight: 2^lerp(log2(w / 1080), log2(h / 1920), match);
//   ConstantPixelSize: scaleFactor × Screen::dpiScale().
// Because the drawable is measured in device pixels, every mode follows the
// window's pixel density: a 2× display draws the same layout twice as sharp.
// The canvas's own rect is the whole drawable in reference pixels
// (size = drawable / scaleFactor), centred on its pivot; a canvas is a root
// object (its Transform is set every frame).
//
// Render modes:
//   Overlay  drawn after the world, on top of everything, as a process-wide
//            RenderSystem overlay in `sortOrder` (higher draws later, on top).
//   Camera   placed `planeDistance` world units in front of its camera
//            (`worldCamera`, else the main camera) and scaled to fill its
//            view; it is a renderer of the world, sorted with the sprites by
//            sortingOrder (= `sortOrder`) and then depth, so a canvas at
//            a sortOrder below the sprites' (or farther than them) draws
//            behind the play field: the background image. Without any
//            camera it draws as an overlay.
// Pointer hits go to the topmost canvas first: overlays before camera
// canvases, then higher sortOrder, then (camera) nearer.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererComponent.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class CanvasRenderMode { Overlay, Camera };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas final : public RendererComponent, public RenderOverlay {
    ZARNEL_COMPONENT(Canvas)
public:
    Canvas();
    ~Canvas() override;

    CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
    int sortOrder = 0;
    Ref<Camera> worldCamera;      // Camera mode; empty: the main camera
    float planeDistance = 100.f;  // world units in front of the camera
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.f;  // 0 width, 1 height
    float scaleFactor = 1.f;         // ConstantPixelSize only

    // Drawable pixels per reference pixel, for the current drawable.
    float ScaleFactor() const;
    // The canvas rect in reference pixels, about its centre (as of the last layout).
    const UiRect& rect() const { return rect_; }
    // The camera a Camera canvas follows now; nullptr when it draws as an overlay.
    Camera* camera() const;
    bool isOverlay() const { return camera() == nullptr; }

    // Places the canvas for the current drawable and camera, then lays out
    // every element below it (cheap when nothing changed).
    void UpdateLayout();

    // The pick ray of a screen point (drawable pixels): a world point and
    // the view direction.
    void ScreenRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const;
    // World point to drawable pixels.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;

    // Every enabled root canvas, topmost first (the order pointer hits use).
    static const std::vector<Canvas*>& SortedForHits();

    void OnEnable() override;
    void OnDisable() override;

    // RendererComponent / RenderOverlay
    void PrepareFrame(const RenderContext& ctx) override;
    void Draw(RenderContext& ctx) const override;
    void DrawOverlay(RenderContext& ctx) override;

    // False for a canvas inside another canvas (it is laid out, drawn and
    // hit as part of its root).
    bool isRoot() const;

private:
    UiRect rect_;
    int registeredOrder_ = 0;
    bool registered_ = false;
};

}  // namespace engine

ZARNEL_ENUM(engine::CanvasRenderMode, {"Overlay", engine::CanvasRenderMode::Overlay},
            {"Camera", engine::CanvasRenderMode::Camera});
ZARNEL_ENUM(engine::CanvasScaleMode, {"ConstantPixelSize", engine::CanvasScaleMode::ConstantPixelSize},
            {"ScaleWithScreenSize", engine::CanvasScaleMode::ScaleWithScreenSize});
ZARNEL_ENUM(engine::ScreenMatchMode, {"MatchWidthOrHeight", engine::ScreenMatchMode::MatchWidthOrHeight},
            {"Expand", engine::ScreenMatchMode::Expand}, {"Shrink", engine::ScreenMatchMode::Shrink});
