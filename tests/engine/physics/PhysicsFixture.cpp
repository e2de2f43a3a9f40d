/*
 * Lets tests build small physics scenes, advance them by fixed steps and check which callbacks
 * arrived. The Make functions attach a ContactRecorder, whose Note overloads append to one list
 * shared by all recorders. EntriesOf and Count then filter that list by object name, so objects
 * sharing a name are counted together.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/content/Fields.h"

namespace physics_test {

using namespace engine;

ZARNEL_REGISTER(ContactRecorder, "PhysicsTestContactRecorder") {}

// The static list outlives each test, which is why TearDown has to empty it.
std::vector<ContactEntry>& ContactRecorder::Entries() {
    static std::vector<ContactEntry> entries;
    return entries;
}

void ContactRecorder::Note(const std::string& what, const Collision2D& c) {
    ContactEntry e;
    e.what = what;
    e.self = gameObject().name;
    // The other collider can be null here; the entry is still recorded, but onEvent is skipped
    // because it needs a reference.
    Collider2D* other = c.otherCollider.Get();
    e.other = other ? other->gameObject().name : "<gone>";
    e.step = PhysicsWorld::Get().stepCount();
    if (auto* body = GetComponent<Rigidbody2D>()) e.liveVelocity = body->velocity();
    e.collision = c;
    // Stored before onEvent runs, so callbacks set off by the handler are listed after this one.
    Entries().push_back(e);
    if (onEvent && other) onEvent(what, *other);
}

void ContactRecorder::Note(const std::string& what, Collider2D& other) {
    ContactEntry e;
    e.what = what;
    e.self = gameObject().name;
    e.other = other.gameObject().name;
    e.step = PhysicsWorld::Get().stepCount();
    if (auto* body = GetComponent<Rigidbody2D>()) e.liveVelocity = body->velocity();
    Entries().push_back(e);
    if (onEvent) onEvent(what, other);
}

void PhysicsTest::TearDown() {
    EngineTest::TearDown();
    // Cleared last, so entries added during the engine's teardown don't leak into the next test.
    ContactRecorder::Entries().clear();
}

void PhysicsTest::Steps(int steps) {
    const std::int64_t target = physics().stepCount() + steps;
    // A frame need not run a fixed step, so up to four frames per step are allowed: Steps(5) gives
    // up after 20. Overshooting the target fails the assert too.
    for (int guard = 0; physics().stepCount() < target && guard < steps * 4; ++guard) Engine::Get().RunFrame();
    ASSERT_EQ(physics().stepCount(), target) << "the frame loop ran no fixed steps";
}

GameObject* PhysicsTest::MakeBall(const std::string& name, glm::vec2 position, glm::vec2 velocity, float radius,
                                  float bounciness) {
    GameObject* go = World::Get().CreateGameObject(name);
    go->transform().SetPosition({position, 0.f});
    auto* body = go->AddComponent<Rigidbody2D>();
    auto* circle = go->AddComponent<CircleCollider2D>();
    circle->radius = radius;
    circle->sharedMaterial = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.f, bounciness});
    go->AddComponent<ContactRecorder>();
    body->SetVelocity(velocity);
    return go;
}

GameObject* PhysicsTest::MakeBox(const std::string& name, glm::vec2 position, glm::vec2 size, bool trigger) {
    GameObject* go = World::Get().CreateGameObject(name);
    go->transform().SetPosition({position, 0.f});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    box->sharedMaterial = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.f, 0.f});
    go->AddComponent<ContactRecorder>();
    return go;
}

GameObject* PhysicsTest::MakeBodyBox(const std::string& name, glm::vec2 position, glm::vec2 size,
                                     RigidbodyType2D type) {
    GameObject* go = MakeBox(name, position, size);
    // The body joins an object that already has its collider, the reverse of MakeBall's order.
    go->AddComponent<Rigidbody2D>()->SetBodyType(type);
    return go;
}

// Returns copies in recorded order; an empty `what` matches every kind of callback.
std::vector<ContactEntry> PhysicsTest::EntriesOf(const std::string& self, const std::string& what) {
    std::vector<ContactEntry> out;
    for (const ContactEntry& e : Entries())
        if (e.self == self && (what.empty() || e.what == what)) out.push_back(e);
    return out;
}

int PhysicsTest::Count(const std::string& self, const std::string& what) {
    return static_cast<int>(EntriesOf(self, what).size());
}

}  // namespace physics_test
