// The replay check: the same setup stepped the same way gives the same
// state hash and the same callbacks, also after a scene switch in between.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

class Determinism : public PhysicsTest {
protected:
    struct Run {
        std::uint64_t hash = 0;
        std::vector<std::string> callbacks;
    };

    // A box of walls, a concave obstacle, a trigger, and balls thrown in a
    // fixed pattern; `nudge` changes one ball's start by a hair.
    Run Play(float nudge = 0.f) {
        MakeBox("left", {-5.f, 0.f}, {0.5f, 10.f});
        MakeBox("right", {5.f, 0.f}, {0.5f, 10.f});
        MakeBox("top", {0.f, 5.f}, {10.f, 0.5f});
        MakeBox("bottom", {0.f, -5.f}, {10.f, 0.5f});
        MakeBox("field", {0.f, 2.f}, {2.f, 1.f}, true);
        GameObject* u = World::Get().CreateGameObject("u");
        u->transform().SetPosition({-1.f, -2.f, 0.f});
        u->AddComponent<PolygonCollider2D>()->SetPath({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
        u->AddComponent<ContactRecorder>();
        for (int i = 0; i < 12; ++i) {
            const float fi = static_cast<float>(i);
            const glm::vec2 p(-4.f + 0.7f * fi + (i == 5 ? nudge : 0.f), 3.f + 0.8f * static_cast<float>(i % 2));
            const glm::vec2 v(3.f * std::cos(1.3f * fi), 3.f * std::sin(0.7f * fi + 0.4f));
            // No loss and no gravity: they keep flying, so a difference grows.
            MakeBall("ball" + std::to_string(i), p, v, 0.2f, 1.f);
        }
        Steps(300);
        Run run;
        run.hash = physics().StateHash();
        for (const ContactEntry& e : Entries()) run.callbacks.push_back(e.what + " " + e.self + "/" + e.other);
        return run;
    }

    void SwitchScene() {
        World::Get().SwitchScene("content/scenes/next.json", 1);
        Entries().clear();
    }
};

TEST_F(Determinism, SameSetupTwiceGivesTheSameHashAndCallbacks) {
    const Run first = Play();
    EXPECT_GT(first.callbacks.size(), 20u) << "the setup should make plenty of contacts";
    SwitchScene();
    EXPECT_EQ(physics().box2dBodyCount(), 0);
    const Run second = Play();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.callbacks, second.callbacks);
}

TEST_F(Determinism, HashSeesTheSmallestDifference) {
    const Run first = Play();
    SwitchScene();
    const Run nudged = Play(1e-4f);
    EXPECT_NE(first.hash, nudged.hash);
}

}  // namespace
}  // namespace physics_test
