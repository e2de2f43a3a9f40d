// A small canvas drawn for real through OpenGL on SDL's offscreen driver:
// the camera canvas behind the world, a rect mask's scissor, an overlay on
// top. Skips only when no GL context can be made at all.
#include <cstdlib>
#include <memory>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::Color;

namespace {

// Renders one frame into a tiny window, reads it back and compares single pixels with the expected
// colours. A tenth of the 1080 x 1920 layout in each direction, so canvas lengths divide by 10 to
// give pixels. Sample points count from the bottom left, with the canvas centre at (54, 96).
constexpr int kWidth = 108, kHeight = 192;  // drawable pixels: the canvas scale is 0.1

class UiGlTest : public uitest::UiFixture {
protected:
    // Skipping here also skips the test body, so nothing below renders without a context.
    void SetUp() override {
        std::string why;
        if (!window.Open(kWidth, kHeight, &why)) GTEST_SKIP() << why;
    }
    rendertest::GlWindow window;
};

// Compares each channel on its own and ignores alpha. The limit is inclusive: with 24, an expected
// 255 accepts 231 and up.
bool Near(const engine::RgbaImage& img, int x, int y, int r, int g, int b, int tolerance = 24) {
    const engine::RgbaImage::Rgba c = img.Pixel(x, y);
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

TEST_F(UiGlTest, CameraCanvasBehindWorldAndMaskedOverlayOnTop) {
    engine::GameObject* camGo = engine::World::Get().CreateGameObject("Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5.f;
    cam->backgroundColor = Color::Black();
    engine::GameObject* ball = engine::World::Get().CreateGameObject("Ball");
    ball->transform().SetLocalScale({2.f, 2.f, 1.f});
    auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Builtin(engine::SpriteShape::Circle);
    sprite->color = Color(1.f, 0.f, 0.f);

    engine::Canvas* background = MakeCanvas("Background");
    background->renderMode = engine::CanvasRenderMode::Camera;
    // From the camera at z -10 this puts the canvas at z 40, behind the ball at z 0, so at equal
    // sort order it draws first.
    background->planeDistance = 50.f;
    engine::Image* bg = MakeImage("Fill", *background);
    bg->color = Color(0.f, 0.f, 1.f);
    auto* bgRect = bg->GetComponent<engine::RectTransform>();
    // Anchors on opposite corners with no extra size stretch the image over the whole canvas.
    bgRect->anchorMin = {0, 0};
    bgRect->anchorMax = {1, 1};
    bgRect->sizeDelta = {0, 0};

    engine::Canvas* hud = MakeCanvas("Hud");
    // In pixels the mask is centred on (54, 36) and spans x 24 to 84 and y 21 to 51.
    engine::RectTransform* mask = MakeRect("Mask", *hud, {0, -600}, {600, 300});
    mask->gameObject().AddComponent<engine::RectMask2D>();
    // Wider than the mask: unclipped it would span x 4 to 104, so the samples at x 10 and 98 turn
    // green if the scissor fails.
    MakeImage("Row", *mask, {0, 0}, {1000, 100})->color = Color(0.f, 1.f, 0.f);

    // Made after the window has its context and, being local, destroyed before the fixture's
    // window.
    engine::RenderSystem rs;
    rs.Render();
    engine::RgbaImage img;
    std::string error;
    // Captured before the swap, because OpenGL leaves the back buffer undefined after it.
    ASSERT_TRUE(engine::Screenshot::Capture(img, &error)) << error;
    window->Swap();
    EXPECT_TRUE(Near(img, 54, 96, 255, 0, 0)) << "the ball over the background";
    // 54 pixels above the centre, clear of both the ball and the mask, so only the background can
    // colour it.
    EXPECT_TRUE(Near(img, 54, 150, 0, 0, 255)) << "the camera canvas fills the view";
    EXPECT_TRUE(Near(img, 54, 36, 0, 255, 0)) << "the row inside the mask";
    EXPECT_TRUE(Near(img, 10, 36, 0, 0, 255)) << "the row cut off outside the mask";
    EXPECT_TRUE(Near(img, 98, 36, 0, 0, 255)) << "and on the other side";
}

}  // namespace
