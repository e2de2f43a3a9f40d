#pragma once
// Camera: the orthographic view of a scene.
//
// Units: `orthographicSize` is half the visible height in world units; screen
// points are drawable pixels with the origin at the bottom-left and y up
// (engine/core/Screen.h), z is the distance in front of the camera along its
// forward axis (+z of its transform; a camera at z = -10 sees z = 0 at depth 10).
//
// Aspect: the camera takes the screen's width/height when it is created and
// again when a new scene becomes active. A window resized in between keeps
// the world region of that aspect in view and scales it uniformly: a wider
// window shows more width, a narrower one keeps the region's width and shows
// more height. The new aspect takes full effect at the next scene load, or
// at once through LayOutForScreen().
//
// main(): the scene's main camera — the active camera on an object tagged
// "MainCamera", else the first active camera — looked up once per scene and
// kept until it is gone.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Camera final : public Component {
    ZARNEL_COMPONENT(Camera)
public:
    float orthographicSize = 5.f;
    // The clear colour behind everything.
    Color backgroundColor = Color(0.192f, 0.302f, 0.475f, 1.f);

    static Camera* main();

    // Drawable width / height the view is laid out for (see the top of the file).
    float aspect() const;
    // Lays the view out for the screen as it is now, as a scene load would
    // (a camera fitter calls it when the window is resized).
    void LayOutForScreen();
    // The world half extents visible on the current drawable (x: half width, y: half height).
    glm::vec2 ViewHalfExtents() const;
    // World to camera space (no scale), and camera space to clip space.
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 WorldToClipMatrix() const;

    // Pixels (origin bottom-left) and depth ↔ world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Drawable pixels per world unit at the current size.
    float PixelsPerUnit() const;

    void Awake() override;

private:
    // Takes the screen's aspect when a new scene is active.
    void SyncAspect() const;
    mutable float aspect_ = 0.f;
    mutable int aspectScene_ = 0;
};

}  // namespace engine
