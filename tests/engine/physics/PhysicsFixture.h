#pragma once
// Shared set-up of the physics tests: the shared engine fixture at one fixed
// step of 0.02 s per frame, builders for balls and boxes, and a component
// that writes down every contact and trigger callback it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineTest.h"

namespace physics_test {

struct ContactEntry {
    std::string what;   // "CollisionEnter", "CollisionExit", "TriggerEnter", "TriggerStay", "TriggerExit"
    std::string self;   // receiving object
    std::string other;  // the other collider's object
    std::int64_t step = 0;
    glm::vec2 liveVelocity{0.f};  // the receiver's own body, read inside the callback
    engine::Collision2D collision;
};

class ContactRecorder final : public engine::Component {
    ZARNEL_COMPONENT(ContactRecorder)
public:
    static std::vector<ContactEntry>& Entries();
    // Runs inside each callback after the entry is written (what, other).
    std::function<void(const std::string&, engine::Collider2D&)> onEvent;

    void OnCollisionEnter2D(const engine::Collision2D& c) override { Note("CollisionEnter", c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter2D(engine::Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(engine::Collider2D& other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(engine::Collider2D& other) override { Note("TriggerExit", other); }

private:
    void Note(const std::string& what, const engine::Collision2D& c);
    void Note(const std::string& what, engine::Collider2D& other);
};

class PhysicsTest : public enginetest::EngineTest {
protected:
    PhysicsTest() : EngineTest(static_cast<double>(0.02f)) { ContactRecorder::Entries().clear(); }
    // The recorders' journal is the suite's own (not the session's): emptied
    // after the objects have ended, so their last exits do not linger.
    void TearDown() override;

    // Runs frames until `steps` fixed steps have passed (one per frame).
    void Steps(int steps);
    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::Get(); }

    engine::GameObject* MakeBall(const std::string& name, glm::vec2 position, glm::vec2 velocity = {0.f, 0.f},
                                 float radius = 0.25f, float bounciness = 1.f);
    // A box without a body of its own (a static collider), or with one of `type`.
    engine::GameObject* MakeBox(const std::string& name, glm::vec2 position, glm::vec2 size, bool trigger = false);
    engine::GameObject* MakeBodyBox(const std::string& name, glm::vec2 position, glm::vec2 size,
                                    engine::RigidbodyType2D type);

    static std::vector<ContactEntry> EntriesOf(const std::string& self, const std::string& what = "");
    static int Count(const std::string& self, const std::string& what);
    static std::vector<ContactEntry>& Entries() { return ContactRecorder::Entries(); }
};

inline engine::Rigidbody2D& Body(engine::GameObject* go) { return *go->GetComponent<engine::Rigidbody2D>(); }
inline engine::Collider2D& Col(engine::GameObject* go) { return *go->GetComponent<engine::Collider2D>(); }

}  // namespace physics_test
