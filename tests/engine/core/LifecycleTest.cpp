// The order and the conditions of the engine's calls into components:
// creation, activation changes, first frame, per-frame calls, exceptions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/content/Fields.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

class Lifecycle : public CoreTest {};

TEST_F(Lifecycle, ActiveObjectAwakesAndEnablesAtCreationAndStartsOnceBeforeItsFirstUpdate) {
    engine::Time::SetFixedDeltaTime(0.f);  // keep fixed steps out of the journal
    auto* go = Make("a");
    AddProbe(*go, "A");
    EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable"));
    // The creation calls are checked by now, so the journal then holds only what the two frames
    // add.
    Journal().clear();
    Frames(2);
    EXPECT_THAT(Journal(), ElementsAre("A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnItsFirstActivationOnly) {
    auto* go = Make("a");
    go->SetActive(false);
    AddProbe(*go, "A");
    Frames(2);
    EXPECT_THAT(Journal(), IsEmpty());
    go->SetActive(true);
    go->SetActive(false);
    // The second activation gives OnEnable alone, because the first one already used up the single
    // Awake.
    go->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"));
}

// Every change of a component's effective state (object active in the
// hierarchy and component enabled) gives exactly one OnEnable or OnDisable;
// a change that leaves it as it was gives nothing.
struct Tree {
    // The first three form one chain of parent and child, while other is a separate root that the
    // test switches off before any row runs.
    engine::GameObject *root, *mid, *leaf, *other;
    // Probes on root, mid and leaf, which write to the journal as R, M and L.
    CoreProbe *r, *m, *l;
};

// One case: setup prepares the tree and may be null, act is the change under test, and expected is
// the exact journal that act leaves, in order.
struct CascadeRow {
    const char* what;
    std::function<void(Tree&)> setup;
    std::function<void(Tree&)> act;
    Strings expected;
    // Makes gtest print the description of a row; without it a failure would show the raw bytes of
    // the struct.
    friend void PrintTo(const CascadeRow& r, std::ostream* os) { *os << r.what; }
};

class EffectiveState : public CoreTest, public ::testing::WithParamInterface<CascadeRow> {};

TEST_P(EffectiveState, EachChangeCallsOnceAndOnlyWhereTheStateChanged) {
    const CascadeRow& row = GetParam();
    Tree t{};
    t.root = Make("root");
    t.mid = Make("mid", t.root);
    t.leaf = Make("leaf", t.mid);
    t.other = Make("other");
    t.other->SetActive(false);
    t.r = AddProbe(*t.root, "R");
    t.m = AddProbe(*t.mid, "M");
    t.l = AddProbe(*t.leaf, "L");
    // A row with nullptr holds an empty std::function, and calling an empty one throws
    // std::bad_function_call.
    if (row.setup) row.setup(t);
    // Drops the Awake and OnEnable calls from building the tree and whatever setup caused, so only
    // the calls from act are compared.
    Journal().clear();
    row.act(t);
    EXPECT_EQ(Journal(), row.expected) << row.what;
}

// The order inside expected counts: a cascade goes from parent to child, so R comes before M and M
// before L. Tests are named by row index because the descriptions contain spaces, which gtest does
// not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Cascades, EffectiveState,
    ::testing::Values(CascadeRow{"deactivating the root turns off the whole subtree",
                                 nullptr,
                                 [](Tree& t) { t.root->SetActive(false); },
                                 {"R.OnDisable", "M.OnDisable", "L.OnDisable"}},
                      CascadeRow{"below an inactive middle nothing changes",
                                 [](Tree& t) { t.mid->SetActive(false); },
                                 [](Tree& t) { t.root->SetActive(false); },
                                 {"R.OnDisable"}},
                      CascadeRow{"reactivating the root skips the inactive middle",
                                 [](Tree& t) {
                                     // The middle stays off by its own flag, so M and L are
                                     // inactive before and after the root comes back, and only R
                                     // changes state.
                                     t.mid->SetActive(false);
                                     t.root->SetActive(false);
                                 },
                                 [](Tree& t) { t.root->SetActive(true); },
                                 {"R.OnEnable"}},
                      CascadeRow{"activating the middle under an inactive root changes nothing",
                                 [](Tree& t) {
                                     // Here act flips the middle's own flag, but the root above
                                     // still keeps it inactive in the hierarchy, so neither M nor
                                     // L changes state.
                                     t.mid->SetActive(false);
                                     t.root->SetActive(false);
                                 },
                                 [](Tree& t) { t.mid->SetActive(true); },
                                 {}},
                      CascadeRow{
                          "setting the state it already has", nullptr, [](Tree& t) { t.root->SetActive(true); }, {}},
                      CascadeRow{"a disabled component stays off through activation",
                                 [](Tree& t) {
                                     // L is off by its own flag when the root comes back, so the
                                     // cascade enables R and M and passes over L.
                                     t.l->SetEnabled(false);
                                     t.root->SetActive(false);
                                 },
                                 [](Tree& t) { t.root->SetActive(true); },
                                 {"R.OnEnable", "M.OnEnable"}},
                      CascadeRow{"enabling on an inactive object calls nothing",
                                 [](Tree& t) { t.root->SetActive(false); },
                                 [](Tree& t) {
                                     // The flag goes off and on again while the root is inactive,
                                     // so the effective state is off throughout and no call is
                                     // due.
                                     t.l->SetEnabled(false);
                                     t.l->SetEnabled(true);
                                 },
                                 {}},
                      CascadeRow{"SetEnabled toggles one component",
                                 nullptr,
                                 [](Tree& t) {
                                     // The repeated SetEnabled(false) must add nothing: three
                                     // calls give one OnDisable and one OnEnable.
                                     t.l->SetEnabled(false);
                                     t.l->SetEnabled(false);
                                     t.l->SetEnabled(true);
                                 },
                                 {"L.OnDisable", "L.OnEnable"}},
                      CascadeRow{"moving under an inactive parent disables",
                                 nullptr,
                                 [](Tree& t) { t.leaf->transform().SetParent(&t.other->transform()); },
                                 {"L.OnDisable"}},
                      CascadeRow{"moving out from under an inactive parent enables",
                                 [](Tree& t) { t.mid->SetActive(false); },
                                 [](Tree& t) { t.leaf->transform().SetParent(nullptr); },
                                 {"L.OnEnable"}},
                      CascadeRow{"a never-active object awakes before its first OnEnable",
                                 [](Tree& t) { AddProbe(*t.other, "O"); },
                                 [](Tree& t) { t.other->SetActive(true); },
                                 {"O.Awake", "O.OnEnable"}}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(Lifecycle, StartWaitsForTheFirstFrameTheComponentIsActiveAndRunsOnlyOnce) {
    auto* go = Make("a");
    CoreProbe* p = AddProbe(*go, "A");
    // Awake and OnEnable have run by now, but Start is still pending, and it must stay pending
    // through the frames in which the component is disabled.
    p->SetEnabled(false);
    Frames(2);
    EXPECT_THAT(Calls("Start"), IsEmpty());
    p->SetEnabled(true);
    Frames(1);
    // Start has run in the frame above. Switching first the object and then the component off and
    // on must not make it pending again.
    go->SetActive(false);
    go->SetActive(true);
    p->SetEnabled(false);
    p->SetEnabled(true);
    Frames(2);
    EXPECT_THAT(Calls("Start"), ElementsAre("A"));
    // Start comes before the first Update, in the frame after it was enabled.
    Strings calls;
    // Leaves out the other calls so that the order of Start and Update shows. One frame and then
    // two ran while the component was enabled, hence three updates after the single Start.
    for (const auto& e : Journal())
        if (e == "A.Start" || e == "A.Update") calls.push_back(e);
    EXPECT_THAT(calls, ElementsAre("A.Start", "A.Update", "A.Update", "A.Update"));
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameIsCreatedAtOnceAndStartsNextFrame) {
    engine::Time::SetFixedDeltaTime(0.f);
    auto* host = Make("host");
    auto* later = Make("later");
    auto* hidden = Make("hidden");
    hidden->SetActive(false);
    CoreProbe* a = AddProbe(*host, "A");
    Frames(1);
    Journal().clear();
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        // B's Awake and OnEnable run inside this call, which is why they stand before "after-add"
        // in the journal.
        AddProbe(*later, "B");
        Journal().push_back("after-add");
        // The object is inactive, so H gets no Awake and must not appear in the journal in either
        // frame.
        AddProbe(*hidden, "H");
    };
    // In the first of these frames B gets no LateUpdate, although it was enabled before that phase
    // began. In the second, B.Start comes ahead of A.Update because pending starts run before the
    // updates of the frame.
    Frames(2);
    EXPECT_THAT(Journal(), ElementsAre("A.Update", "B.Awake", "B.OnEnable", "after-add", "A.LateUpdate",  //
                                       "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoFrameCalls) {
    engine::Time::SetFixedDeltaTime(1.f / 64.f);  // one fixed step a frame
    auto* on = Make("on");
    auto* off = Make("off");
    auto* offChild = Make("offChild", off);
    auto* disabledHost = Make("disabled");
    AddProbe(*on, "On");
    AddProbe(*off, "Off");
    AddProbe(*offChild, "Child");
    AddProbe(*disabledHost, "Dis")->SetEnabled(false);
    // This also takes Child out, whose own object flag stays on: being inactive through a parent
    // counts the same as being switched off directly.
    off->SetActive(false);
    Journal().clear();
    Frames(3);  // fixed steps come before Start, so the first frame has none
    // The pause call does not come from the frame loop, so it is raised here by hand to check that
    // it passes over the same components.
    engine::Engine::Get().ApplicationPause(true);
    // rfind with position 0 can match only at the very start, so this demands that the entry
    // begins with "On.".
    for (const auto& e : Journal()) EXPECT_EQ(e.rfind("On.", 0), 0u) << e;
    EXPECT_THAT(Calls("FixedUpdate"), ElementsAre("On", "On"));
    EXPECT_THAT(Calls("Pause"), ElementsAre("On"));
}

// An exception that leaves a component call is logged with the object's
// name and ends only that call: the others of the frame still run, and the
// component is called again next time.
struct ThrowRow {
    // Used twice: as the text the log must contain and as the name of the test.
    const char* call;
    // A pointer to member that tells which hook of the probe is to throw, so one test body serves
    // every call.
    std::function<void()> CoreProbe::*hook;
    friend void PrintTo(const ThrowRow& r, std::ostream* os) { *os << r.call; }
};

class CallExceptions : public CoreTest, public ::testing::WithParamInterface<ThrowRow> {};

TEST_P(CallExceptions, AreLoggedWithTheObjectAndEndOnlyThatCall) {
    const ThrowRow& row = GetParam();
    engine::Time::SetFixedDeltaTime(1.f / 64.f);
    auto* bad = Make("Crasher");
    auto* good = Make("Bystander");
    // The object stays inactive until its hook is set. On an active object Awake and OnEnable
    // would run inside AddProbe, before there was anything to throw.
    bad->SetActive(false);
    CoreProbe* p = AddProbe(*bad, "Bad");
    AddProbe(*good, "Good");
    // The hook is not cleared after it throws, so a repeated call such as Update throws again in
    // each frame.
    p->*row.hook = [] { throw std::runtime_error("boom"); };
    bad->SetActive(true);
    Frames(3);
    const std::string call = row.call;
    EXPECT_TRUE(engine::Log::Contains("'Crasher'")) << call;
    EXPECT_TRUE(engine::Log::Contains("boom")) << call;
    EXPECT_TRUE(engine::Log::Contains(call)) << call;
    // The thrower's other calls and everyone else's went on.
    EXPECT_EQ(Calls("LateUpdate").size(), 6u) << call;
    // Two probes over three frames give six entries. The count includes the throwing probe even in
    // the Update row, so its entry has to be written before the hook runs.
    EXPECT_EQ(Calls("Update").size(), 6u) << call;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, CallExceptions,
                         ::testing::Values(ThrowRow{"Awake", &CoreProbe::onAwake},
                                           ThrowRow{"OnEnable", &CoreProbe::onEnable},
                                           ThrowRow{"Start", &CoreProbe::onStart},
                                           ThrowRow{"Update", &CoreProbe::onUpdate},
                                           ThrowRow{"FixedUpdate", &CoreProbe::onFixedUpdate},
                                           ThrowRow{"LateUpdate", &CoreProbe::onLateUpdate}),
                         [](const auto& info) { return std::string(info.param.call); });

TEST_F(Lifecycle, ExceptionInOnDestroyStillFreesTheObject) {
    auto* go = Make("Crasher");
    AddProbe(*go, "Bad")->onDestroy = [] { throw std::runtime_error("boom"); };
    const auto before = engine::Object::LiveCount();
    W().Destroy(go);
    // Destroy only marks the object as gone; its memory is released at the end of a frame, so the
    // live count is compared after one has run.
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("'Crasher'"));
    EXPECT_EQ(engine::Object::LiveCount(), before - 3);  // object, transform, probe
}

TEST_F(Lifecycle, AnInactiveObjectSwitchedOnInsideABatchAwakesWhenTheBatchEnds) {
    engine::GameObject* go = Make("sleeper");
    go->SetActive(false);
    AddProbe(*go, "s");
    EXPECT_TRUE(Journal().empty());
    W().BeginBatch();
    // Outside a batch this call would run Awake and OnEnable before it returned.
    go->SetActive(true);
    EXPECT_TRUE(Journal().empty());  // creation calls wait for the batch's end
    W().EndBatch();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
}

// The frame phases visit only types that override a call; an override the
// registry cannot see (declared private) must still be called.
class PrivateUpdater final : public engine::Component {
    ZARNEL_COMPONENT(PrivateUpdater)
public:
    // Public so that the test can read them, while the overrides that raise them stay private.
    int updates = 0, lateUpdates = 0;

private:
    // C++ checks access against the type through which a call is made, so a virtual call through
    // the base class reaches this override although it is private here.
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

TEST_F(Lifecycle, PerFrameOverridesAreCalledEvenWhenDeclaredPrivate) {
    auto* c = Make("private")->AddComponent<PrivateUpdater>();
    // The Update phase goes by this flag. If it were false, the type would be passed over and the
    // count below would stay 0.
    EXPECT_TRUE(PrivateUpdater::StaticType().hasUpdate);
    Frames(3);
    EXPECT_EQ(c->updates, 3);
    EXPECT_EQ(c->lateUpdates, 3);
}

}  // namespace
}  // namespace coretest

// Stands outside both namespaces, so it needs the qualified name; members of an unnamed namespace
// can be reached through the namespace around it.
ZARNEL_REGISTER(coretest::PrivateUpdater, "PrivateUpdater") {}
