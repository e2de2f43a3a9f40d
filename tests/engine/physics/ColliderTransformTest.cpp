// Colliders follow their transforms: position, z turn, projected scale (a y
// turn mirrors), also without a body of their own, and growing from zero.
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

class ColliderTransform : public PhysicsTest {};

TEST_F(ColliderTransform, StaticColliderFollowsMovesAndScales) {
    GameObject* box = MakeBox("box", {0.f, 0.f}, {1.f, 1.f});
    EXPECT_TRUE(Col(box).OverlapPoint({0.f, 0.f}));

    // What a tween does, frame after frame.
    for (int i = 1; i <= 10; ++i) {
        box->transform().SetPosition({0.3f * static_cast<float>(i), 0.f, 0.f});
        box->transform().SetLocalScale({1.f + 0.3f * static_cast<float>(i), 1.f, 1.f});
        Steps(1);
    }
    EXPECT_FALSE(Col(box).OverlapPoint({0.f, 0.f}));
    EXPECT_TRUE(Col(box).OverlapPoint({3.f, 0.f}));
    EXPECT_TRUE(Col(box).OverlapPoint({4.9f, 0.4f}));  // half of 4 wide
    EXPECT_FALSE(Col(box).OverlapPoint({5.1f, 0.f}));
    EXPECT_FALSE(Col(box).OverlapPoint({3.f, 0.6f}));
    EXPECT_EQ(Col(box).attachedRigidbody(), nullptr);
}

struct PoseCase {
    const char* name;
    glm::vec3 euler;  // degrees
    glm::vec3 scale;
    glm::vec2 inside, outside;  // world points, object at the origin
};

class ProjectedShape : public PhysicsTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(ProjectedShape, PolygonTakesTheZTurnAndProjectedScale) {
    // A right triangle pointing +x: (0,0) (2,0) (0,1).
    GameObject* go = World::Get().CreateGameObject("tri");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPath({{0.f, 0.f}, {2.f, 0.f}, {0.f, 1.f}});
    go->transform().SetEulerAngles(GetParam().euler);
    go->transform().SetLocalScale(GetParam().scale);
    EXPECT_TRUE(poly->OverlapPoint(GetParam().inside));
    EXPECT_FALSE(poly->OverlapPoint(GetParam().outside));
}

INSTANTIATE_TEST_SUITE_P(
    Poses, ProjectedShape,
    ::testing::Values(PoseCase{"Plain", {0, 0, 0}, {1, 1, 1}, {1.5f, 0.2f}, {-1.5f, 0.2f}},
                      PoseCase{"TurnedAboutZ", {0, 0, 90}, {1, 1, 1}, {-0.2f, 1.5f}, {0.2f, -1.5f}},
                      PoseCase{"MirroredByYTurn", {0, 180, 0}, {1, 1, 1}, {-1.5f, 0.2f}, {1.5f, 0.2f}},
                      PoseCase{"NarrowedByYTurn", {0, 60, 0}, {1, 1, 1}, {0.9f, 0.05f}, {1.2f, 0.05f}},
                      PoseCase{"ScaledNonUniformly", {0, 0, 0}, {2, 0.5f, 1}, {3.5f, 0.05f}, {1.f, 0.45f}},
                      PoseCase{"NegativeScaleMirrors", {0, 0, 0}, {1, -1, 1}, {1.5f, -0.2f}, {1.5f, 0.2f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTransform, ChildColliderWithoutBodyFollowsAParentTween) {
    GameObject* parent = World::Get().CreateGameObject("parent");
    GameObject* child = World::Get().CreateGameObject("child", &parent->transform());
    child->transform().SetLocalPosition({1.f, 0.f, 0.f});
    auto* circle = child->AddComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    Steps(1);
    parent->transform().SetEulerAngles({0.f, 0.f, 90.f});
    parent->transform().SetLocalScale({2.f, 2.f, 2.f});
    Steps(1);
    // Child now at (0, 2) with radius 1.
    EXPECT_TRUE(circle->OverlapPoint({0.f, 2.9f}));
    EXPECT_FALSE(circle->OverlapPoint({1.f, 0.f}));
}

TEST_F(ColliderTransform, GrowingObstacleKeepsOneContactWithTheBall) {
    GameObject* ball = MakeBall("ball", {1.5f, 0.f}, {0.f, 0.f}, 0.25f, 0.f);
    Body(ball).SetConstraints(RigidbodyConstraints2D::FreezePosition);
    GameObject* box = MakeBox("box", {0.f, 0.f}, {1.f, 1.f});
    for (int i = 0; i < 40; ++i) {
        box->transform().SetLocalScale({1.f + 0.1f * static_cast<float>(i), 1.f, 1.f});
        Steps(1);
    }
    // The box grew into the ball and kept growing: one contact, not a new
    // enter each frame the shape was rebuilt.
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
    EXPECT_EQ(Count("ball", "CollisionExit"), 0);
}

TEST_F(ColliderTransform, MovedStaticColliderWakesASleepingBall) {
    GameObject* ball = MakeBall("ball", {3.f, 0.f}, {0.f, 0.f}, 0.25f, 0.f);
    GameObject* box = MakeBox("box", {0.f, 0.f}, {1.f, 1.f});
    Steps(60);  // long enough for Box2D to put the resting ball to sleep
    ASSERT_FALSE(Body(ball).IsAwake());
    box->transform().SetPosition({2.6f, 0.f, 0.f});
    Steps(5);
    EXPECT_EQ(Count("ball", "CollisionEnter"), 1);
    EXPECT_GT(Body(ball).position().x, 3.1f) << "pushed out of the box";
}

class GrowFromZero : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GrowFromZero, StaysOutOfTheWorldUntilItHasSize) {
    GameObject* go = World::Get().CreateGameObject("grower");
    go->transform().SetLocalScale({0.f, 0.f, 0.f});
    const std::string kind = GetParam();
    Collider2D* col = nullptr;
    if (kind == "Box") col = go->AddComponent<BoxCollider2D>();
    if (kind == "Circle") col = go->AddComponent<CircleCollider2D>();
    if (kind == "Polygon") {
        auto* poly = go->AddComponent<PolygonCollider2D>();
        poly->SetPath({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
        col = poly;
    }
    if (kind == "DynamicBody") {
        go->AddComponent<Rigidbody2D>();
        col = go->AddComponent<BoxCollider2D>();
    }
    col->isTrigger = true;
    go->AddComponent<ContactRecorder>();
    MakeBall("ball", {0.f, 0.f});
    Body(World::Get().Find("ball")).SetConstraints(RigidbodyConstraints2D::FreezePosition);

    Steps(2);
    EXPECT_EQ(col->shapeCount(), 0);
    // Through sizes Box2D refuses (it asserts on polygons under its slop)
    // up to a full size, one frame at a time.
    for (float s : {1e-7f, 1e-4f, 0.002f, 0.004f, 0.006f, 0.01f, 0.1f, 0.5f, 1.f}) {
        go->transform().SetLocalScale({s, s, 1.f});
        Steps(1);
    }
    EXPECT_GT(col->shapeCount(), 0);
    Steps(2);
    EXPECT_EQ(Count("grower", "TriggerEnter"), 1);
    EXPECT_EQ(Count("grower", "TriggerExit"), 0);
    // Back to nothing: out of the world again, and the ball hears the exit.
    go->transform().SetLocalScale({0.f, 1.f, 1.f});
    Steps(2);
    EXPECT_EQ(col->shapeCount(), 0);
    EXPECT_EQ(Count("ball", "TriggerExit"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrowFromZero, ::testing::Values("Box", "Circle", "Polygon", "DynamicBody"));

}  // namespace
}  // namespace physics_test
