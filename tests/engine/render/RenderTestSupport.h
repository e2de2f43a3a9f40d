#pragma once
// Shared set-up of the render suites: a fresh world, simulated clock, screen
// size and asset cache per case, the null backend, and small builders.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

namespace rendertest {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<engine::SimulatedClock>();
        engine::Time::UseClock(clock);
        engine::Screen::SetSize(1080, 1920);
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        engine::Renderer::Use(nullptr);
        engine::Log::ClearBuffer();
    }
    void TearDown() override {
        engine::ContentPaths::SetRoot("");
        engine::Screen::SetSize(1080, 1920);
    }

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

    std::shared_ptr<engine::SimulatedClock> clock;
};

// A hidden window of exactly `width` × `height` drawable pixels with the GL
// backend in use and the screen synced to it; none (and `why`) where no
// OpenGL 3.3 context can be made, so the caller skips. Tests never need a
// display: SDL's offscreen driver is chosen unless the environment chose one
// (x11 under Xvfb, say).
inline std::unique_ptr<engine::Window> OpenGlWindow(int width, int height, std::string* why) {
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
    auto gl = engine::Renderer::CreateGl(&error);
    if (!gl) {
        *why = "the GL backend cannot start here (" + error + ")";
        return nullptr;
    }
    engine::Renderer::Use(std::move(gl));
    window->SyncScreen();
    return window;
}

}  // namespace rendertest
