// The object pool: inactive copies under a persistent root, handed out ready
// to use at a place, taken back inactive, grown on demand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ObjectPool.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using engine::ObjectPool;
using engine::Routine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Routine Spin(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await engine::NextFrame();
    }
}

class Pooling : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.f);
        // A hidden template, as scenes keep them: every journal entry is a copy's.
        ring = Make("Ring");
        ringChild = Make("Glow", ring);
        ring->SetActive(false);
        AddProbe(*ring, "C");
        AddProbe(*ringChild, "CGlow");
        ring->transform().SetLocalScale({0.5f, 0.5f, 1.f});
        Journal().clear();
    }
    ObjectPool& Pool() { return ObjectPool::Get(); }
    engine::GameObject *ring = nullptr, *ringChild = nullptr;
};

TEST_F(Pooling, PrewarmMakesInactiveCopiesUnderASurvivingRootAndCallsNothing) {
    Pool().Prewarm(*ring, 3);
    EXPECT_EQ(Pool().CopyCount(*ring), 3);
    EXPECT_EQ(Pool().IdleCount(*ring), 3);
    engine::Transform& root = Pool().Root();
    EXPECT_EQ(root.gameObject().name, "ObjectPool");
    EXPECT_EQ(root.gameObject().scene(), engine::World::kPersistentScene);
    ASSERT_EQ(root.childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& copy = root.GetChild(i)->gameObject();
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_EQ(copy.scene(), engine::World::kPersistentScene);
        EXPECT_EQ(copy.transform().localScale(), glm::vec3(0.5f, 0.5f, 1.f));
        EXPECT_TRUE(Pool().Owns(copy));
    }
    Frames(2);
    EXPECT_THAT(Calls("Awake"), IsEmpty());
    // Pre-warming to a count already held makes nothing more.
    Pool().Prewarm(*ring, 3);
    Pool().Prewarm(*ring, 2);
    EXPECT_EQ(Pool().CopyCount(*ring), 3);
    Pool().Prewarm(*ring, 5);
    EXPECT_EQ(Pool().CopyCount(*ring), 5);
    Pool().Prewarm(*ring, -1);
    EXPECT_TRUE(engine::Log::Contains("Can't pre-warm -1 copies of 'Ring'"));
    EXPECT_FALSE(Pool().Owns(*ring));
}

TEST_F(Pooling, TakeHandsOutAnActiveCopyAtThePlaceWithItsFirstCallsDone) {
    Pool().Prewarm(*ring, 1);
    glm::vec3 seenInStart{-1.f};
    // Hooks are not fields: set it on the pooled copy itself.
    auto* pooled = Pool().Root().GetChild(0)->gameObject().GetComponent<CoreProbe>();
    pooled->onStart = [&] { seenInStart = pooled->transform().position(); };
    const glm::quat turn = engine::Transform::FromEuler({0.f, 0.f, 90.f});
    engine::GameObject* copy = Pool().Take(*ring, {3.f, 4.f, 0.f}, turn);
    ASSERT_EQ(copy, &pooled->gameObject());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), glm::vec3(3.f, 4.f, 0.f));
    EXPECT_NEAR(copy->transform().eulerAngles().z, 90.f, 1e-3f);
    EXPECT_EQ(seenInStart, glm::vec3(3.f, 4.f, 0.f));
    EXPECT_THAT(Journal(),
                ElementsAre("C.Awake", "C.OnEnable", "CGlow.Awake", "CGlow.OnEnable", "C.Start", "CGlow.Start"));
    EXPECT_EQ(Pool().IdleCount(*ring), 0);
    Journal().clear();
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("C.Update", "CGlow.Update", "C.LateUpdate", "CGlow.LateUpdate"));
}

TEST_F(Pooling, GiveBackSwitchesTheCopyOffAndTheNextTakeReusesIt) {
    engine::GameObject* copy = Pool().Take(*ring, {1.f, 0.f, 0.f});
    int ticks = 0;
    copy->GetComponent<CoreProbe>()->StartRoutine(Spin(&ticks));
    Frames(1);
    Journal().clear();
    Pool().GiveBack(*copy);
    EXPECT_THAT(Journal(), ElementsAre("C.OnDisable", "CGlow.OnDisable"));
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(Pool().IdleCount(*ring), 1);
    Frames(2);
    EXPECT_EQ(ticks, 2);  // its routine ended with the give-back
    Journal().clear();
    engine::GameObject* again = Pool().Take(*ring, {2.f, 0.f, 0.f});
    EXPECT_EQ(again, copy);
    EXPECT_THAT(Journal(), ElementsAre("C.OnEnable", "CGlow.OnEnable"));  // created and started once only
    EXPECT_EQ(Pool().CopyCount(*ring), 1);
}

TEST_F(Pooling, AnEmptyPoolGrowsAndTemplatesHaveTheirOwnCopies) {
    auto* burst = Make("Burst");  // an active template: its copies still wait inactive
    AddProbe(*burst, "B");
    Pool().Prewarm(*burst, 1);
    EXPECT_FALSE(Pool().Root().GetChild(0)->gameObject().activeSelf());
    engine::GameObject* r1 = Pool().Take(*ring, {});
    engine::GameObject* r2 = Pool().Take(*ring, {});
    engine::GameObject* b1 = Pool().Take(*burst, {});
    EXPECT_NE(r1, r2);
    EXPECT_EQ(Pool().CopyCount(*ring), 2);
    EXPECT_EQ(Pool().CopyCount(*burst), 1);
    EXPECT_TRUE(b1->activeInHierarchy());
    EXPECT_EQ(b1->name, "Burst");
    Pool().GiveBack(*b1);
    EXPECT_NE(Pool().Take(*ring, {}), b1);  // a ring never comes back as a burst
    EXPECT_EQ(Pool().Take(*burst, {}), b1);
}

TEST_F(Pooling, CopiesSurviveSceneLoadsWhetherTakenOrPooled) {
    W().DontDestroyOnLoad(*ring);   // the game controller's templates live as long as it does
    auto* scenic = Make("Scenic");  // a template that goes with its scene
    AddProbe(*scenic, "S");
    engine::Ref<engine::GameObject> scenicCopy(Pool().Take(*scenic, {}));
    Pool().Prewarm(*ring, 2);
    engine::Ref<engine::GameObject> taken(Pool().Take(*ring, {}));
    engine::Ref<engine::GameObject> pooled;
    for (engine::Transform* t : Pool().Root().children())
        if (t->gameObject().name == "Ring" && &t->gameObject() != taken.Get()) pooled = &t->gameObject();
    ASSERT_TRUE(pooled);
    EXPECT_FALSE(pooled->activeSelf());
    W().SwitchScene("content/scenes/Level2.json", 4);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(pooled);
    Pool().GiveBack(*taken);
    EXPECT_EQ(Pool().IdleCount(*ring), 2);
    // A copy that is out outlives its template, and goes quietly when given
    // back: nobody can take it again.
    ASSERT_TRUE(scenicCopy);
    engine::Log::ClearBuffer();
    Pool().GiveBack(*scenicCopy);
    EXPECT_TRUE(engine::Log::Buffer().empty());
    engine::Engine::Get().RunFrame();
    EXPECT_FALSE(scenicCopy);
}

TEST_F(Pooling, AGoneTemplatesIdleCopiesGoAtTheNextTakeSoLevelsDoNotPileThemUp) {
    W().DontDestroyOnLoad(*ring);
    for (int level = 0; level < 3; ++level) {
        auto* scenic = Make("LevelRing");  // each level brings its own template
        Pool().Prewarm(*scenic, 4);
        Pool().Take(*ring, {});  // any pool use tidies up after the levels before
        W().SwitchScene("content/scenes/Level.json", 1 + level);
        engine::Engine::Get().RunFrame();
    }
    Pool().Take(*ring, {});
    engine::Engine::Get().RunFrame();
    int levelCopies = 0;
    for (engine::Transform* t : Pool().Root().children()) levelCopies += t->gameObject().name == "LevelRing";
    EXPECT_EQ(levelCopies, 0);
    EXPECT_EQ(Pool().CopyCount(*ring), 4);
}

// The menu after a level must not hold the level's idle effect copies until
// something takes from the pool again: they go with the scene switch, before
// the next scene's first call, and the pool of a template that stays keeps
// its copies.
TEST_F(Pooling, AGoneTemplatesIdleCopiesGoWithTheSceneSwitchItself) {
    W().DontDestroyOnLoad(*ring);
    Pool().Prewarm(*ring, 2);
    auto* scenic = Make("LevelRing");
    Pool().Prewarm(*scenic, 3);
    engine::Ref<engine::GameObject> out(Pool().Take(*scenic, {}));
    ASSERT_EQ(Pool().TotalCopies(), 5);
    W().SwitchScene("content/scenes/Menu.json", 1);
    int levelCopies = 0;
    for (engine::Transform* t : Pool().Root().children()) levelCopies += t->gameObject().name == "LevelRing";
    EXPECT_EQ(levelCopies, 1) << "only the copy still out is left, until it is given back";
    EXPECT_EQ(Pool().TotalCopies(), 3);
    Pool().GiveBack(*out);
    engine::Engine::Get().RunFrame();
    EXPECT_EQ(Pool().TotalCopies(), 2);
    EXPECT_EQ(Pool().CopyCount(*ring), 2);
}

TEST_F(Pooling, ACopyLostWhilePooledIsReplacedAndOneMovedAwayComesBackUnderTheRoot) {
    Pool().Prewarm(*ring, 1);
    W().Destroy(&Pool().Root().GetChild(0)->gameObject());
    engine::GameObject* copy = Pool().Take(*ring, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsAlive());
    Frames(1);
    EXPECT_EQ(Pool().CopyCount(*ring), 1);

    auto* holder = Make("holder");
    copy->transform().SetParent(&holder->transform());
    Pool().GiveBack(*copy);
    EXPECT_EQ(copy->transform().parent(), &Pool().Root());
}

TEST_F(Pooling, GivingBackTwiceOrGivingBackAStrangerIsCaught) {
    engine::GameObject* copy = Pool().Take(*ring, {});
    Pool().GiveBack(*copy);
    Pool().GiveBack(*copy);
    EXPECT_TRUE(engine::Log::Contains("'Ring' was given back to the object pool twice"));
    EXPECT_NE(Pool().Take(*ring, {}), Pool().Take(*ring, {}));  // never one object to two users

    auto* stranger = Make("stranger");
    engine::Ref<engine::GameObject> ref(stranger);
    Pool().GiveBack(*stranger);
    EXPECT_TRUE(engine::Log::Contains("'stranger' was given back to the object pool but did not come from it"));
    EXPECT_FALSE(ref);
}

TEST_F(Pooling, SetRootMovesTheCopiesAndRetiresTheDefaultRoot) {
    Pool().Prewarm(*ring, 2);
    engine::Ref<engine::GameObject> defaultRoot(&Pool().Root().gameObject());
    auto* controller = Make("GameController");
    controller->transform().SetPosition({100.f, 0.f, 0.f});
    W().DontDestroyOnLoad(*controller);
    Pool().SetRoot(controller->transform());
    EXPECT_EQ(&Pool().Root(), &controller->transform());
    EXPECT_EQ(controller->transform().childCount(), 2);
    EXPECT_FALSE(defaultRoot);
    // A take places the copy in world space, whatever the root's place.
    engine::GameObject* copy = Pool().Take(*ring, {1.f, 2.f, 0.f});
    EXPECT_EQ(copy->transform().parent(), &controller->transform());
    EXPECT_EQ(copy->transform().position(), glm::vec3(1.f, 2.f, 0.f));
    Pool().Take(*ring, {});
    Pool().Take(*ring, {});  // grown under the new root
    EXPECT_EQ(controller->transform().childCount(), 3);
}

TEST_F(Pooling, ATakeFromInsideAFrameIsReadyAtOnce) {
    auto* user = Make("user");
    CoreProbe* p = AddProbe(*user, "U");
    engine::GameObject* copy = nullptr;
    p->onUpdate = [&] {
        if (copy) return;
        copy = Pool().Take(*ring, {});
        Journal().push_back("taken");
    };
    Frames(1);
    const auto& j = Journal();
    auto taken = std::find(j.begin(), j.end(), "taken");
    auto started = std::find(j.begin(), j.end(), "C.Start");
    EXPECT_LT(started, taken);
    EXPECT_EQ(std::count(j.begin(), j.end(), "C.Start"), 1);
}

}  // namespace
}  // namespace coretest
