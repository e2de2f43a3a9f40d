// The ball's pooled effects: a ring that grows, fades and returns to the pool
// with its template's look, and a burst that returns after its longest system.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/player/ExplosionEffect.h"
#include "game/player/MoveEffect.h"
#include "tests/support/EngineTest.h"

namespace {

// Each test builds an inactive template, takes a copy from the pool, plays it and steps whole
// frames. The pool's idle count and the copy's active flag then show whether the effect has handed
// its object back.
class PooledEffectsTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override { engine::TweenSystem::Install(); }
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so a product just under a whole number loses none: 0.25 gives 15 frames and 0.35
    // gives 21.
    static void RunSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine::Engine::Get().RunFrame();
    }
};

TEST_F(PooledEffectsTest, RingGrowsFadesAndComesBackWithTheTemplatesLook) {
    engine::GameObject* templ = engine::World::Get().CreateGameObject("Ring");
    templ->SetActive(false);
    templ->transform().SetLocalScale({0.5f, 0.5f, 1.f});
    auto* rend = templ->AddComponent<engine::SpriteRenderer>();
    rend->color = {1.f, 0.5f, 0.f, 0.8f};
    auto* effect = templ->AddComponent<MoveEffect>();
    // Points at the template's own renderer. The colour checks below read the copy's renderer, so
    // they pass only if the copy's effect drives its own.
    effect->spriteRend = engine::Ref<engine::SpriteRenderer>(*rend);
    effect->targetScale = {3.f, 3.f};
    effect->effectTime = 0.5f;

    engine::GameObject* copy = engine::ObjectPool::Get().Take(*templ, {1.f, 2.f, 0.f});
    ASSERT_NE(copy, nullptr);
    auto* ring = copy->GetComponent<MoveEffect>();
    ring->PlayEffect();
    // 15 frames are half of the 0.5 second effect. Only the direction of change is checked, which
    // leaves the easing curve free.
    RunSeconds(0.25f);
    EXPECT_GT(copy->transform().localScale().x, 0.5f);
    EXPECT_LT(copy->GetComponent<engine::SpriteRenderer>()->color.a, 0.8f);

    // 21 more frames make 36, or 0.6 seconds, so the effect has ended with six frames to spare.
    RunSeconds(0.35f);
    EXPECT_EQ(engine::ObjectPool::Get().IdleCount(*templ), 1);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, 0.5f);
    EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->color, (engine::Color{1.f, 0.5f, 0.f, 0.8f}));

    // Played again, it starts from the template's look, not from where the
    // last play left it.
    engine::GameObject* again = engine::ObjectPool::Get().Take(*templ, {0.f, 0.f, 0.f});
    // The idle copy must be handed out again, or the second play would not test a used object.
    EXPECT_EQ(again, copy);
    again->GetComponent<MoveEffect>()->PlayEffect();
    RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(again->transform().localScale().x, 0.5f);
}

TEST_F(PooledEffectsTest, RingWithoutRendererReportsAndPlaysNothing) {
    engine::GameObject* templ = engine::World::Get().CreateGameObject("Bare");
    templ->SetActive(false);
    templ->AddComponent<MoveEffect>();
    engine::GameObject* copy = engine::ObjectPool::Get().Take(*templ, {0.f, 0.f, 0.f});
    copy->GetComponent<MoveEffect>()->PlayEffect();
    // Gives an effect that started by mistake time to finish and return the copy, which the active
    // check below would catch.
    RunSeconds(1.5f);
    EXPECT_TRUE(engine::Log::Contains("Error: No Sprite Renderer reference attached to Move Effect Script."));
    EXPECT_TRUE(copy->activeSelf());  // still the caller's
}

TEST_F(PooledEffectsTest, BurstTintsKeepingAlphaAndReturnsAfterItsLongestSystem) {
    engine::GameObject* templ = engine::World::Get().CreateGameObject("Burst");
    templ->SetActive(false);
    auto* effect = templ->AddComponent<ExplosionEffect>();
    const float durations[] = {0.2f, 0.5f};
    for (float d : durations) {
        engine::GameObject* child = engine::World::Get().CreateGameObject("Sys", &templ->transform());
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->main.duration = d;
        ps->main.looping = false;
        ps->main.startColor.mode = engine::MinMaxColorMode::TwoColors;
        ps->main.startColor.colorMin = {1.f, 1.f, 1.f, 0.4f};
        ps->main.startColor.colorMax = {0.f, 0.f, 0.f, 0.9f};
        effect->partSys.emplace_back(*ps);
    }
    engine::GameObject* copy = engine::ObjectPool::Get().Take(*templ, {0.f, 0.f, 0.f});
    auto* burst = copy->GetComponent<ExplosionEffect>();
    // The alpha passed in is 0, so the 0.4 expected below can only be the system's own. The upper
    // colour must stay as it was.
    burst->SetColor({0.2f, 0.3f, 0.4f, 0.f});
    for (auto& ps : burst->partSys) {
        EXPECT_EQ(ps->main.startColor.colorMin, (engine::Color{0.2f, 0.3f, 0.4f, 0.4f}));
        EXPECT_EQ(ps->main.startColor.colorMax, (engine::Color{0.f, 0.f, 0.f, 0.9f}));
    }
    burst->PlayEffect();
    // At 0.4 seconds the 0.2 second system is over but the 0.5 second one is not, so nothing may
    // be back yet. The next 0.2 seconds pass the longer one's end.
    RunSeconds(0.4f);
    EXPECT_EQ(engine::ObjectPool::Get().IdleCount(*templ), 0);
    RunSeconds(0.2f);
    EXPECT_EQ(engine::ObjectPool::Get().IdleCount(*templ), 1);
}

}  // namespace
