// The two single-instance bases: the lookup they share, the persistent one
// that makes its instance when there is none, and the per-scene one that
// never does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/Singleton.h"
#include "tests/support/EngineTest.h"

namespace {

// Adds nothing to its base, so whatever the tests see of it is the base's own behaviour. The same
// holds for SingletonTestLevel below.
class SingletonTestManager final : public Singleton<SingletonTestManager> {
    ZARNEL_COMPONENT(SingletonTestManager)
};
class SingletonTestLevel final : public DestructibleSingleton<SingletonTestLevel> {
    ZARNEL_COMPONENT(SingletonTestLevel)
};

// Follows the game controller's creation: ask for the instance, keep this
// one when there is none, leave when there is another.
class SingletonTestController final : public Singleton<SingletonTestController> {
    ZARNEL_COMPONENT(SingletonTestController)
public:
    // Counts the Awakes that ran to their last line, over all controllers of the type. A
    // controller that leaves early is not counted, which is how the tests tell those that stayed
    // from those that went.
    static inline int awakeDone = 0;
    void Awake() override {
        // With several copies in the world this call does more than look: it destroys them all,
        // this one included, and brings up a fresh controller before it returns.
        SingletonTestController* found = Instance();
        if (!found) {
            StoreInstance(this);
        } else if (found != this) {
            // Takes the whole object, not just the component. The return must follow, or the
            // leaving controller would still be made persistent and counted below.
            engine::World::Get().Destroy(&gameObject());
            return;
        }
        // Also reached when the lookup found this very controller. Being found does not make an
        // object persistent, so the controller has to ask for it here or it would go with its
        // scene.
        engine::World::Get().DontDestroyOnLoad(gameObject());
        ++awakeDone;
    }
};

ZARNEL_REGISTER(SingletonTestManager, "SingletonTestManager") {}
ZARNEL_REGISTER(SingletonTestLevel, "SingletonTestLevel") {}
ZARNEL_REGISTER(SingletonTestController, "SingletonTestController") {}

// The tests count log entries by this text, so it has to change together with the message the
// lookup writes.
std::string ManyCopies(const std::string& type) {
    return "Class " + type + " exists multiple times in violation of singleton pattern. Destroying all copies";
}

class SingletonBase : public enginetest::QuietEngineTest {
protected:
    // The counter is static and outlives a test, so without this a test expecting 1 would also
    // count the Awakes of the tests run before it.
    void SetUp() override { SingletonTestController::awakeDone = 0; }
    // Sets the active state before the component is added, so with false the component joins an
    // object that is already inactive. The pointer it returns can already be dead, since a
    // component's Awake may destroy its own object; callers that test for this hold it in a Ref.
    template <typename T>
    static T* Put(const std::string& name, bool active = true) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->SetActive(active);
        return go->AddComponent<T>();
    }
    static std::size_t ObjectCount() {
        std::size_t n = 0;
        // A destroyed object can stay in the list until the frame ends, so only living ones count.
        // The conditional applies to the whole "go && IsAlive" test, and a null entry adds 0.
        for (const auto& go : engine::World::Get().Objects()) n += go && go->IsAlive() ? 1 : 0;
        return n;
    }
};

// ---- the lookup both bases share ----

template <typename T>
class SharedLookup : public SingletonBase {};
using Bases = ::testing::Types<SingletonTestManager, SingletonTestLevel>;
// Each TYPED_TEST runs once for either type, so only what both bases do alike belongs here. What
// they return with no copy or with several differs, and is tested further down.
TYPED_TEST_SUITE(SharedLookup, Bases);

TYPED_TEST(SharedLookup, ExactlyOneFoundIsStoredAndItsObjectTakesTheTypesName) {
    TypeParam* one = this->template Put<TypeParam>("Authored Name");
    const int scene = one->gameObject().scene();
    EXPECT_EQ(TypeParam::Instance(), one);
    EXPECT_EQ(one->gameObject().name, TypeParam::StaticType().name);
    EXPECT_EQ(one->gameObject().scene(), scene);  // finding it does not make it persistent
}

// The duplicate check belongs to the search, and a living stored instance ends the lookup before
// that. The second copy is therefore neither reported nor destroyed.
TYPED_TEST(SharedLookup, AStoredInstanceIsReturnedEvenWhenAnotherAppears) {
    TypeParam* first = this->template Put<TypeParam>("first");
    ASSERT_EQ(TypeParam::Instance(), first);
    TypeParam* second = this->template Put<TypeParam>("second");
    EXPECT_EQ(TypeParam::Instance(), first);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_TRUE(engine::Log::Buffer().empty());
}

// The dead instance must not count as a copy either: with it there would be two, and `other` would
// be destroyed instead of returned.
TYPED_TEST(SharedLookup, AStoredInstanceWhoseObjectWasDestroyedCountsAsNone) {
    TypeParam* first = this->template Put<TypeParam>("first");
    ASSERT_EQ(TypeParam::Instance(), first);
    TypeParam* other = this->template Put<TypeParam>("other");
    engine::World::Get().Destroy(&first->gameObject());
    // Same frame: the destroyed one is still in memory but must not come back.
    EXPECT_EQ(TypeParam::Instance(), other);
}

// Both the object and the component are switched off here. The unchanged object count matters for
// Singleton, which would otherwise have made a new instance beside the hidden one.
TYPED_TEST(SharedLookup, InactiveCopiesCount) {
    TypeParam* hidden = this->template Put<TypeParam>("hidden", false);
    hidden->SetEnabled(false);
    const std::size_t objects = this->ObjectCount();
    EXPECT_EQ(TypeParam::Instance(), hidden);
    EXPECT_EQ(this->ObjectCount(), objects);
}

TYPED_TEST(SharedLookup, SeveralCopiesAreReportedAndAllOfTheirObjectsDestroyed) {
    engine::Ref<TypeParam> a(this->template Put<TypeParam>("a"));
    engine::Ref<TypeParam> b(this->template Put<TypeParam>("b", false));
    engine::Ref<engine::GameObject> objectOfA(&a->gameObject());
    // The result is left unchecked because the bases differ here: one gives a fresh instance, the
    // other null.
    TypeParam::Instance();
    EXPECT_EQ(engine::Log::Count(ManyCopies(TypeParam::StaticType().name)), 1u);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(objectOfA);  // the whole object, not just the component
}

TYPED_TEST(SharedLookup, WithTheLogSwitchedOffTheCopiesStillGoSilently) {
    engine::Ref<TypeParam> a(this->template Put<TypeParam>("a"));
    engine::Ref<TypeParam> b(this->template Put<TypeParam>("b"));
    // Set only after both copies are in place, so the lookup alone runs with the log off. The
    // destruction must not hang on whether the message gets written.
    engine::Log::SetEnabled(false);
    TypeParam::Instance();
    EXPECT_TRUE(engine::Log::Buffer().empty());
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// ---- Singleton: makes its instance when there is none ----

class PersistentSingleton : public SingletonBase {};

TEST_F(PersistentSingleton, WithNoneItMakesAnObjectNamedAfterTheTypeThatSurvivesSceneLoads) {
    SingletonTestManager* made = SingletonTestManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "SingletonTestManager");
    EXPECT_EQ(made->gameObject().scene(), engine::World::kPersistentScene);
    EXPECT_EQ(SingletonTestManager::Instance(), made);
    EXPECT_EQ(ObjectCount(), 1u);
    // The made object is in the persistent scene, so the switch leaves it alone and the next
    // lookup returns the same pointer instead of making a second one.
    engine::World::Get().SwitchScene("content/scenes/Menu.json", 1);
    EXPECT_EQ(SingletonTestManager::Instance(), made);
    EXPECT_EQ(ObjectCount(), 1u);
}

// Once the copies are gone Singleton is back to having none, so the same call that destroyed them
// also makes the new instance.
TEST_F(PersistentSingleton, AfterDestroyingSeveralCopiesItMakesAFreshOne) {
    engine::Ref<SingletonTestManager> a(Put<SingletonTestManager>("a"));
    engine::Ref<SingletonTestManager> b(Put<SingletonTestManager>("b"));
    SingletonTestManager* made = SingletonTestManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, a.Get());
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(made->gameObject().scene(), engine::World::kPersistentScene);
    engine::Engine::Get().RunFrame();
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(SingletonTestManager::Instance(), made);
}

TEST_F(PersistentSingleton, AControllerInTheNextSceneLeavesTheFirstInPlace) {
    SingletonTestController* first = Put<SingletonTestController>("GameController");
    EXPECT_EQ(SingletonTestController::Instance(), first);
    // The first controller lives through this because its Awake, run inside Put, had already
    // called DontDestroyOnLoad.
    engine::World::Get().SwitchScene("content/scenes/Level1.json", 3);
    // The second controller's Awake finds the first and destroys its own object before Put
    // returns, so the Ref is empty from the start.
    engine::Ref<SingletonTestController> second(Put<SingletonTestController>("GameController"));
    EXPECT_FALSE(second);
    engine::Engine::Get().RunFrame();
    EXPECT_EQ(SingletonTestController::Instance(), first);
    EXPECT_EQ(SingletonTestController::awakeDone, 1);
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(PersistentSingleton, TwoControllersLoadedTogetherEndAsOneFreshController) {
    // A scene load: both exist before either one's Awake.
    engine::World& world = engine::World::Get();
    // The batch holds back every Awake until EndBatch. Without it the first controller would be
    // awake and stored before the second was created, which is the case of the test above.
    world.BeginBatch();
    Put<SingletonTestController>("GameController");
    Put<SingletonTestController>("GameController");
    world.EndBatch();
    EXPECT_EQ(engine::Log::Count(ManyCopies("SingletonTestController")), 1u);
    SingletonTestController* survivor = SingletonTestController::Instance();
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(SingletonTestController::awakeDone, 1);  // only the fresh one went through its creation
    EXPECT_EQ(survivor->gameObject().scene(), engine::World::kPersistentScene);
    engine::Engine::Get().RunFrame();
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(SingletonTestController::Instance(), survivor);
}

// ---- DestructibleSingleton: one per scene, never made ----

class SceneSingleton : public SingletonBase {};

TEST_F(SceneSingleton, WithNoneItGivesNoneAndMakesNothing) {
    EXPECT_EQ(SingletonTestLevel::Instance(), nullptr);
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(SceneSingleton, WithSeveralItDestroysThemAllAndGivesNone) {
    Put<SingletonTestLevel>("a");
    Put<SingletonTestLevel>("b");
    EXPECT_EQ(SingletonTestLevel::Instance(), nullptr);
    // Asked again in the same frame, the lookup must not find the two destroyed copies a second
    // time; the single report below depends on it.
    EXPECT_EQ(SingletonTestLevel::Instance(), nullptr);
    EXPECT_EQ(engine::Log::Count(ManyCopies("SingletonTestLevel")), 1u);
    engine::Engine::Get().RunFrame();
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(SceneSingleton, OnceItsSceneIsGoneTheNextSceneFindsItsOwn) {
    SingletonTestLevel* level1 = Put<SingletonTestLevel>("LevelController");
    ASSERT_EQ(SingletonTestLevel::Instance(), level1);
    EXPECT_NE(level1->gameObject().scene(), engine::World::kPersistentScene);
    engine::World::Get().SwitchScene("content/scenes/Level2.json", 4);
    // The instance stored in the first scene died with it and counts as none. level1 is dangling
    // from here on and is not used again.
    EXPECT_EQ(SingletonTestLevel::Instance(), nullptr);
    SingletonTestLevel* level2 = Put<SingletonTestLevel>("LevelController");
    EXPECT_EQ(SingletonTestLevel::Instance(), level2);
}

}  // namespace
