// The two background shaders drawn for real (SDL's offscreen driver: EGL on
// Mesa's software renderer) through the shipped prefab's path: a camera
// canvas at sort order -100 with a full-screen image carrying the shared
// material, under a level sprite. Small drawable (108 x 192) so a 2-core CI
// machine stays fast. Skips only where no GL context can be made at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/atmosphere/BackgroundManager.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

constexpr int kWidth = 108, kHeight = 192;

const char* const kMaterials[] = {"content/materials/BackgroundDefault.json",
                                  "content/materials/BackgroundHighDef.json"};

class BackgroundRenderTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        std::string why;
        if (!window_.Open(kWidth, kHeight, &why)) GTEST_SKIP() << why;
        Build();
    }

    // A camera, the background canvas and image, and one white level
    // rectangle across the middle of the screen.
    void Build() {
        engine::World& world = engine::World::Get();
        engine::GameObject* cam = world.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5.f;
        camera->backgroundColor = engine::Color(1.f, 0.f, 1.f, 1.f);  // shows wherever nothing drew

        engine::GameObject* canvasObject = world.CreateGameObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::CanvasRenderMode::Camera;
        canvas->sortOrder = -100;
        canvas->planeDistance = 50.f;
        engine::GameObject* imageObject = world.CreateGameObject("Image", &canvasObject->transform());
        auto* rt = imageObject->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        rt->sizeDelta = {0.f, 0.f};
        image_ = imageObject->AddComponent<engine::Image>();
        image_->raycastTarget = false;

        engine::GameObject* bar = world.CreateGameObject("Rectangle");
        bar->transform().SetLocalScale({2.f, 0.5f, 1.f});
        bar->AddComponent<engine::SpriteRenderer>()->color = engine::Color::White();
    }

    std::shared_ptr<engine::Material> Load(const char* path) {
        engine::LoadContext ctx;
        return engine::AssetCache::Load<engine::Material>(path, ctx);
    }

    engine::RgbaImage Render(const std::shared_ptr<engine::Material>& material) {
        image_->material = material;
        engine::RenderSystem rs;
        rs.Render();
        engine::RgbaImage out;
        std::string error;
        EXPECT_TRUE(engine::Screenshot::Capture(out, &error)) << error;
        window_->Swap();
        return out;
    }

    struct Stats {
        double r = 0, g = 0, b = 0;  // mean, 0..255
        int brightest = 0;           // the largest channel anywhere, 0..255
        int magenta = 0;             // pixels of the clear colour: nothing drew there
    };
    // Over the screen outside the level rectangle's rows.
    static Stats Measure(const engine::RgbaImage& img) {
        Stats s;
        int n = 0;
        for (int y = 0; y < img.height; ++y) {
            if (std::abs(y - img.height / 2) < 8) continue;
            for (int x = 0; x < img.width; ++x) {
                const engine::RgbaImage::Rgba c = img.Pixel(x, y);
                s.r += c.r;
                s.g += c.g;
                s.b += c.b;
                s.brightest = std::max({s.brightest, int(c.r), int(c.g), int(c.b)});
                s.magenta += c.r > 200 && c.g < 40 && c.b > 200;
                ++n;
            }
        }
        s.r /= n;
        s.g /= n;
        s.b /= n;
        return s;
    }
    static int MaxDifference(const engine::RgbaImage& a, const engine::RgbaImage& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
            most = std::max(most, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
        return most;
    }

    rendertest::GlWindow window_;
    engine::Image* image_ = nullptr;
};

// Both shaders fill the screen behind the play field, in the tint, dark
// enough that a level shape of the same tint stands out, and alike enough
// that the settings switch shows the same picture family.
TEST_F(BackgroundRenderTest, BothMaterialsFillTheScreenBehindThePlayFieldDarkInTheTint) {
    Stats stats[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kMaterials[i]);
        const std::shared_ptr<engine::Material> m = Load(kMaterials[i]);
        ASSERT_TRUE(m);
        m->SetColor("_effectColor", {1.f, 0.5f, 0.f, 1.f});
        m->SetFloat("_effectPhase", 17.f);
        const engine::RgbaImage img = Render(m);
        stats[i] = Measure(img);
        EXPECT_EQ(stats[i].magenta, 0) << "the background covers every pixel";
        EXPECT_GT(stats[i].r, 12.0) << "not black";
        // Calm: nowhere brighter than a third of the tint, so shapes in the
        // full tint (and the white ball) read clearly on it.
        EXPECT_LT(stats[i].brightest, 255 / 3);
        EXPECT_GT(stats[i].r, 1.6 * stats[i].g) << "the tint's hue";
        EXPECT_LT(stats[i].b, 3.0);
        const engine::RgbaImage::Rgba bar = img.Pixel(kWidth / 2, kHeight / 2);
        EXPECT_GT(bar.r + bar.g + bar.b, 3 * 240) << "the level's shape draws over the background";
    }
    EXPECT_NEAR(stats[0].r, stats[1].r, 0.25 * stats[0].r) << "the same picture family";
    EXPECT_FALSE(engine::Log::Contains("Shader")) << "both shaders compile and link";
}

// The picture moves with the manager's phase, and a whole phase period
// later it is the same picture: the wrap at kPhasePeriod never shows.
TEST_F(BackgroundRenderTest, ThePatternMovesWithThePhaseAndWrapsWithoutASeam) {
    for (const char* path : kMaterials) {
        SCOPED_TRACE(path);
        const std::shared_ptr<engine::Material> m = Load(path);
        ASSERT_TRUE(m);
        m->SetFloat("_effectSeed", 5.f);
        m->SetFloat("_effectPhase", 3.f);
        const engine::RgbaImage at = Render(m);
        m->SetFloat("_effectPhase", 3.f + BackgroundManager::kPhasePeriod);
        const engine::RgbaImage wrapped = Render(m);
        m->SetFloat("_effectPhase", 4.f);
        const engine::RgbaImage moved = Render(m);
        EXPECT_LE(MaxDifference(at, wrapped), 2);
        EXPECT_GT(MaxDifference(at, moved), 4);
    }
}

}  // namespace
