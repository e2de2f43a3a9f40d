#pragma once
// Shared set-up of the effect and level-object suites: the shared engine
// fixture with tweens, a quiet log and a seeded random stream, and frames of
// an exact binary length on the simulated clock (1/64 s), so that waits and
// tween legs land on whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/effects/EffectManager.h"
#include "tests/support/EngineTest.h"

namespace effecttest {

inline constexpr double kFrame = 1.0 / 64.0;  // seconds

class FrameFixture : public enginetest::QuietEngineTest {
protected:
    FrameFixture() : QuietEngineTest(kFrame) {}
    void SetUp() override {
        engine::TweenSystem::Install();
        engine::Random::InitState(7);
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
};

// One recipe's properties, linear over `seconds`: the start/end kind, or
// with P the idle kind.
template <typename P = EffectPropertiesBase>
P Linear(Effect effect, float seconds) {
    P p;
    p.effect = effect;
    p.easeMode = engine::Ease::Linear;
    p.effectTime = seconds;
    return p;
}

inline void ExpectVec3Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace effecttest
