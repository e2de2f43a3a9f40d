// CPU cost of a frame of a busy scene: 200 sprites of every shape, three
// looping particle systems and a moving trail, at 1080 × 1920 drawable
// pixels on SDL's offscreen driver (Mesa's software GL; no X server).
//
//   BM_Frame_Null     the frame with the null backend: world, particles,
//                     trail, sorting and the draw list (what headless pays)
//   BM_Frame_Gl       the same frame submitted to OpenGL (CPU side; the
//                     software rasteriser runs on its own threads)
//   BM_FramePresent_Gl  the GL frame plus swap and glFinish: the whole
//                     frame including rasterising in software
// Counters: draw calls and vertices per frame. With ZARNEL_BENCH_SCREENSHOT
// set to a path, the GL scene saves its warmed-up frame there as a PNG.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080, kHeight = 1920;

struct Scene {
    RenderSystem renderSystem;
    Transform* trailObject = nullptr;
    std::unique_ptr<Window> window;
    bool gl = false;

    explicit Scene(bool useGl) {
        zarnel_bench::FreshSession();
        Time::UseClock(std::make_shared<SimulatedClock>());
        if (useGl) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            WindowConfig config;
            config.width = kWidth;
            config.height = kHeight;
            config.hidden = true;
            config.highDpi = false;
            std::string error;
            window = Window::Create(config, &error);
            if (window) {
                auto backend = Renderer::CreateGl(&error);
                if (backend) {
                    Renderer::Use(std::move(backend));
                    gl = true;
                }
            }
        }
        Screen::SetSize(kWidth, kHeight);
        Engine::Get().AddSystem(&renderSystem);
        Build();
        if (const char* shot = std::getenv("ZARNEL_BENCH_SCREENSHOT"); shot && gl) {
            std::string error;
            if (!Screenshot::Save(shot, &error)) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        }
    }
    ~Scene() {
        Engine::Get().RemoveSystem(&renderSystem);
        zarnel_bench::EndObjects();
        Renderer::Use(nullptr);
        window.reset();
    }

    void Build() {
        GameObject* cam = World::Get().CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        cam->AddComponent<Camera>()->orthographicSize = 8.f;
        const SpriteShape shapes[] = {SpriteShape::Circle,        SpriteShape::Ring,    SpriteShape::Square,
                                      SpriteShape::RoundedSquare, SpriteShape::SoftDot, SpriteShape::SlicedBorder};
        for (int i = 0; i < 200; ++i) {
            GameObject* go = World::Get().CreateGameObject("sprite");
            const int row = i / 14;  // whole rows of 14
            const float fx = static_cast<float>(i % 14), fy = static_cast<float>(row);
            go->transform().SetPosition({-4.f + 0.6f * fx, -7.f + 1.f * fy, 0.f});
            go->transform().SetEulerAngles({0.f, 0.f, 7.f * static_cast<float>(i)});
            go->transform().SetLocalScale({0.5f, 0.5f, 1.f});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = Sprite::Builtin(shapes[i % 6]);
            sr->color = Color(0.3f + 0.003f * static_cast<float>(i), 0.6f, 1.f - 0.004f * static_cast<float>(i), 1.f);
            sr->sortingOrder = i % 3;
            if (shapes[i % 6] == SpriteShape::SlicedBorder) {
                sr->drawMode = SpriteDrawMode::Sliced;
                sr->size = {2.f, 1.f};
            }
        }
        for (int i = 0; i < 3; ++i) {
            GameObject* go = World::Get().CreateGameObject("particles");
            go->transform().SetPosition({-3.f + 3.f * static_cast<float>(i), 2.f, 0.f});
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->main.startLifetime = MinMaxFloat(2.f, 4.f);
            ps->main.startSpeed = MinMaxFloat(0.2f, 0.8f);
            ps->main.startSize = MinMaxFloat(0.1f, 0.4f);
            ps->main.startColor = MinMaxColor(Color(1, 1, 1, 0.86f), Color(1, 0.3f, 0.3f, 0.31f));
            ps->emission.rateOverTime = MinMaxFloat(30.f, 50.f);
            ps->shape.scale = {6.f, 10.f, 0.f};
            ps->shape.direction = {0.f, 1.f, 0.f};
            ps->shape.randomDirectionAmount = 0.5f;
            ps->colorOverLifetime.enabled = true;
            ps->colorOverLifetime.color = Gradient::Between(Color(1, 1, 1, 0), Color(1, 1, 1, 1));
            ps->Play();
        }
        GameObject* trail = World::Get().CreateGameObject("trail");
        auto* tr = trail->AddComponent<TrailRenderer>();
        tr->time = 0.6f;
        tr->startWidth = 0.4f;
        tr->colorGradient = Gradient::Between(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
        trailObject = &trail->transform();
        // Warm up: fill the particle systems and the trail to their steady size.
        for (int i = 0; i < 240; ++i) Frame();
    }

    void Frame() {
        const double t = Time::time();
        trailObject->SetPosition(
            {3.f * static_cast<float>(std::cos(t * 3.0)), 3.f * static_cast<float>(std::sin(t * 3.0)), 0.f});
        Engine::Get().RunFrame();
    }
};

void Report(benchmark::State& state) {
    const RenderStats s = Renderer::Get().LastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["vertices"] = s.vertices;
}

void BM_Frame_Null(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state) scene.Frame();
    Report(state);
}
BENCHMARK(BM_Frame_Null)->Unit(benchmark::kMicrosecond);

void BM_Frame_Gl(benchmark::State& state) {
    Scene scene(true);
    if (!scene.gl) {
        state.SkipWithError("no OpenGL 3.3 context on the offscreen driver");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
        // Keep the queue from growing without bound, outside the timing.
        state.PauseTiming();
        scene.window->Swap();
        glFinish();
        state.ResumeTiming();
    }
    Report(state);
}
BENCHMARK(BM_Frame_Gl)->Unit(benchmark::kMicrosecond);

void BM_FramePresent_Gl(benchmark::State& state) {
    Scene scene(true);
    if (!scene.gl) {
        state.SkipWithError("no OpenGL 3.3 context on the offscreen driver");
        return;
    }
    for (auto _ : state) {
        scene.Frame();
        scene.window->Swap();
        glFinish();
    }
    Report(state);
}
BENCHMARK(BM_FramePresent_Gl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
