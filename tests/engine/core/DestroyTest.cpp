// Destroy marks at once and frees at the end of the frame; DestroyImmediate
// frees now; a delayed destroy counts game time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An interface a component implements: Refs to it must die with the component too.
struct Hittable {
    virtual ~Hittable() = default;
    virtual void Hit() = 0;
};

class CoreTarget final : public CoreProbe, public Hittable {
    ZARNEL_COMPONENT(CoreTarget)
public:
    void Hit() override {}
};
ZARNEL_REGISTER(CoreTarget, "CoreTarget") { b.Base<CoreProbe>(); }

class Destroying : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.f);
    }
};

TEST_F(Destroying, TakesEffectAtTheEndOfTheFrameAfterEveryoneElsesCalls) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    CoreProbe* early = AddProbe<CoreProbeEarly>(*a, "A");
    AddProbe(*b, "B");
    AddProbe<CoreProbeLate>(*c, "C");
    Frames(1);
    Journal().clear();
    const engine::ObjectId bId = b->Id();
    early->onUpdate = [&] {
        early->onUpdate = nullptr;
        W().Destroy(b);
        // Still in memory for the rest of the frame, gone for every lookup.
        EXPECT_NE(engine::Object::ResolveAny(bId), nullptr);
        EXPECT_EQ(engine::Object::Resolve(bId), nullptr);
    };
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate",  //
                                       "B.OnDisable", "B.OnDestroy"));
    EXPECT_EQ(engine::Object::ResolveAny(bId), nullptr);
}

TEST_F(Destroying, EveryHandleAndLookupMissesTheObjectFromTheMomentOfTheCall) {
    auto* parent = Make("parent");
    auto* go = Make("doomed", parent);
    auto* child = Make("child", go);
    go->tag = "Enemy";
    CoreTarget* target = go->AddComponent<CoreTarget>();
    CoreProbe* childProbe = AddProbe(*child, "K");
    engine::Ref<engine::GameObject> toObject(go);
    engine::Ref<CoreTarget> toComponent(target);
    engine::Ref<Hittable> toInterface(target);
    engine::Ref<engine::Transform> toTransform(&go->transform());
    engine::Ref<CoreProbe> toChildProbe(childProbe);
    ASSERT_TRUE(toInterface);

    W().Destroy(go);

    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toComponent);
    EXPECT_FALSE(toInterface);
    EXPECT_FALSE(toTransform);
    EXPECT_FALSE(toChildProbe);        // children go with their parent
    EXPECT_FALSE(toObject.IsUnset());  // dead is not the same as never set
    EXPECT_EQ(W().Find("doomed"), nullptr);
    EXPECT_EQ(W().FindWithTag("Enemy"), nullptr);
    EXPECT_THAT(W().FindObjectsOfType<CoreProbe>(true), IsEmpty());
    EXPECT_EQ(parent->GetComponentInChildren<CoreProbe>(true), nullptr);

    // A freed slot is reused by new objects; the old handles stay dead.
    Frames(1);
    for (int i = 0; i < 8; ++i) Make("fresh")->AddComponent<CoreTarget>();
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toComponent);
    EXPECT_FALSE(toInterface);
}

TEST_F(Destroying, AComponentGoesAloneAndATransformIsRefused) {
    auto* go = Make("keeper");
    CoreProbe* p = AddProbe(*go, "P");
    W().Destroy(p);
    EXPECT_EQ(go->GetComponent<CoreProbe>(), nullptr);
    W().Destroy(&go->transform());
    EXPECT_TRUE(engine::Log::Contains("Transform of 'keeper'"));
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("P.Awake", "P.OnEnable", "P.OnDisable", "P.OnDestroy"));
    EXPECT_EQ(engine::Ref<engine::GameObject>(go).Get(), go);
    EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(Destroying, DestroyImmediateRunsTheCallsAndFreesTheSubtreeNow) {
    auto* parent = Make("parent");
    auto* go = Make("go", parent);
    auto* child = Make("child", go);
    AddProbe(*go, "G");
    AddProbe(*child, "K");
    const engine::ObjectId childId = child->Id();
    const auto live = engine::Object::LiveCount();
    Journal().clear();
    W().DestroyImmediate(go);
    EXPECT_THAT(Journal(), ElementsAre("G.OnDisable", "K.OnDisable", "G.OnDestroy", "K.OnDestroy"));
    EXPECT_EQ(engine::Object::ResolveAny(childId), nullptr);
    EXPECT_EQ(engine::Object::LiveCount(), live - 6);
    EXPECT_EQ(parent->transform().childCount(), 0);
    Frames(1);  // nothing left over for the end of the frame
    EXPECT_EQ(Journal().size(), 4u);
}

// A delayed destroy waits the given seconds of game time: a slower clock
// stretches it and a paused one holds it.
struct DelayRow {
    float scale;
    int framesUntilGone;  // at 1/64 s frames; 0 = not within 200 frames
    friend void PrintTo(const DelayRow& r, std::ostream* os) { *os << "scale " << r.scale; }
};

class DelayedDestroy : public CoreTest, public ::testing::WithParamInterface<DelayRow> {};

TEST_P(DelayedDestroy, CountsGameTime) {
    const DelayRow row = GetParam();
    engine::Time::SetFixedDeltaTime(0.f);
    engine::Time::SetTimeScale(row.scale);
    auto* go = Make("fuse");
    AddProbe(*go, "F");
    engine::Ref<engine::GameObject> ref(go);
    W().Destroy(go, 0.5f);
    EXPECT_TRUE(ref);  // nothing happens until the delay is over
    int gone = 0;
    for (int frame = 1; frame <= 200 && !gone; ++frame) {
        Frames(1);
        if (!ref) gone = frame;
    }
    EXPECT_EQ(gone, row.framesUntilGone);
    if (row.framesUntilGone) {
        EXPECT_THAT(Calls("OnDestroy"), ElementsAre("F"));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedDestroy,
                         ::testing::Values(DelayRow{1.f, 32}, DelayRow{0.5f, 64}, DelayRow{2.f, 16}, DelayRow{0.f, 0}));

TEST_F(Destroying, DeferredDestroyDisablesTheWholeSubtreeBeforeAnyOnDestroy) {
    auto* root = Make("root");
    auto* child = Make("child", root);
    auto* sleeper = Make("sleeper", root);
    sleeper->SetActive(false);
    AddProbe(*root, "R");
    AddProbe(*child, "C");
    AddProbe(*sleeper, "S");  // never active: never awoken, so no OnDestroy either
    auto* bystander = Make("bystander");
    CoreProbe* by = AddProbe(*bystander, "B");
    engine::Ref<CoreProbe> byRef(by);
    // An OnDestroy that destroys another object: that one goes in the same frame.
    root->GetComponent<CoreProbe>()->onDestroy = [&] { W().Destroy(bystander); };
    Frames(1);
    Journal().clear();
    W().Destroy(root);
    Frames(1);
    // The marked objects get no more frame calls; the bystander does until its turn.
    EXPECT_THAT(Journal(), ElementsAre("B.Update", "B.LateUpdate",                                  //
                                       "R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy",  //
                                       "B.OnDisable", "B.OnDestroy"));
    EXPECT_FALSE(byRef);
    EXPECT_TRUE(W().Objects().empty());
}

// An OnDestroy that destroys another object (one that would survive a scene
// switch): each way of destroying frees that one at its own time.
TEST_F(Destroying, WhatAnOnDestroyDestroysGoesWhenTheWayOfDestroyingSays) {
    struct Row {
        const char* how;
        std::function<void(engine::GameObject*)> destroy;
        std::vector<std::string> atOnce, atFrameEnd;
    };
    const Row rows[] = {
        {"Destroy: both at the end of the frame",
         [](engine::GameObject* go) { W().Destroy(go); },
         {},
         {"B.Update", "B.LateUpdate", "G.OnDisable", "G.OnDestroy", "B.OnDisable", "B.OnDestroy"}},
        {"DestroyImmediate: only its own object now",
         [](engine::GameObject* go) { W().DestroyImmediate(go); },
         {"G.OnDisable", "G.OnDestroy"},
         {"B.OnDisable", "B.OnDestroy"}},
        {"SwitchScene: both inside the switch",
         [](engine::GameObject*) { W().SwitchScene("content/scenes/Next.json", 1); },
         {"G.OnDisable", "G.OnDestroy", "B.OnDisable", "B.OnDestroy"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        enginetest::StartCaseAfresh();
        engine::Time::SetFixedDeltaTime(0.f);
        auto* go = Make("go");
        auto* bystander = Make("bystander");
        W().DontDestroyOnLoad(*bystander);
        AddProbe(*go, "G")->onDestroy = [&] { W().Destroy(bystander); };
        AddProbe(*bystander, "B");
        Frames(1);
        Journal().clear();
        row.destroy(go);
        EXPECT_EQ(Journal(), row.atOnce);
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Journal(), row.atFrameEnd);
        EXPECT_TRUE(W().Objects().empty());
    }
}

TEST_F(Destroying, ObjectsLeaveWithTheirSceneUnlessMarkedToSurvive) {
    auto* keep = Make("keep");
    auto* keepChild = Make("keepChild", keep);
    auto* lose = Make("lose");
    AddProbe(*keepChild, "K");
    AddProbe(*lose, "L");
    W().DontDestroyOnLoad(*keepChild);  // marks the whole hierarchy from its root
    EXPECT_EQ(keep->scene(), engine::World::kPersistentScene);
    auto* adopted = Make("adopted", keep);  // a child takes its parent's scene
    EXPECT_EQ(adopted->scene(), engine::World::kPersistentScene);
    engine::Ref<engine::GameObject> keepRef(keep), loseRef(lose);
    Journal().clear();
    W().SwitchScene("content/scenes/Next.json", 3);
    // The old scene is torn down inside the switch, before anything of the new one.
    EXPECT_THAT(Journal(), ElementsAre("L.OnDisable", "L.OnDestroy"));
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(loseRef);
    EXPECT_EQ(W().ActiveScene().buildIndex, 3);
    EXPECT_NE(Make("new")->scene(), engine::World::kPersistentScene);
}

}  // namespace
}  // namespace coretest
