#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/EngineTest.h"

using engine::Camera;
using engine::Screen;
using engine::World;

namespace {

class CameraTest : public rendertest::RenderFixture {};

struct ScreenCase {
    int width, height;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The corners and centre of the drawable land on the edges of the view,
// pixels counted from the bottom-left, on tall, wide and tiny screens.
TEST_F(CameraTest, ScreenCornersMapToViewEdgesAndBack) {
    const ScreenCase cases[] = {{1080, 1920}, {540, 960}, {1170, 2532}, {1920, 1080}, {108, 192}, {1, 1}};
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        enginetest::StartCaseAfresh();
        Screen::SetSize(c.width, c.height);
        Camera* cam = MakeCamera(5.f, {2.f, -3.f, -10.f});
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const float hw = 5.f * aspect;
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);

        ExpectNear(cam->ScreenToWorldPoint({0.f, 0.f, 0.f}), {2.f - hw, -8.f, -10.f}, 1e-4f, "bottom-left");
        ExpectNear(cam->ScreenToWorldPoint({w, h, 0.f}), {2.f + hw, 2.f, -10.f}, 1e-4f, "top-right");
        ExpectNear(cam->ScreenToWorldPoint({w * 0.5f, h * 0.5f, 10.f}), {2.f, -3.f, 0.f}, 1e-4f, "centre at depth 10");
        // y grows upwards: a higher pixel row is a higher world point.
        EXPECT_GT(cam->ScreenToWorldPoint({0.f, h * 0.75f, 0.f}).y, cam->ScreenToWorldPoint({0.f, h * 0.25f, 0.f}).y);

        for (glm::vec3 p : {glm::vec3(0.f, 0.f, 10.f), glm::vec3(w * 0.3f, h * 0.9f, 10.f), glm::vec3(w, 0.f, 3.f)}) {
            const glm::vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p));
            ExpectNear(back, p, 1e-3f * std::max(w, h), "round trip");
        }
    }
}

// A camera turned about its view axis still round-trips, and its screen's
// right edge lies along its own right.
TEST_F(CameraTest, RotatedCameraRoundTrips) {
    Screen::SetSize(1080, 1920);
    Camera* cam = MakeCamera(4.f, {1.f, 1.f, -10.f});
    cam->transform().SetEulerAngles({0.f, 0.f, 90.f});
    const glm::vec3 right = cam->ScreenToWorldPoint({1080.f, 960.f, 10.f});
    ExpectNear(right, {1.f, 1.f + 4.f * 1080.f / 1920.f, 0.f}, 1e-4f, "right edge after a quarter turn");
    const glm::vec3 p(300.f, 1700.f, 10.f);
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p)), p, 1e-2f, "round trip");
}

// A resize during a scene keeps the laid-out region in view: narrower
// windows keep its width, wider ones its height; the next scene takes the
// new aspect as its own.
TEST_F(CameraTest, ResizeKeepsRegionUntilNextScene) {
    Screen::SetSize(900, 1600);  // 9:16
    Camera* cam = MakeCamera(8.f);
    const glm::vec2 laid = cam->ViewHalfExtents();
    EXPECT_NEAR(laid.x, 4.5f, 1e-5f);
    EXPECT_NEAR(laid.y, 8.f, 1e-5f);

    Screen::SetSize(450, 1600);  // half as wide: the width stays, more height shows
    EXPECT_NEAR(cam->ViewHalfExtents().x, 4.5f, 1e-4f);
    EXPECT_NEAR(cam->ViewHalfExtents().y, 16.f, 1e-4f);

    Screen::SetSize(1800, 1600);  // wider: the height stays, more width shows
    EXPECT_NEAR(cam->ViewHalfExtents().x, 9.f, 1e-4f);
    EXPECT_NEAR(cam->ViewHalfExtents().y, 8.f, 1e-4f);

    Screen::SetSize(450, 1600);
    World::Get().SwitchScene("content/scenes/Next.json", 1);
    Camera* next = MakeCamera(8.f);
    EXPECT_NEAR(next->ViewHalfExtents().y, 8.f, 1e-5f) << "a new scene lays out for the new aspect";
    EXPECT_NEAR(next->aspect(), 450.f / 1600.f, 1e-6f);
}

TEST_F(CameraTest, MainPrefersTaggedCameraAndFindsTheNextOneWhenItGoes) {
    Camera* plain = MakeCamera(5.f, {0.f, 0.f, -10.f}, "Untagged");
    Camera* tagged = MakeCamera(5.f, {0.f, 0.f, -10.f}, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    World::Get().Destroy(&tagged->gameObject());
    EXPECT_EQ(Camera::main(), plain) << "a destroyed main camera counts as none at once";
    plain->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, EachSceneFindsItsOwnMainCamera) {
    Camera* first = MakeCamera(5.f);
    World::Get().DontDestroyOnLoad(first->gameObject());
    first->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), first);
    World::Get().SwitchScene("content/scenes/Other.json", 2);
    Camera* second = MakeCamera(3.f);
    EXPECT_EQ(Camera::main(), second) << "the tagged camera of the new scene, not the cached survivor";
}

}  // namespace
