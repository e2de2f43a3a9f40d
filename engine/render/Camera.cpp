/*
 * Turns a camera's transform, orthographic size and the drawable's dimensions into view matrices
 * and pixel-to-world conversions. ViewHalfExtents is the shared base: the clip matrix, both point
 * conversions and PixelsPerUnit take their scale from it, so they agree with each other. It reads
 * the laid-out aspect, which SyncAspect refreshes lazily when the active scene's handle changes.
 * The main camera is cached in session state under the same handle.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

ZARNEL_REGISTER(Camera, "Camera") {
    b.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
float ScreenAspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

struct MainCache {
    Ref<Camera> camera;
    int scene = 0;
};
MainCache& Cache() { return SessionState::Current().Get<MainCache>(); }
}  // namespace

Camera* Camera::main() {
    MainCache& cache = Cache();
    const int scene = World::Get().ActiveScene().handle;
    // A hit needs the same scene and a camera that is still active, so switching the cached camera
    // off leads to a fresh search.
    if (cache.scene == scene) {
        if (Camera* c = cache.camera.Get(); c && c->isActiveAndEnabled()) return c;
    }
    cache.scene = scene;
    cache.camera.Reset();
    // Walks the objects rather than asking for a list: main() runs every
    // frame and must not allocate, even in a scene without a camera.
    Camera* found = nullptr;
    for (const auto& go : World::Get().Objects()) {
        if (!go || !go->IsAlive() || go->tag != "MainCamera" || !go->activeInHierarchy()) continue;
        if (Camera* c = go->GetComponent<Camera>(); c && c->isActiveAndEnabled()) {
            found = c;
            break;
        }
    }
    // If this finds nothing either, null is stored and the next call searches again instead of
    // remembering the miss.
    if (!found) found = World::Get().FindObjectOfType<Camera>();
    cache.camera.Reset(found);
    return found;
}

void Camera::Awake() { LayOutForScreen(); }

void Camera::SyncAspect() const {
    const int scene = World::Get().ActiveScene().handle;
    // aspect_ starts at 0, so the first reading takes the screen's ratio whatever the scene handle
    // is.
    if (aspect_ <= 0.f || aspectScene_ != scene) {
        aspect_ = ScreenAspect();
        aspectScene_ = scene;
    }
}

void Camera::LayOutForScreen() {
    aspect_ = ScreenAspect();
    aspectScene_ = World::Get().ActiveScene().handle;
}

float Camera::aspect() const {
    SyncAspect();
    return aspect_;
}

glm::vec2 Camera::ViewHalfExtents() const {
    const float current = ScreenAspect();
    // A window narrower than the laid-out aspect keeps the laid-out width.
    const float halfHeight = orthographicSize * std::max(1.f, aspect() / current);
    return {halfHeight * current, halfHeight};
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // Rotation and position alone enter the matrix, so the object's scale does not change the
    // zoom.
    glm::mat4 m = glm::mat4_cast(t.rotation());
    m[3] = glm::vec4(t.position(), 1.f);
    return glm::affineInverse(m);
}

glm::mat4 Camera::WorldToClipMatrix() const {
    const glm::vec2 h = ViewHalfExtents();
    glm::mat4 proj(0.f);
    proj[0][0] = 1.f / h.x;
    proj[1][1] = 1.f / h.y;
    // Depth is not tested (draw order is the sort), so every z maps to 0 and
    // nothing is clipped for being near or far.
    proj[2][2] = 0.f;
    proj[3][3] = 1.f;
    return proj * WorldToCameraMatrix();
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 h = ViewHalfExtents();
    // Maps 0..width to -1..1: at a width of 800, x = 600 gives 0.5, halfway from the centre to the
    // right edge.
    const float nx = 2.f * screen.x / static_cast<float>(Screen::width()) - 1.f;
    const float ny = 2.f * screen.y / static_cast<float>(Screen::height()) - 1.f;
    const glm::vec3 local(nx * h.x, ny * h.y, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec2 h = ViewHalfExtents();
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    return {(local.x / h.x + 1.f) * 0.5f * static_cast<float>(Screen::width()),
            (local.y / h.y + 1.f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

float Camera::PixelsPerUnit() const { return static_cast<float>(Screen::height()) / (2.f * ViewHalfExtents().y); }

}  // namespace engine
