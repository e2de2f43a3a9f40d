// Local and world position, rotation and scale through a hierarchy; Euler
// angles in degrees applied z, then x, then y, read back within 0..360.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

// The tolerance holds for each axis on its own, not for the distance between the points, and a
// failure names the axis that is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles on a circle: 359.99 and 0.01 are 0.02 apart.
void ExpectAnglesNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
    // The remainder brings each difference into 0 up to 360, so whole turns drop out: 450 against
    // 90 gives 0.
    for (int i = 0; i < 3; ++i) {
        float d = std::fmod(std::abs(a[i] - b[i]), 360.f);
        // The shorter way round the circle counts: a difference of 359.98 is measured as 0.02.
        EXPECT_LT(std::min(d, 360.f - d), tol) << "axis " << i << ": " << a[i] << " vs " << b[i];
    }
}

class Transforms : public CoreTest {};

TEST_F(Transforms, WorldValuesCombineTheParentChain) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    auto* grandchild = Make("grandchild", child);
    // The parent is moved, turned and scaled at once, so a wrong order of these three in the world
    // values shows in the child's position.
    parent->transform().SetLocalPosition({10.f, 0.f, 0.f});
    parent->transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    parent->transform().SetLocalScale({2.f, 2.f, 1.f});
    child->transform().SetLocalPosition({1.f, 0.f, 0.f});
    child->transform().SetLocalEulerAngles({0.f, 0.f, 45.f});
    grandchild->transform().SetLocalPosition({0.f, 1.f, 0.f});

    // (1, 0) scaled by 2 and turned a quarter: (0, 2) from the parent.
    ExpectNear(child->transform().position(), {10.f, 2.f, 0.f});
    // The child's own scale is 1, so what it reads is the parent's.
    ExpectNear(child->transform().lossyScale(), {2.f, 2.f, 1.f});
    EXPECT_NEAR(child->transform().eulerAngles().z, 135.f, 1e-3f);
    // (0, 1) in the child: turned 135°, scaled 2.
    const float h = std::sqrt(2.f);
    // (0, 1) turned 135° is (-0.707, -0.707); scaled by 2 it is (-h, -h), added to the child's
    // place at (10, 2).
    ExpectNear(grandchild->transform().position(), {10.f - h, 2.f - h, 0.f});
    // An object's local origin is its position, so the point and the position must agree.
    ExpectNear(grandchild->transform().TransformPoint({0.f, 0.f, 0.f}), grandchild->transform().position());
    // The inverse takes the world place back to the grandchild's local position, (0, 1), as set
    // above.
    ExpectNear(child->transform().InverseTransformPoint(grandchild->transform().position()), {0.f, 1.f, 0.f});

    // Setting world values writes the matching local ones.
    grandchild->transform().SetPosition({10.f, 0.f, 0.f});
    ExpectNear(grandchild->transform().position(), {10.f, 0.f, 0.f});
    grandchild->transform().SetEulerAngles({0.f, 0.f, 10.f});
    EXPECT_NEAR(grandchild->transform().localEulerAngles().z, 235.f, 1e-3f);  // 10 - 135, normalised
    EXPECT_NEAR(grandchild->transform().eulerAngles().z, 10.f, 1e-3f);
}

// World values are cached per version: whatever changes (the object, any
// ancestor, the parent itself, a parent gone), a read after it gives what
// the chain of local values gives, to the bit.
TEST_F(Transforms, CachedWorldValuesFollowEveryChangeUpTheChain) {
    auto* root = Make("root");
    auto* mid = Make("mid", root);
    auto* leaf = Make("leaf", mid);
    // The later parent has a place and a turn of its own, so moving the middle under it changes
    // both the position and the rotation of the leaf.
    auto* other = Make("other");
    other->transform().SetLocalPosition({-3.f, 4.f, 0.f});
    other->transform().SetLocalEulerAngles({0.f, 0.f, 30.f});
    leaf->transform().SetLocalPosition({0.f, 1.f, 0.f});
    // Scale acts first, then rotation, then translation. The exact comparisons below need this
    // order of products.
    auto local = [](const engine::Transform& t) {
        return glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(glm::mat4(1.f), t.localScale());
    };
    // The chain from the root down, in the order the products were always taken.
    std::function<glm::mat4(const engine::Transform&)> fresh = [&](const engine::Transform& t) {
        // The parent's product stands on the left and is finished first: (root * mid) * leaf.
        // Floating-point products grouped otherwise can differ in the last bits, and the checks
        // below allow no difference.
        return t.parent() ? fresh(*t.parent()) * local(t) : local(t);
    };
    // Rotation is multiplied up from the quaternions alone. Taking it out of the matrix would mix
    // in the uneven scale that one of the steps sets.
    std::function<glm::quat(const engine::Transform&)> freshRotation = [&](const engine::Transform& t) {
        return t.parent() ? freshRotation(*t.parent()) * t.localRotation() : t.localRotation();
    };
    // The label names the failing step in the test output.
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and must stay in this order: moving the new parent only
    // reaches the leaf because the step before put the middle under it.
    const Step steps[] = {
        {"the leaf moves",
         [&] {
             leaf->transform().SetLocalPosition({2.f, 1.f, 0.f});
         }},
        {"the root turns",
         [&] {
             root->transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
         }},
        {"the middle scales",
         [&] {
             mid->transform().SetLocalScale({2.f, 0.5f, 1.f});
         }},
        {"the middle changes parent", [&] { mid->transform().SetParent(&other->transform(), false); }},
        {"the new parent moves",
         [&] {
             other->transform().SetLocalPosition({5.f, 5.f, 0.f});
         }},
        {"the middle is unparented", [&] { mid->transform().SetParent(nullptr, false); }},
    };
    // Position and rotation are read before each change so that a value is there to go stale;
    // without these reads, a change that failed to renew the cache could pass unseen.
    for (const Step& s : steps) {
        (void)leaf->transform().position();  // cached before the change
        (void)leaf->transform().rotation();
        s.change();
        // Worked out after the change from local values only, so it doesn't depend on the cached
        // results under test.
        const glm::mat4 expected = fresh(leaf->transform());
        EXPECT_EQ(leaf->transform().localToWorldMatrix(), expected) << s.what;
        // The position is expected as the parent's matrix times the local position, not as a
        // column of the leaf's own matrix. The leaf stays under the middle in every step, so its
        // parent is never null here.
        const glm::vec3 position(fresh(*leaf->transform().parent()) *
                                 glm::vec4(leaf->transform().localPosition(), 1.f));
        EXPECT_EQ(leaf->transform().position(), position) << s.what;
        EXPECT_EQ(leaf->transform().rotation(), freshRotation(leaf->transform())) << s.what;
    }
}

TEST_F(Transforms, ChangesBumpTheVersionOfTheWholeSubtree) {
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    // Nothing is set on the child itself: its version has to change because of the parent alone.
    // The test asks only for a different number, not for a step of one.
    const auto before = child->transform().version();
    parent->transform().SetLocalPosition({1.f, 0.f, 0.f});
    EXPECT_NE(child->transform().version(), before);
}

// The quaternion of (x, y, z) degrees turns z first, then x, then y.
TEST_F(Transforms, EulerAnglesApplyZThenXThenY) {
    // The first three cases turn about a single axis and pin its direction; the other three turn
    // about all of them, where the order matters.
    const glm::vec3 cases[] = {{30.f, 0.f, 0.f},   {0.f, 40.f, 0.f},      {0.f, 0.f, 50.f},
                               {20.f, 30.f, 40.f}, {-10.f, 200.f, 300.f}, {60.f, -45.f, 15.f}};
    // Three different lengths and a negative one, so that swapped axes or a wrong sign move the
    // result.
    const glm::vec3 probe(0.3f, -0.7f, 0.5f);
    for (const glm::vec3& e : cases) {
        const glm::vec3 r = glm::radians(e);
        // The innermost turn acts first: z, then x, then y.
        const glm::vec3 expected =
            glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
            (glm::angleAxis(r.x, glm::vec3(1, 0, 0)) * (glm::angleAxis(r.z, glm::vec3(0, 0, 1)) * probe));
        ExpectNear(engine::Transform::FromEuler(e) * probe, expected);
    }
}

// One row of the table: the angles written, and the angles expected when they are read back.
struct EulerRow {
    glm::vec3 set;
    glm::vec3 reads;
    // GoogleTest finds this by argument type and prints the angles in place of the raw bytes of
    // the row.
    friend void PrintTo(const EulerRow& r, std::ostream* os) {
        *os << "(" << r.set.x << ", " << r.set.y << ", " << r.set.z << ")";
    }
};

// The parameter comes in through the interface class because CoreTest already brings the test
// base; TestWithParam would add a second one.
class EulerReadBack : public CoreTest, public ::testing::WithParamInterface<EulerRow> {};

TEST_P(EulerReadBack, IsTheSameTurnWithEachAngleIn0To360) {
    auto* go = Make("go");
    go->transform().SetLocalEulerAngles(GetParam().set);
    const glm::vec3 read = go->transform().localEulerAngles();
    // The range is half open: a full turn must read as 0, not as 360.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(read[i], 0.f);
        EXPECT_LT(read[i], 360.f);
    }
    // Compared on the circle, so a tiny rounding just below 360 still matches an expected 0.
    ExpectAnglesNear(read, GetParam().reads);
    // The read-back angles name the same rotation.
    const glm::quat a = engine::Transform::FromEuler(read), b = engine::Transform::FromEuler(GetParam().set);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

// Plain rows only wrap: -90 + 360 = 270 and 450 - 360 = 90. In the last row x reads as 180 - 120 =
// 60, and half turns about y and z make up the rest.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerRow{{0.f, 0.f, -90.f}, {0.f, 0.f, 270.f}},
                                           EulerRow{{0.f, 0.f, 450.f}, {0.f, 0.f, 90.f}},
                                           EulerRow{{0.f, 0.f, 360.f}, {0.f, 0.f, 0.f}},
                                           EulerRow{{0.f, -30.f, 0.f}, {0.f, 330.f, 0.f}},
                                           EulerRow{{10.f, 20.f, 30.f}, {10.f, 20.f, 30.f}},
                                           EulerRow{{-45.f, 100.f, 250.f}, {315.f, 100.f, 250.f}},
                                           EulerRow{{0.f, 180.f, 30.f}, {0.f, 180.f, 30.f}},
                                           // Past 90° about x the same turn reads with x folded back.
                                           EulerRow{{120.f, 0.f, 0.f}, {60.f, 180.f, 180.f}}));

TEST_F(Transforms, AHalfTurnAboutYMirrorsXAndKeepsTheZAngleReadable) {
    auto* go = Make("go");
    go->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    // A half turn about y flips the signs of x and z and leaves y alone; z is 0 here, so only x
    // changes.
    ExpectNear(go->transform().TransformPoint({1.f, 2.f, 0.f}), {-1.f, 2.f, 0.f});
    ExpectNear(go->transform().right(), {-1.f, 0.f, 0.f});
    ExpectNear(go->transform().up(), {0.f, 1.f, 0.f});
    go->transform().SetLocalEulerAngles({0.f, 180.f, 30.f});
    // (180, 0, 210) is the same turn, but reading that back would lose the 30 that was set.
    ExpectAnglesNear(go->transform().localEulerAngles(), {0.f, 180.f, 30.f});
}

TEST_F(Transforms, SetParentKeepsTheWorldPlaceOrTheLocalValuesAsAsked) {
    auto* parent = Make("parent");
    parent->transform().SetPosition({5.f, 5.f, 0.f});
    parent->transform().SetEulerAngles({0.f, 0.f, 90.f});
    parent->transform().SetLocalScale({2.f, 4.f, 1.f});
    auto* kept = Make("kept");
    kept->transform().SetPosition({1.f, 2.f, 0.f});
    kept->transform().SetEulerAngles({0.f, 0.f, 30.f});
    kept->transform().SetLocalScale({2.f, 2.f, 1.f});

    // World values are kept by default, so the local ones must change. The offset (-4, -3) turned
    // back by 90° is (-3, 4), and divided by the scale (2, 4) it gives a local position of (-1.5,
    // 1).
    kept->transform().SetParent(&parent->transform());
    ExpectNear(kept->transform().position(), {1.f, 2.f, 0.f});
    EXPECT_NEAR(kept->transform().eulerAngles().z, 30.f, 1e-3f);
    ExpectNear(kept->transform().lossyScale(), {2.f, 2.f, 1.f});
    // With no parent, local and world position are the same, so both must read (1, 2, 0) again.
    kept->transform().SetParent(nullptr);
    ExpectNear(kept->transform().position(), {1.f, 2.f, 0.f});
    ExpectNear(kept->transform().localPosition(), {1.f, 2.f, 0.f});

    auto* local = Make("local");
    local->transform().SetLocalPosition({1.f, 0.f, 0.f});
    local->transform().SetParent(&parent->transform(), false);
    ExpectNear(local->transform().localPosition(), {1.f, 0.f, 0.f});
    // With the local values kept, (1, 0) is scaled to (2, 0), turned to (0, 2) and added to (5,
    // 5).
    ExpectNear(local->transform().position(), {5.f, 7.f, 0.f});
}

TEST_F(Transforms, AParentLoopIsRefused) {
    auto* a = Make("a");
    auto* b = Make("b", a);
    // Both calls would close a loop, one through the child and one on the object itself. Each must
    // leave the hierarchy as it was, or a walk up the parents would never end.
    a->transform().SetParent(&b->transform());
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(Transforms, ChildrenAreFoundByNameOrPathAndKeepTheirOrder) {
    auto* root = Make("root");
    auto* a = Make("a", root);
    auto* b = Make("b", root);
    auto* deep = Make("deep", b);
    EXPECT_EQ(root->transform().Find("b/deep"), &deep->transform());
    // A path must match to its last part: b exists, but that is not enough.
    EXPECT_EQ(root->transform().Find("b/none"), nullptr);
    EXPECT_EQ(root->transform().GetChild(0), &a->transform());
    // Siblings are numbered from 0 in the order they were made here, so b comes second.
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(&deep->transform().root(), &root->transform());
    // A grandparent counts too, not just the direct parent.
    EXPECT_TRUE(deep->transform().IsChildOf(root->transform()));
}

}  // namespace
}  // namespace coretest
