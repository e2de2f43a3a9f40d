#pragma once
// Shared set-up of the render suites: the shared engine fixture (the session
// starts on the null backend and a 1080×1920 screen), small builders, and a
// GL window for the suites that draw for real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "tests/support/EngineTest.h"

namespace rendertest {

class RenderFixture : public enginetest::EngineTest {
protected:
    static engine::Camera* MakeCamera(float size, glm::vec3 position = {0.f, 0.f, -10.f},
                                      const char* tag = "MainCamera") {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Camera");
        go->tag = tag;
        go->transform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        return cam;
    }

    static engine::SpriteRenderer* MakeSprite(const char* name, engine::SpriteShape shape, glm::vec3 position,
                                              engine::Color color = engine::Color::White(), int order = 0) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->transform().SetPosition(position);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Sprite::Builtin(shape);
        sr->color = color;
        sr->sortingOrder = order;
        return sr;
    }
};

// A hidden window of exactly `width` × `height` drawable pixels with the GL
// backend in use and the screen synced to it; none (and `why`) where no
// OpenGL 3.3 context can be made, so the caller skips. Tests never need a
// display: SDL's offscreen driver is chosen unless the environment chose one
// (x11 under Xvfb, say).
inline std::unique_ptr<engine::Window> OpenGlWindow(int width, int height, std::string* why,
                                                    const std::filesystem::path& programCache = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowConfig config;
    config.width = width;
    config.height = height;
    config.hidden = true;
    config.highDpi = false;
    config.resizable = false;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Create(config, &error);
    if (!window) {
        *why = "no OpenGL 3.3 context can be made here (" + error + ")";
        return nullptr;
    }
    auto gl = engine::Renderer::CreateGl(&error, programCache);
    if (!gl) {
        *why = "the GL backend cannot start here (" + error + ")";
        return nullptr;
    }
    engine::Renderer::Use(std::move(gl));
    window->SyncScreen();
    return window;
}

// A fixture member that owns such a window and ends it in the one order GL
// allows: the session's objects, then the GL backend with every GL object it
// holds, while the window's context still lives; the window last. The
// session (whose backend it is) outlives the fixture, so it cannot wait.
class GlWindow {
public:
    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow() { Close(); }

    // False (and `why`) where no GL context can be made; the caller skips.
    bool Open(int width, int height, std::string* why, const std::filesystem::path& programCache = {}) {
        window_ = OpenGlWindow(width, height, why, programCache);
        return window_ != nullptr;
    }
    void Close() {
        if (!window_) return;
        engine::SessionState::Current().DestroyObjects();
        engine::Renderer::Use(nullptr);
        window_.reset();
    }
    engine::Window* operator->() const { return window_.get(); }
    explicit operator bool() const { return window_ != nullptr; }

private:
    std::unique_ptr<engine::Window> window_;
};

}  // namespace rendertest
