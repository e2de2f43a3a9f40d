// Lookups (tag, type, parent chain) and copying a hierarchy with its fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/Fields.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Authored fields of every codec kind that a copy must carry over, and
// references that must follow the copy when they point inside it.
class CoreCloneProbe final : public engine::Component {
    ZARNEL_COMPONENT(CoreCloneProbe)
public:
    // The tests give these fields values other than the defaults, so a field that wasn't copied
    // shows.
    float speed = 1.f;
    std::string word;
    std::vector<int> counts;
    glm::vec3 offset{0.f};
    // One reference each to an object, a component of this same type and a transform, then a list
    // of objects: each form has to be redirected in a copy.
    engine::Ref<engine::GameObject> target;
    engine::Ref<CoreCloneProbe> peer;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::GameObject>> list;

    // What the creation call saw (not fields: each copy records its own).
    bool awoken = false;
    // The starting values here and below are ones no test uses, so a call that never ran can't
    // look like one that saw the right data.
    float awakeSpeed = -1.f;
    engine::GameObject* awakePeerObject = nullptr;
    glm::vec3 awakePosition{-99.f};

    // Takes down what the fields and the transform hold at the moment of the call, so a test can
    // tell whether the copy was complete by then.
    void Awake() override {
        awoken = true;
        awakeSpeed = speed;
        // The peer may be empty, as it is on the gun and the spare, so it is checked before use.
        awakePeerObject = peer ? &peer->gameObject() : nullptr;
        awakePosition = transform().position();
    }
};
ZARNEL_REGISTER(CoreCloneProbe, "CoreCloneProbe") {
    // Only the authored fields are listed. The values Awake records stay out, or a copy could
    // carry the original's record instead of its own.
    b.Field("speed", &CoreCloneProbe::speed)
        .Field("word", &CoreCloneProbe::word)
        .Field("counts", &CoreCloneProbe::counts)
        .Field("offset", &CoreCloneProbe::offset)
        .Field("target", &CoreCloneProbe::target)
        .Field("peer", &CoreCloneProbe::peer)
        .Field("anchor", &CoreCloneProbe::anchor)
        .Field("list", &CoreCloneProbe::list);
}

class Lookups : public CoreTest {};

TEST_F(Lookups, FindByTagSeesOnlyActiveLiveObjects) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* hiddenParent = Make("hiddenParent");
    auto* hidden = Make("hidden", hiddenParent);
    auto* doomed = Make("doomed");
    for (auto* go : {a, b, hidden, doomed}) go->tag = "Goal";
    // The hidden object's own active flag stays on; it must drop out of the lookup because its
    // parent is off.
    hiddenParent->SetActive(false);
    // No frame runs between this and the lookups, so a destroyed object must be out of reach at
    // once.
    W().Destroy(doomed);
    EXPECT_EQ(W().FindWithTag("Goal"), a);
    // The match is exact in content and order: a before b, as they were made, with neither the
    // hidden nor the destroyed object.
    EXPECT_THAT(W().FindGameObjectsWithTag("Goal"), ElementsAre(a, b));
    EXPECT_EQ(W().FindWithTag("Player"), nullptr);
    a->SetActive(false);
    // With a switched off, the single lookup moves on to the next active match.
    EXPECT_EQ(W().FindWithTag("Goal"), b);
}

TEST_F(Lookups, FindAllOfATypeSkipsInactiveUnlessAskedAndNeverReturnsDestroyed) {
    auto* on = Make("on");
    auto* offParent = Make("offParent");
    auto* off = Make("off", offParent);
    auto* doomed = Make("doomed");
    CoreProbe* pOn = AddProbe(*on, "on");
    CoreProbe* pEarly = AddProbe<CoreProbeEarly>(*on, "early");  // a subclass counts as the type
    CoreProbe* pOff = AddProbe(*off, "off");
    AddProbe(*doomed, "doomed");
    offParent->SetActive(false);
    W().Destroy(doomed);
    EXPECT_THAT(W().FindObjectsOfType<CoreProbe>(), ElementsAre(pOn, pEarly));
    // Asking for inactive ones adds the probe under the switched-off parent, but still not the
    // destroyed one.
    EXPECT_THAT(W().FindObjectsOfType<CoreProbe>(true), ElementsAre(pOn, pEarly, pOff));
    // No component of this subclass was added, and plain probes or those of another subclass don't
    // count as one.
    EXPECT_THAT(W().FindObjectsOfType<CoreProbeLate>(true), IsEmpty());
    EXPECT_EQ(W().FindObjectOfType<CoreProbeEarly>(), pEarly);
}

TEST_F(Lookups, ComponentInParentIsTheNearestOnTheChainStartingWithTheObjectItself) {
    auto* top = Make("top");
    auto* mid = Make("mid", top);
    auto* low = Make("low", mid);
    auto* leaf = Make("leaf", low);
    CoreProbe* atTop = AddProbe(*top, "top");
    CoreProbe* atLow = AddProbe(*low, "low");
    EXPECT_EQ(leaf->GetComponentInParent<CoreProbe>(), atLow);
    EXPECT_EQ(low->GetComponentInParent<CoreProbe>(), atLow);
    // The search goes up only: the probe on the child below is nearer but is not on this chain.
    EXPECT_EQ(mid->GetComponentInParent<CoreProbe>(), atTop);
    EXPECT_EQ(leaf->GetComponentInParent<CoreCloneProbe>(), nullptr);
    // Just the component goes while its object stays. The search must step over it and carry on to
    // the top.
    W().Destroy(atLow);
    EXPECT_EQ(leaf->GetComponentInParent<CoreProbe>(), atTop);
}

class Instantiating : public CoreTest {
protected:
    // ship (probe, fields) ─ gun (probe) ─ barrel
    //                       └ spare (inactive, disabled probe)
    void SetUp() override {
        CoreTest::SetUp();
        // Stands apart from the ship's hierarchy, so references to it must come through a copy
        // unchanged.
        outsider = Make("outsider");
        ship = Make("ship");
        gun = Make("gun", ship);
        barrel = Make("barrel", gun);
        spare = Make("spare", ship);
        ship->tag = "Enemy";
        ship->layer = 8;
        ship->transform().SetLocalPosition({1.f, 2.f, 0.f});
        ship->transform().SetLocalEulerAngles({0.f, 0.f, 30.f});
        ship->transform().SetLocalScale({2.f, 2.f, 1.f});
        gun->transform().SetLocalPosition({0.5f, 0.f, 0.f});
        spare->SetActive(false);
        // The gun's probe has to exist before the ship's probe can name it as its peer.
        gunProbe = gun->AddComponent<CoreCloneProbe>();
        gunProbe->word = "gun";
        shipProbe = ship->AddComponent<CoreCloneProbe>();
        shipProbe->speed = 3.5f;
        shipProbe->word = "hi";
        shipProbe->counts = {1, 2, 3};
        shipProbe->offset = {0.25f, -1.f, 4.f};
        shipProbe->target = gun;
        shipProbe->peer = gunProbe;
        shipProbe->anchor = &barrel->transform();
        // One entry inside the hierarchy and one outside, so a single list shows both rules: the
        // first is redirected, the second kept.
        shipProbe->list = {engine::Ref<engine::GameObject>(barrel), engine::Ref<engine::GameObject>(outsider)};
        spareProbe = spare->AddComponent<CoreCloneProbe>();
        // Disabled as well as sitting on an inactive object: two separate states, and the copy
        // test checks each.
        spareProbe->SetEnabled(false);
        spareProbe->target = outsider;
    }
    engine::GameObject *outsider, *ship, *gun, *barrel, *spare;
    CoreCloneProbe *shipProbe, *gunProbe, *spareProbe;
};

TEST_F(Instantiating, CopiesTheHierarchyWithItsFieldsAndPointsInnerReferencesAtTheCopies) {
    // No parent or place is given, so the copy stands at the top level with the ship's own local
    // values.
    engine::GameObject* copy = W().Instantiate(*ship);
    ASSERT_NE(copy, ship);
    EXPECT_EQ(copy->name, "ship");
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->layer, 8);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_EQ(copy->transform().localPosition(), ship->transform().localPosition());
    EXPECT_EQ(copy->transform().localScale(), ship->transform().localScale());
    // Compared with a tolerance because the angles are worked back from the stored rotation, while
    // position and scale must match exactly.
    EXPECT_NEAR(copy->transform().localEulerAngles().z, 30.f, 1e-4f);
    engine::Transform* gunCopy = copy->transform().Find("gun");
    engine::Transform* barrelCopy = copy->transform().Find("gun/barrel");
    engine::Transform* spareCopy = copy->transform().Find("spare");
    // Stops the test here if a part is missing, since the lines below dereference all three.
    ASSERT_TRUE(gunCopy && barrelCopy && spareCopy);
    EXPECT_NE(&gunCopy->gameObject(), gun);

    auto* p = copy->GetComponent<CoreCloneProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->speed, 3.5f);
    EXPECT_EQ(p->word, "hi");
    EXPECT_THAT(p->counts, ElementsAre(1, 2, 3));
    EXPECT_EQ(p->offset, glm::vec3(0.25f, -1.f, 4.f));
    EXPECT_EQ(p->target.Get(), &gunCopy->gameObject());
    // The peer must be the probe on the copied gun, not merely some probe with equal fields.
    EXPECT_EQ(p->peer.Get(), gunCopy->gameObject().GetComponent<CoreCloneProbe>());
    EXPECT_EQ(p->anchor.Get(), barrelCopy);
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[0].Get(), &barrelCopy->gameObject());
    EXPECT_EQ(p->list[1].Get(), outsider);  // outside the copied hierarchy: unchanged
    EXPECT_EQ(gunCopy->gameObject().GetComponent<CoreCloneProbe>()->word, "gun");

    // Active and enabled states travel with the copy.
    EXPECT_FALSE(spareCopy->gameObject().activeSelf());
    auto* spareCopyProbe = spareCopy->gameObject().GetComponent<CoreCloneProbe>();
    EXPECT_FALSE(spareCopyProbe->enabled());
    EXPECT_EQ(spareCopyProbe->target.Get(), outsider);

    // The original is untouched.
    EXPECT_EQ(shipProbe->target.Get(), gun);
    EXPECT_EQ(shipProbe->peer.Get(), gunProbe);
}

TEST_F(Instantiating, CreationCallsRunBeforeItReturnsAndSeeFinishedCopies) {
    // No frame is run in this test, so whatever Awake recorded happened inside this call.
    engine::GameObject* copy = W().Instantiate(*ship);
    auto* p = copy->GetComponent<CoreCloneProbe>();
    engine::Transform* gunCopy = copy->transform().Find("gun");
    EXPECT_TRUE(p->awoken);
    EXPECT_EQ(p->awakeSpeed, 3.5f);
    EXPECT_EQ(p->awakePeerObject, &gunCopy->gameObject());  // already remapped when Awake ran
    // The spare is inactive in the copy too, so its Awake has to wait.
    EXPECT_FALSE(copy->transform().Find("spare")->gameObject().GetComponent<CoreCloneProbe>()->awoken);
}

TEST_F(Instantiating, AtAPositionAndRotationUnderAParent) {
    auto* holder = Make("holder");
    holder->transform().SetPosition({10.f, 0.f, 0.f});
    // Puts the holder in the persistent scene, so the check below can tell whether the copy takes
    // its parent's scene.
    W().DontDestroyOnLoad(*holder);
    const glm::quat turn = engine::Transform::FromEuler({0.f, 0.f, 90.f});
    // The position and turn are world values: under a holder at x = 10, the copy's local x has to
    // be -5 for it to stand at 5.
    engine::GameObject* copy = W().Instantiate(*ship, {5.f, 6.f, 0.f}, turn, &holder->transform());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    EXPECT_EQ(copy->scene(), engine::World::kPersistentScene);
    const glm::vec3 at = copy->transform().position();
    EXPECT_NEAR(at.x, 5.f, 1e-5f);
    EXPECT_NEAR(at.y, 6.f, 1e-5f);
    // The given turn replaces the ship's own 30°; added together they would read 120.
    EXPECT_NEAR(copy->transform().eulerAngles().z, 90.f, 1e-3f);
    // Awake saw the final place, not the template's.
    const glm::vec3 seen = copy->GetComponent<CoreCloneProbe>()->awakePosition;
    EXPECT_NEAR(seen.x, 5.f, 1e-5f);
    EXPECT_NEAR(seen.y, 6.f, 1e-5f);
}

TEST_F(Instantiating, AnInactiveTemplateGivesAnInactiveCopyThatAwakesWhenActivated) {
    ship->SetActive(false);
    engine::GameObject* copy = W().Instantiate(*ship);
    auto* p = copy->GetComponent<CoreCloneProbe>();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(p->awoken);
    // Awake has to run within this call, as no frame follows, and the fields copied earlier must
    // still be in place for it.
    copy->SetActive(true);
    EXPECT_TRUE(p->awoken);
    EXPECT_EQ(p->awakeSpeed, 3.5f);
}

TEST_F(Instantiating, LeavesOutWhatIsBeingDestroyed) {
    // No frame runs before the copy is made, so it must leave out things that have been marked for
    // destruction but may not have been cleared away yet.
    W().Destroy(gun);
    W().Destroy(spareProbe);
    engine::GameObject* copy = W().Instantiate(*ship);
    EXPECT_EQ(copy->transform().Find("gun"), nullptr);
    // The spare itself is still copied, just without its destroyed probe.
    EXPECT_EQ(copy->transform().Find("spare")->gameObject().GetComponent<CoreCloneProbe>(), nullptr);
    EXPECT_FALSE(copy->GetComponent<CoreCloneProbe>()->target);  // its target is gone
}

}  // namespace
}  // namespace coretest
