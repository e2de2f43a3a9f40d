/*
 * Checks tweens of a transform's rotation, position and scale, in world and local space, by
 * stepping time and reading the transform back. For rotations the path matters as much as the end,
 * so a helper adds up the turn made in each small step and can tell a full turn from none. The
 * last test destroys the object under running tweens and expects them to end without callbacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::RotateMode;
using engine::TweenHandle;

// Each test gets its own object. The reference from T() is fetched through the raw pointer on
// every call and must not be used once the object has been freed.
class TransformTweens : public TweenFixture {
protected:
    void SetUp() override { go = engine::World::Get().CreateGameObject("shape"); }
    engine::Transform& T() { return go->transform(); }

    // Plays `seconds` in 1/128 s steps (exact in binary, so the tween ends
    // on the last one) and returns how far the object turned about z, in
    // degrees, summing each step's shortest change of angle.
    float TurnAboutZ(float seconds) {
        // Summed along the way because whole turns vanish from the final angle: a turn from 0 to
        // 720 ends where it began.
        float turned = 0.f;
        float last = T().eulerAngles().z;
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 128.f)); ++i) {
            Step(1.f / 128.f);
            const float z = T().eulerAngles().z;
            // The remainder maps a jump over the 0/360 seam to the small turn it really was: 359
            // to 2 differs by -357, which becomes 3. This holds while a step turns less than 180
            // degrees; the fastest case here turns 720 / 128 = 5.625.
            turned += std::remainder(z - last, 360.f);
            last = z;
        }
        return turned;
    }

    engine::GameObject* go = nullptr;
};

TEST_F(TransformTweens, FollowAnglesTurnsByTheWholeDifference) {
    struct Case {
        float from, to, turn;
    };
    // The last case separates the modes: from 350 to 10 the values fall by 340, so the object
    // turns the long way back instead of 20 degrees forward.
    const Case cases[] = {{0.f, 720.f, 720.f}, {10.f, 370.f, 360.f}, {0.f, -360.f, -360.f}, {350.f, 10.f, -340.f}};
    for (const Case& c : cases) {
        T().SetEulerAngles({0.f, 0.f, c.from});
        TweenEulerAngles(T(), {0.f, 0.f, c.to}, 1.f, RotateMode::FollowAngles).SetEase(Ease::Linear);
        EXPECT_NEAR(TurnAboutZ(1.f), c.turn, 0.05f) << c.from << " -> " << c.to;
        // The tween must be gone before the next case sets a new start angle, or both would write
        // the same rotation.
        EXPECT_EQ(engine::Tweens::Count(), 0u);
    }
}

TEST_F(TransformTweens, FollowAnglesPassesThroughTheAngleValues) {
    TweenEulerAngles(T(), {0.f, 0.f, 720.f}, 1.f, RotateMode::FollowAngles).SetEase(Ease::Linear);
    Step(0.125f);
    EXPECT_NEAR(T().eulerAngles().z, 90.f, 1e-3f);
    // Now at 0.625 of 720 = 450, which reads back as 90 after one full turn.
    Step(0.5f);  // 450 degrees
    EXPECT_NEAR(T().eulerAngles().z, 90.f, 1e-3f);
}

TEST_F(TransformTweens, ShortestTurnTakesTheShortWayToTheOrientation) {
    struct Case {
        float from, to, turn;
    };
    // Only the final orientation counts, so 370 is the same as 10 and no turn is made, 270 is
    // reached by turning back 90, and 350 to 10 crosses the seam forward by 20.
    const Case cases[] = {{10.f, 370.f, 0.f}, {0.f, 270.f, -90.f}, {0.f, 720.f, 0.f}, {350.f, 10.f, 20.f}};
    for (const Case& c : cases) {
        T().SetEulerAngles({0.f, 0.f, c.from});
        TweenEulerAngles(T(), {0.f, 0.f, c.to}, 1.f, RotateMode::ShortestTurn).SetEase(Ease::Linear);
        EXPECT_NEAR(TurnAboutZ(1.f), c.turn, 0.05f) << c.from << " -> " << c.to;
        const glm::quat expected = engine::Transform::FromEuler({0.f, 0.f, c.to});
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1; its size is compared.
        EXPECT_NEAR(std::abs(glm::dot(T().rotation(), expected)), 1.f, 1e-5f);
    }
}

TEST_F(TransformTweens, LocalEulerAnglesUnderARotatedParent) {
    engine::GameObject* parent = engine::World::Get().CreateGameObject("parent");
    parent->transform().SetEulerAngles({0.f, 0.f, 45.f});
    T().SetParent(&parent->transform(), false);
    TweenLocalEulerAngles(T(), {0.f, 0.f, 90.f}, 1.f, RotateMode::FollowAngles).SetEase(Ease::Linear);
    Step(0.5f);
    // The local angle is halfway from 0 to 90, and the parent's 45 degrees come on top in world
    // space.
    EXPECT_NEAR(T().localEulerAngles().z, 45.f, 1e-3f);
    EXPECT_NEAR(T().eulerAngles().z, 90.f, 1e-3f);
    // Stops the first tween halfway; left running, it would keep pulling the same angle towards
    // 90. The second one then starts at a local 45 and ends at 0, leaving just the parent's 45.
    engine::Tweens::KillAll();
    TweenLocalEulerAngles(T(), {0.f, 0.f, 0.f}, 1.f, RotateMode::ShortestTurn);
    Step(1.f);
    EXPECT_NEAR(T().eulerAngles().z, 45.f, 1e-3f);
}

TEST_F(TransformTweens, WorldPositionFollowsAMovedParentWithoutSnapping) {
    engine::GameObject* parent = engine::World::Get().CreateGameObject("parent");
    parent->transform().SetPosition({10.f, 0.f, 0.f});
    parent->transform().SetLocalScale({2.f, 2.f, 1.f});
    T().SetParent(&parent->transform(), false);
    T().SetLocalPosition({0.f, 0.f, 0.f});
    TweenPosition(T(), {12.3f, 4.7f, 0.f}, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(T().position().x, 11.15f, 1e-4f);
    EXPECT_NEAR(T().position().y, 2.35f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(T().position().x, 12.3f, 1e-4f);
    EXPECT_NEAR(T().position().y, 4.7f, 1e-4f);
    EXPECT_NEAR(T().localPosition().x, 1.15f, 1e-4f);
    EXPECT_NEAR(T().localPosition().y, 2.35f, 1e-4f);
}

TEST_F(TransformTweens, LocalPositionAndScale) {
    T().SetLocalScale({1.f, 1.f, 1.f});
    TweenLocalPosition(T(), {2.f, -2.f, 0.f}, 1.f).SetEase(Ease::Linear);
    TweenLocalScale(T(), {3.f, 0.f, 0.f}, 1.f).SetEase(Ease::Linear);
    // Two tweens on one transform run side by side. Halfway, scale x is between 1 and 3, and z
    // between 1 and 0.
    Step(0.5f);
    EXPECT_FLOAT_EQ(T().localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(T().localPosition().y, -1.f);
    EXPECT_FLOAT_EQ(T().localScale().x, 2.f);
    EXPECT_FLOAT_EQ(T().localScale().z, 0.5f);
}

TEST_F(TransformTweens, DestroyedObjectEndsItsTweensQuietly) {
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    TweenHandle move = TweenPosition(T(), {5.f, 0.f, 0.f}, 1.f).OnComplete(count).OnKill(count);
    // Endless, so only the loss of the object can end it; the single move still had half its time
    // left as well.
    engine::Sequence idle = engine::Sequence::Create()
                                .Append(TweenLocalScale(T(), {2.f, 2.f, 0.f}, 1.f))
                                .Append(TweenLocalScale(T(), {1.f, 1.f, 0.f}, 1.f))
                                .SetLoops(-1)
                                .OnKill(count);
    Step(0.25f);
    engine::World::Get().Destroy(go);
    Step(0.25f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(idle.IsActive());
    EXPECT_EQ(callbacks, 0);
    // Once the object is really freed nothing may touch it either.
    engine::World::Get().EndOfFrame();
    Step(0.25f);
    EXPECT_EQ(engine::Tweens::Count(), 0u);
}

}  // namespace
}  // namespace tweentest
