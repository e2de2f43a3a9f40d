#pragma once
// Shared set-up of the render suites: a fresh world, simulated clock, screen
// size and asset cache per case, the null backend, and small builders.
#include <memory>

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

namespace rendertest {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        clock = std::make_shared<engine::SimulatedClock>();
        engine::Time::Reset(clock);
        engine::Screen::SetSize(1080, 1920);
        engine::AssetCache::Clear();
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        engine::Renderer::Use(nullptr);
        engine::Log::ClearBuffer();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::AssetCache::Clear();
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

}  // namespace rendertest
