#pragma once
// Shared set-up of the effect and level-object suites: a fresh world, tween
// pool, log and set of class-wide durations per case, and frames of an exact
// binary length on the simulated clock (1/64 s), so that waits and tween legs
// land on whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/effects/EffectManager.h"

namespace effecttest {

inline constexpr double kFrame = 1.0 / 64.0;  // seconds

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<engine::SimulatedClock>(kFrame);
        engine::Time::UseClock(clock);
        engine::TweenSystem::Install();
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        engine::Random::InitState(7);
        EffectManager::ResetDurations();
    }
    void TearDown() override {
        engine::TweenSystem::Uninstall();
        EffectManager::ResetDurations();
        engine::Log::SetEcho(true);
        engine::Log::ClearBuffer();
    }

    static void Frame() { engine::Engine::Get().RunFrame(); }
    // Runs frames for `seconds` of real time (whole frames).
    static void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) Frame();
    }

    static engine::GameObject* MakeObject(const char* name, bool withRenderer = true) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        if (withRenderer) go->AddComponent<engine::SpriteRenderer>();
        return go;
    }
    static float Alpha(engine::GameObject* go) {
        return go->GetComponent<engine::RendererComponent>()->material().color().a;
    }

    std::shared_ptr<engine::SimulatedClock> clock;
};

inline void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace effecttest
