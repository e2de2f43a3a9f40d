// Contact and trigger callbacks: what they carry, their order, and what an
// earlier callback of the same step changes for the later ones.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

class ContactCallbacks : public PhysicsTest {};

TEST_F(ContactCallbacks, BallReadsItsReboundVelocityInTheEnter) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Steps(40);

    const auto enters = EntriesOf("ball", "CollisionEnter");
    ASSERT_EQ(enters.size(), 1u);
    const ContactEntry& e = enters[0];
    EXPECT_EQ(e.other, "wall");
    // The solver has already bounced it: the velocity the contact left it with.
    EXPECT_NEAR(e.liveVelocity.x, -5.f, 1e-3f);
    EXPECT_NEAR(e.collision.velocity.x, -5.f, 1e-3f);
    EXPECT_NEAR(e.collision.relativeVelocity.x, 5.f, 1e-3f);  // the impact, ball minus wall
    EXPECT_NEAR(e.collision.normal.x, -1.f, 1e-4f);           // pushed back towards -x
    ASSERT_GE(e.collision.contactCount, 1);
    EXPECT_NEAR(e.collision.GetContact(0).point.x, 1.75f, 0.02f);
    EXPECT_NEAR(e.collision.GetContact(0).point.y, 0.f, 1e-3f);
    EXPECT_EQ(e.collision.otherRigidbody.Get(), nullptr);
    EXPECT_EQ(e.collision.rigidbody.Get(), &Body(ball));
    EXPECT_EQ(e.collision.gameObject()->name, "wall");

    // The wall hears the same contact from its side, then both hear the exit.
    const auto wallEnters = EntriesOf("wall", "CollisionEnter");
    ASSERT_EQ(wallEnters.size(), 1u);
    EXPECT_NEAR(wallEnters[0].collision.normal.x, 1.f, 1e-4f);
    EXPECT_NEAR(wallEnters[0].collision.otherVelocity.x, -5.f, 1e-3f);
    EXPECT_EQ(Count("ball", "CollisionExit"), 1);
    EXPECT_EQ(Count("wall", "CollisionExit"), 1);
    EXPECT_LT(Body(ball).position().x, 1.f);
}

TEST_F(ContactCallbacks, ReLaunchFromTheEnterKeepsTheNewVelocity) {
    // The ball's own rule: stop, then push along the velocity the contact left.
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {3.f, 0.f}, 0.25f, 0.f);
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    ball->GetComponent<ContactRecorder>()->onEvent = [ball](const std::string& what, Collider2D&) {
        if (what != "CollisionEnter") return;
        Rigidbody2D& body = Body(ball);
        body.SetVelocity({0.f, 0.f});
        body.AddForce({-7.f, 0.f}, ForceMode2D::Impulse);
    };
    Steps(40);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
    EXPECT_NEAR(Body(ball).velocity().x, -7.f, 1e-3f);
}

TEST_F(ContactCallbacks, TriggerEnterStaysThenExitInOrder) {
    MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    MakeBox("field", {2.f, 0.f}, {1.f, 1.f}, true);
    Steps(60);

    for (const char* side : {"ball", "field"}) {
        SCOPED_TRACE(side);
        const auto all = EntriesOf(side);
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(all.front().what, "TriggerEnter");
        EXPECT_EQ(all.back().what, "TriggerExit");
        for (std::size_t i = 1; i + 1 < all.size(); ++i) {
            EXPECT_EQ(all[i].what, "TriggerStay");
            EXPECT_EQ(all[i].step, all[i - 1].step + 1) << "one stay per step, from the step after the enter";
        }
        // A trigger blocks nothing: 1.5 units of overlap at 0.1 units a step.
        EXPECT_NEAR(static_cast<double>(all.size()), 15.0, 1.5);
    }
    EXPECT_EQ(EntriesOf("ball").front().other, "field");
    EXPECT_EQ(EntriesOf("field").front().other, "ball");
}

// How a side leaves while the ball sits inside the trigger, and whether the
// trigger's own object still hears the exit.
struct LeaveCase {
    const char* name;
    void (*leave)(GameObject& field);
    bool fieldHearsExit;
};

class TriggerSideLeaves : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerSideLeaves, BallGetsExactlyOneExit) {
    MakeBall("ball", {0.f, 0.f});
    GameObject* field = MakeBox("field", {0.f, 0.f}, {2.f, 2.f}, true);
    Steps(3);
    ASSERT_EQ(Count("ball", "TriggerEnter"), 1);

    GetParam().leave(*field);
    Engine::Get().RunFrame();  // a destroy lands at the end of this frame
    Steps(5);
    EXPECT_EQ(Count("ball", "TriggerExit"), 1);
    EXPECT_EQ(Count("field", "TriggerExit"), GetParam().fieldHearsExit ? 1 : 0);
    // Nothing after the exit.
    EXPECT_EQ(EntriesOf("ball").back().what, "TriggerExit");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerSideLeaves,
    ::testing::Values(LeaveCase{"ColliderDisabled", [](GameObject& f) { Col(&f).SetEnabled(false); }, true},
                      LeaveCase{"ObjectDeactivated", [](GameObject& f) { f.SetActive(false); }, false},
                      LeaveCase{"ObjectDestroyed", [](GameObject& f) { Destroy(&f); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactCallbacks, BodyTakenOutOfTheSimulationExitsAtOnce) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f});
    MakeBox("field", {0.f, 0.f}, {2.f, 2.f}, true);
    Steps(2);
    ASSERT_EQ(Count("ball", "TriggerEnter"), 1);
    Body(ball).SetSimulated(false);
    EXPECT_EQ(Count("ball", "TriggerExit"), 1) << "before any further step";
    EXPECT_EQ(Count("field", "TriggerExit"), 1);
    Body(ball).SetSimulated(true);
    Steps(2);
    EXPECT_EQ(Count("ball", "TriggerEnter"), 2);
}

TEST_F(ContactCallbacks, DisablingInsideTheStepsCallbacksExitsAfterThatCallback) {
    MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    GameObject* wall = MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    // Breakable-style: the wall switches its collider off when hit.
    wall->GetComponent<ContactRecorder>()->onEvent = [wall](const std::string& what, Collider2D&) {
        if (what == "CollisionEnter") Col(wall).SetEnabled(false);
    };
    Steps(30);
    // The ball still hears the enter of the same contact, then the exit.
    const auto ball = EntriesOf("ball");
    ASSERT_EQ(ball.size(), 2u);
    EXPECT_EQ(ball[0].what, "CollisionEnter");
    EXPECT_EQ(ball[1].what, "CollisionExit");
    EXPECT_EQ(ball[0].step, ball[1].step);
}

TEST_F(ContactCallbacks, ContactOfAColliderDisabledEarlierInTheStepIsDropped) {
    // Two balls meet the same box in the same step; the first enter switches
    // the box off, so the second ball's pending enter is never delivered.
    GameObject* left = MakeBall("left", {-2.f, 0.f}, {5.f, 0.f});
    GameObject* right = MakeBall("right", {2.f, 0.f}, {-5.f, 0.f});
    GameObject* box = MakeBox("box", {0.f, 0.f}, {1.f, 1.f});
    box->GetComponent<ContactRecorder>()->onEvent = [box](const std::string& what, Collider2D&) {
        if (what == "CollisionEnter") Col(box).SetEnabled(false);
    };
    Steps(30);
    EXPECT_EQ(Count("box", "CollisionEnter"), 1);
    const int enters = Count("left", "CollisionEnter") + Count("right", "CollisionEnter");
    const int exits = Count("left", "CollisionExit") + Count("right", "CollisionExit");
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1) << "an exit only follows a delivered enter";
    (void)left;
    (void)right;
}

TEST_F(ContactCallbacks, DestroyedInAnEarlierCallbackDropsLaterContacts) {
    GameObject* left = MakeBall("left", {-2.f, 0.f}, {5.f, 0.f});
    MakeBall("right", {2.f, 0.f}, {-5.f, 0.f});
    GameObject* box = MakeBox("box", {0.f, 0.f}, {1.f, 1.f});
    box->GetComponent<ContactRecorder>()->onEvent = [box](const std::string& what, Collider2D&) {
        if (what == "CollisionEnter") Destroy(box);
    };
    Steps(30);
    EXPECT_EQ(Count("box", "CollisionEnter"), 1);
    EXPECT_EQ(Count("left", "CollisionEnter") + Count("right", "CollisionEnter"), 1);
    EXPECT_EQ(Count("left", "CollisionExit") + Count("right", "CollisionExit"), 1);
    (void)left;
}

TEST_F(ContactCallbacks, ChildColliderReportsToItsOwnObjectAndToTheBodysObject) {
    GameObject* parent = World::Get().CreateGameObject("parent");
    auto* body = parent->AddComponent<Rigidbody2D>();
    parent->AddComponent<ContactRecorder>();
    GameObject* child = World::Get().CreateGameObject("child", &parent->transform());
    child->transform().SetLocalPosition({0.5f, 0.f, 0.f});
    auto* circle = child->AddComponent<CircleCollider2D>();
    circle->radius = 0.25f;
    circle->sharedMaterial = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.f, 1.f});
    child->AddComponent<ContactRecorder>();
    body->SetVelocity({5.f, 0.f});
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Steps(30);

    EXPECT_EQ(circle->attachedRigidbody(), body);
    ASSERT_EQ(Count("child", "CollisionEnter"), 1);
    ASSERT_EQ(Count("parent", "CollisionEnter"), 1);
    EXPECT_EQ(EntriesOf("parent", "CollisionEnter")[0].collision.collider.Get(), circle);
    EXPECT_NEAR(body->velocity().x, -5.f, 1e-3f);
    // The child rode on the parent's body: it bounced at its own position.
    EXPECT_NEAR(EntriesOf("child", "CollisionEnter")[0].collision.GetContact(0).point.x, 1.75f, 0.02f);
}

TEST_F(ContactCallbacks, DisabledComponentsHearNothing) {
    GameObject* ball = MakeBall("ball", {0.f, 0.f}, {5.f, 0.f});
    ball->GetComponent<ContactRecorder>()->SetEnabled(false);
    MakeBox("wall", {2.f, 0.f}, {0.5f, 4.f});
    Steps(30);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 0);
    EXPECT_EQ(Count("wall", "CollisionEnter"), 1);
}

}  // namespace
}  // namespace physics_test
