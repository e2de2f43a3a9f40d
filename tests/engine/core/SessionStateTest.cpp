// The session owns every piece of engine state: a session that ends leaves
// nothing to the next one, whatever it made, and a test that asks for no
// fixture still starts in a fresh one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::SessionState;

// What a session leaves behind, in every store a leak would show in.
struct Leftovers {
    std::size_t objects, tweens, routines, listeners;
    int bodies, poolCopies;
    friend bool operator==(const Leftovers&, const Leftovers&) = default;
};

Leftovers Count(const engine::GameObject* poolTemplate) {
    return {engine::World::Get().Objects().size(),
            engine::Tweens::Count(),
            engine::World::Get().Routines().RunningCount(),
            engine::SceneManager::sceneLoaded->ListenerCount(),
            engine::PhysicsWorld::Get().box2dBodyCount(),
            poolTemplate ? engine::ObjectPool::Get().CopyCount(*poolTemplate) : 0};
}

engine::Routine Forever() {
    for (;;) co_await engine::NextFrame();
}

// Its OnDestroy reads the systems a component talks to on its way out.
class SessionProbe final : public engine::Component {
    ZARNEL_COMPONENT(SessionProbe)
public:
    static inline bool sawTweensOnDestroy = false;
    void OnDestroy() override {
        // The world ends first: the tween pool is still this session's, not
        // a fresh one made on the way out.
        sawTweensOnDestroy = engine::Tweens::Count() == 1;
        engine::Tweens::KillAll();
    }
};
ZARNEL_REGISTER(SessionProbe, "SessionProbe") {}

// Fills a session with one of everything a leak could hide in.
engine::GameObject* FillSession() {
    engine::World& world = engine::World::Get();
    engine::GameObject* ball = world.CreateGameObject("Ball");
    ball->AddComponent<engine::Rigidbody2D>();
    ball->AddComponent<engine::CircleCollider2D>();
    ball->AddComponent<SessionProbe>();
    engine::GameObject* templ = world.CreateGameObject("RingTemplate");
    engine::ObjectPool::Get().Prewarm(*templ, 3);
    static float value = 0.f;
    engine::Tween::To<float>([] { return value; }, [](float v) { value = v; }, 1.f, 5.f);
    ball->GetComponent<SessionProbe>()->StartRoutine(Forever());
    engine::SceneManager::sceneLoaded->AddListener([](const engine::SceneInfo&) {});
    engine::Time::SetTimeScale(0.25f);
    for (int i = 0; i < 3; ++i) engine::Engine::Get().RunFrame();
    return templ;
}

TEST(SessionState, ASessionThatEndsLeavesNothingToTheNext) {
    Leftovers during{};
    {
        SessionState::Scope first;
        engine::GameObject* templ = FillSession();
        during = Count(templ);
        // The harness sees what it counts: a session full of state reads as such.
        EXPECT_GT(during.objects, 0u);
        EXPECT_EQ(during.tweens, 1u);
        EXPECT_EQ(during.routines, 1u);
        EXPECT_EQ(during.listeners, 1u);
        EXPECT_GT(during.bodies, 0);
        EXPECT_EQ(during.poolCopies, 3);
        EXPECT_EQ(engine::Time::timeScale(), 0.25f);
        EXPECT_GT(SessionState::Current().Size(), 0u);
    }
    SessionState::Scope second;
    EXPECT_EQ(SessionState::Current().Size(), 0u) << "a new session holds nothing until asked";
    EXPECT_EQ(Count(nullptr), (Leftovers{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(engine::Time::frameCount(), 0);
}

TEST(SessionState, ObjectsEndBeforeTheSystemsTheyTalkTo) {
    SessionProbe::sawTweensOnDestroy = false;
    {
        SessionState::Scope session;
        FillSession();
    }
    EXPECT_TRUE(SessionProbe::sawTweensOnDestroy) << "OnDestroy ran after the tween pool was gone";
}

TEST(SessionState, AnInnerSessionHidesTheOuterOneUntilItEnds) {
    engine::World::Get().CreateGameObject("Outer");
    {
        SessionState::Scope inner;
        EXPECT_EQ(engine::World::Get().Find("Outer"), nullptr);
        engine::World::Get().CreateGameObject("Inner");
    }
    EXPECT_NE(engine::World::Get().Find("Outer"), nullptr);
    EXPECT_EQ(engine::World::Get().Find("Inner"), nullptr);
}

struct ClassWide {
    static inline engine::SessionValue<int> counter{7};
    static inline engine::SessionRef<engine::GameObject> kept;
};

TEST(SessionState, ClassWideValuesStartAsDeclaredInEverySession) {
    ClassWide::counter = 42;
    ClassWide::kept = engine::World::Get().CreateGameObject("Kept");
    {
        SessionState::Scope inner;
        EXPECT_EQ(*ClassWide::counter, 7);
        EXPECT_FALSE(ClassWide::kept);
        ClassWide::counter = 1;
    }
    EXPECT_EQ(*ClassWide::counter, 42) << "the outer session's value is its own";
    EXPECT_TRUE(ClassWide::kept);
}

// These two run in this order: the first leaves state behind on purpose,
// the second (without any fixture) must not see it.
TEST(SessionStateWithoutFixture, ATestLeavesStateBehind) {
    engine::World::Get().CreateGameObject("Leftover");
    ClassWide::counter = 99;
    engine::Time::SetTimeScale(0.5f);
}

TEST(SessionStateWithoutFixture, TheNextTestStartsFresh) {
    EXPECT_EQ(engine::World::Get().Find("Leftover"), nullptr);
    EXPECT_EQ(*ClassWide::counter, 7);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
