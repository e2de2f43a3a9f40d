// The shipped ball drawn for real (SDL's offscreen driver: EGL on Mesa's
// software renderer) while its trail runs up behind it: the ball reads as
// one solid object, the trail never shows through it, and the trail is
// there behind it. Skips only where no GL context can be made at all.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

constexpr int kWidth = 108, kHeight = 192;
// Half height 0.5: 192 pixels a world unit, the ball's radius (0.25) 48 px.
constexpr float kCameraSize = 0.5f;
constexpr float kPixelsPerUnit = kHeight / (2.f * kCameraSize);

class BallLookTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        QuietLog();
        std::string why;
        if (!window_.Open(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    }
    rendertest::GlWindow window_;
};

TEST_F(BallLookTest, TheRingHidesTheTrailThatRunsBehindIt) {
    engine::Camera* cam = MakeCamera(kCameraSize);
    cam->backgroundColor = engine::Color(1.f, 0.f, 1.f);  // magenta: wherever nothing drew
    std::vector<std::string> errors;
    std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read("content/prefabs/Ball.json", errors);
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
    engine::GameObject* rig = prefab->Instantiate({0.f, -0.45f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Transform* ball = rig->transform().Find("Player");
    ASSERT_NE(ball, nullptr);

    // Straight up into the middle, a point of trail each frame.
    engine::RenderSystem rs;
    const glm::vec3 from{0.f, -0.45f, 0.f};
    for (int i = 0; i <= 12; ++i) {
        ball->SetPosition(from * (1.f - static_cast<float>(i) / 12.f));
        ball->SetLocalScale({0.5f, 0.5f, 0.5f});  // as the start effect leaves it
        RunFrames(1);
        rs.Render();
    }
    const std::string path = std::string(ZARNEL_BINARY_DIR) + "/ball-look.png";
    std::string error;
    ASSERT_TRUE(engine::Screenshot::Save(path, &error)) << error;
    window_->Swap();
    engine::RgbaImage img;
    ASSERT_TRUE(engine::Screenshot::ReadPng(path, img, &error)) << error;

    // Every pixel inside the ring's outer edge (less its one-pixel ramp) is
    // the ball's own: no magenta background, and in the dark band between
    // ring and core no trail (near white) either.
    const glm::vec2 centre(kWidth / 2.f, kHeight / 2.f);
    const float outer = 0.25f * kPixelsPerUnit - 1.5f;
    const float coreEdge = 0.15f * kPixelsPerUnit + 1.5f, ringInner = 0.175f * kPixelsPerUnit - 1.f;
    int background = 0, trailInBand = 0, band = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
            if (d > outer) continue;
            const engine::RgbaImage::Rgba c = img.Pixel(x, y);
            background += c.r > 150 && c.g < 110 && c.b > 150;
            if (d > coreEdge && d < ringInner) {
                ++band;
                trailInBand += c.r > 120 && c.g > 120 && c.b > 120;
            }
        }
    EXPECT_EQ(background, 0) << "background shows through the ball";
    EXPECT_GT(band, 0);
    EXPECT_EQ(trailInBand, 0) << "the trail shows through the band between ring and core";

    // Behind the ball, on its path, the trail is drawn over the background,
    // and no wider than the ball's core: a pixel just beside the core's
    // width off the path is background.
    const glm::vec2 behind = centre + glm::vec2(0.f, -0.38f) * kPixelsPerUnit;
    const engine::RgbaImage::Rgba onTrail = img.Pixel(static_cast<int>(behind.x), static_cast<int>(behind.y));
    EXPECT_GT(onTrail.g, 90) << "no trail behind the ball";
    const glm::vec2 side = behind + glm::vec2(0.16f * kPixelsPerUnit + 2.f, 0.f);
    const engine::RgbaImage::Rgba beside = img.Pixel(static_cast<int>(side.x), static_cast<int>(side.y));
    EXPECT_TRUE(beside.r > 200 && beside.g < 40 && beside.b > 200) << "the trail is wider than the ball's core";
}

}  // namespace
