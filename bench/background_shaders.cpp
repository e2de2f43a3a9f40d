// What the background costs to draw, side by side in one run, at 1080 × 1920
// drawable pixels on SDL's offscreen driver (Mesa's software GL; no GPU, no
// X server). Every iteration draws, swaps and waits for glFinish, so the
// time includes the rasteriser's work on its own threads.
//
//   BM_Cleared            a cleared frame: the floor under everything below
//   BM_ReferenceNoise     one full-screen quad whose fragment shader takes
//                         one value-noise lookup per pixel (kReferenceFrag,
//                         below): the yardstick of the ratios
//   BM_DefaultMaterial    the same quad with background_simple.frag
//   BM_HighDefMaterial    the same quad with background.frag
//   BM_Frame_Default      a busy level frame through the engine (~40 level
//   BM_Frame_HighDef      shapes, the ball and its trail, the background
//                         prefab's quad and particles) with each material
//
// Each reports process_cpu_ms beside the wall time: the CPU of every thread
// a frame took (the rasteriser's too), steadier than the wall clock on a
// machine others share.
//
// The quads share one blend state, the same geometry and uniforms; each
// shader runs with the vertex stage the engine gives it (the background
// shaders' own, the reference sprite.vert). The reference uses the same
// hash and value noise as the background shaders, so a ratio counts work,
// not a cheaper hash.
//
// Environment: ZARNEL_BENCH_SIZE=WxH changes the drawable size;
// ZARNEL_BENCH_MSAA=N asks for N samples a pixel (what multisampling the
// edges would cost, against the game's own one-pixel ramps);
// ZARNEL_BENCH_SHOTS=DIR writes each benchmark's warmed-up frame to
// DIR/background_<name>.png (the docs' screenshots come from here).
// Run on 2 cores with: LP_NUM_THREADS=2 taskset -c 0,1 ./background_shaders
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <glm/vec2.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSession.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/core/BetterPrefs.h"
#include "game/core/PrefsNames.h"

namespace {

using namespace engine;

// The yardstick: one value-noise lookup per pixel, nothing else.
constexpr const char* kReferenceFrag = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Time;
uniform vec4 _ScreenParams;
layout(location = 0) out vec4 fragColor;
// One corner's value, 0..1, from its two axis products.
float corner(uint v) {
    v ^= v >> 16;
    v *= 0x45d9f3bu;
    return float(v >> 8) * (1.0 / 16777216.0);
}

// Value noise (smooth cubic blend of lattice values, 0..1) on a lattice that
// repeats every 64 cells, so the manager's phase can wrap without a seam
// (BackgroundManager::kPhasePeriod). The four corner hashes share their
// per-axis products: a lookup costs about half of four separate hashes.
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    uvec2 c0 = uvec2(ivec2(i) & 63);
    uvec2 c1 = (c0 + 1u) & 63u;
    uint x0 = c0.x * 0x9E3779B1u, x1 = c1.x * 0x9E3779B1u;
    uint y0 = c0.y * 0x85EBCA77u, y1 = c1.y * 0x85EBCA77u;
    float a = corner(x0 ^ y0);
    float b = corner(x1 ^ y0);
    float c = corner(x0 ^ y1);
    float d = corner(x1 ^ y1);
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
void main() {
    vec2 uv = gl_FragCoord.xy * _ScreenParams.z;
    float n = noise(uv * 4.5 + vec2(0.12, 0.04) * _Time.x);
    fragColor = vec4(vec3(n) * v_color.rgb, v_color.a);
}
)";

// CPU seconds of every thread of the process (the rasteriser's too): on a
// machine others share, a steadier figure than the wall clock.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

glm::ivec2 BenchSize() {
    int w = 1080, h = 1920;
    if (const char* s = std::getenv("ZARNEL_BENCH_SIZE")) std::sscanf(s, "%dx%d", &w, &h);
    return {w, h};
}

std::string ReadText(const std::string& contentPath) {
    std::ifstream in(ContentPaths::Resolve(contentPath));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the back buffer to DIR/background_<name>.png when asked.
void MaybeShoot(const char* name) {
    const char* dir = std::getenv("ZARNEL_BENCH_SHOTS");
    if (!dir) return;
    const glm::ivec2 size = BenchSize();
    RgbaImage image;
    image.width = size.x;
    image.height = size.y;
    std::vector<std::uint8_t> bottomFirst(static_cast<std::size_t>(size.x * size.y * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
    image.rgba.resize(bottomFirst.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomFirst.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row,
                    image.rgba.data() + static_cast<std::size_t>(y) * row);
    const std::string path = std::string(dir) + "/background_" + name + ".png";
    std::string error;
    if (!Screenshot::WritePng(path, image, &error)) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
}

std::unique_ptr<Window> OpenWindow(std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const glm::ivec2 size = BenchSize();
    WindowConfig config;
    config.width = size.x;
    config.height = size.y;
    config.hidden = true;
    config.highDpi = false;
    config.resizable = false;
    if (const char* msaa = std::getenv("ZARNEL_BENCH_MSAA")) config.samples = std::atoi(msaa);
    auto window = Window::Create(config, error);
    if (window) window->SyncScreen();
    if (window && config.samples > 0) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        if (samples < config.samples)
            std::fprintf(stderr, "multisampling: asked for %d samples, the buffer has %d\n", config.samples, samples);
    }
    return window;
}

// One full-screen quad drawn with raw GL and a given fragment stage.
class QuadPass {
public:
    bool Build(const std::string& vertexBody, const std::string& fragmentBody, std::string* error) {
        const std::string version = "#version 330 core\n";
        const std::string vs = version + vertexBody;
        const std::string fs = version + fragmentBody;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
        GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
        if (!f) return false;
        program_ = glCreateProgram();
        glAttachShader(program_, v);
        glAttachShader(program_, f);
        glLinkProgram(program_);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            *error = "link failed";
            return false;
        }
        // Clip-space quad; position, uv, colour (the engine's attribute slots).
        const float verts[] = {-1, -1, 0, 0, 0, 1, 1, 1, 1, 1,  -1, 0, 1, 0, 1, 1, 1, 1,
                               1,  1,  0, 1, 1, 1, 1, 1, 1, -1, 1,  0, 0, 1, 1, 1, 1, 1};
        const unsigned short idx[] = {0, 1, 2, 0, 2, 3};
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof verts, verts, GL_STATIC_DRAW);
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
        const GLsizei stride = 9 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
        return true;
    }
    ~QuadPass() {
        if (program_) glDeleteProgram(program_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
    }

    // The values the background manager hands its materials.
    void SetBackground(const Color& tint, float size, float seed, float phase) {
        glUseProgram(program_);
        glUniform4f(glGetUniformLocation(program_, "_effectColor"), tint.r, tint.g, tint.b, tint.a);
        glUniform1f(glGetUniformLocation(program_, "_effectSize"), size);
        glUniform1f(glGetUniformLocation(program_, "_effectSeed"), seed);
        glUniform1f(glGetUniformLocation(program_, "_effectPhase"), phase);
    }

    void Draw(float time) {
        const glm::ivec2 size = BenchSize();
        glViewport(0, 0, size.x, size.y);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program_);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program_, "u_worldToClip"), 1, GL_FALSE, identity);
        glUniform4f(glGetUniformLocation(program_, "_Time"), time, time, 0.f, 0.f);
        glUniform4f(glGetUniformLocation(program_, "_ScreenParams"), static_cast<float>(size.x),
                    static_cast<float>(size.y), 1.f / static_cast<float>(size.x), 1.f / static_cast<float>(size.y));
        glBindVertexArray(vao_);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }

private:
    static GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
        GLuint s = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = GL_FALSE;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE) return s;
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        *error = log;
        glDeleteShader(s);
        return 0;
    }
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
};

// A level-like tint and values: the picture a player sees most.
constexpr Color kTint{0.35f, 0.75f, 1.f, 1.f};
constexpr float kSize = 9.f, kSeed = 2.f;

// A shader of content/shaders as the engine builds it: its own vertex stage
// when it has one, else the shared sprite.vert.
struct ShaderFiles {
    std::string vertex, fragment;
};
ShaderFiles Shipped(const std::string& name) {
    const std::string vert = "content/shaders/" + name + ".vert";
    const bool own = std::filesystem::exists(ContentPaths::Resolve(vert));
    return {ReadText(own ? vert : "content/shaders/sprite.vert"), ReadText("content/shaders/" + name + ".frag")};
}

void RunQuad(benchmark::State& state, const ShaderFiles& shader, const char* shot) {
    std::string error;
    auto window = OpenWindow(&error);
    if (!window) {
        state.SkipWithError(("no OpenGL 3.3 context on the offscreen driver: " + error).c_str());
        return;
    }
    {
        QuadPass pass;
        if (!pass.Build(shader.vertex, shader.fragment, &error)) {
            state.SkipWithError(("shader: " + error).c_str());
            return;
        }
        pass.SetBackground(kTint, kSize, kSeed, 12.f);
        float t = 0.f;
        pass.Draw(t);
        glFinish();
        if (shot) MaybeShoot(shot);
        const double cpuBefore = ProcessCpuSeconds();
        for (auto _ : state) {
            t += 1.f / 60.f;
            pass.SetBackground(kTint, kSize, kSeed, 12.f + 0.2f * t);
            pass.Draw(t);
            window->Swap();
            glFinish();
        }
        if (state.iterations() > 0)
            state.counters["process_cpu_ms"] =
                1e3 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    }
    window.reset();
}

void BM_Cleared(benchmark::State& state) {
    std::string error;
    auto window = OpenWindow(&error);
    if (!window) {
        state.SkipWithError(("no OpenGL 3.3 context on the offscreen driver: " + error).c_str());
        return;
    }
    const glm::ivec2 size = BenchSize();
    for (auto _ : state) {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.1f, 0.1f, 0.15f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        window->Swap();
        glFinish();
    }
}
BENCHMARK(BM_Cleared)->Unit(benchmark::kMillisecond);

void BM_ReferenceNoise(benchmark::State& state) {
    RunQuad(state, {ReadText("content/shaders/sprite.vert"), kReferenceFrag}, "reference");
}
BENCHMARK(BM_ReferenceNoise)->Unit(benchmark::kMillisecond);

void BM_DefaultMaterial(benchmark::State& state) { RunQuad(state, Shipped("background_simple"), "default_quad"); }
BENCHMARK(BM_DefaultMaterial)->Unit(benchmark::kMillisecond);

void BM_HighDefMaterial(benchmark::State& state) { RunQuad(state, Shipped("background"), "highdef_quad"); }
BENCHMARK(BM_HighDefMaterial)->Unit(benchmark::kMillisecond);

// ---- the whole frame of a busy level ----

// A level as the game draws it: the background prefab (image on its camera
// canvas, both particle systems) behind four walls, 30 rectangles and
// circles in the level's tint, two goal rings and the ball with its trail,
// on the engine's renderer. The stored choice picks the material, as the
// settings screen's switch does.
class LevelScene {
public:
    explicit LevelScene(bool highDef) {
        dir_ = std::filesystem::temp_directory_path() / ("zarnel-bench-bg-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        zarnel_bench::FreshSession();
        Time::UseClock(std::make_shared<SimulatedClock>());
        TweenSystem::Install();
        Folders::SetRoot(dir_);
        SettingsStore::Get().Open(dir_ / "config");
        Tolvane::Utils::BetterPrefs::SetBool(Tolvane::Utils::PrefsNames::backgroundMatHigh, highDef);
        window_ = OpenWindow(&error);
        if (!window_) return;
        auto backend = Renderer::CreateGl(&error);
        if (!backend) return;
        Renderer::Use(std::move(backend));
        Engine::Get().AddSystem(&renderSystem_);
        gl = Build();
        // Warm up: particles and trail at their steady size, shaders compiled.
        for (int i = 0; gl && i < 300; ++i) Frame();
    }
    ~LevelScene() {
        Engine::Get().RemoveSystem(&renderSystem_);
        zarnel_bench::EndObjects();
        Folders::SetRoot({});
        Renderer::Use(nullptr);
        window_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Frame() {
        const float t = static_cast<float>(Time::time());
        ball_->SetPosition({1.6f * std::sin(t * 1.3f), -1.f + 2.6f * std::sin(t * 0.7f), 0.f});
        for (Transform* r : turning_) r->SetEulerAngles({0.f, 0.f, 40.f * t});
        Engine::Get().RunFrame();
    }
    void Present() {
        window_->Swap();
        glFinish();
    }

    bool gl = false;
    std::string error;

private:
    bool Build() {
        World& world = World::Get();
        GameObject* cam = world.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 5.f;
        camera->backgroundColor = Color::Black();

        LoadContext ctx;
        try {
            auto prefab = AssetCache::Load<Prefab>("content/prefabs/Background.json", ctx);
            prefab->Instantiate();
            // The level's values, straight on the shared materials (what the
            // manager's glide ends with).
            for (const char* path :
                 {"content/materials/BackgroundDefault.json", "content/materials/BackgroundHighDef.json"}) {
                auto m = AssetCache::Load<Material>(path, ctx);
                m->SetColor("_effectColor", kTint);
                m->SetFloat("_effectSize", kSize);
                m->SetFloat("_effectSeed", kSeed);
            }
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        const Color shape(kTint.r * 0.85f, kTint.g * 0.85f, kTint.b * 0.85f, 1.f);
        auto sprite = [&](SpriteShape kind, glm::vec3 at, glm::vec2 scale, float turn, Color color, int order) {
            GameObject* go = world.CreateGameObject("shape");
            go->transform().SetPosition(at);
            go->transform().SetEulerAngles({0.f, 0.f, turn});
            go->transform().SetLocalScale({scale.x, scale.y, 1.f});
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = Sprite::Builtin(kind);
            sr->color = color;
            sr->sortingOrder = order;
            return &go->transform();
        };
        // Walls.
        sprite(SpriteShape::Square, {-2.75f, 0.f, 0.f}, {0.15f, 10.f}, 0.f, shape, 0);
        sprite(SpriteShape::Square, {2.75f, 0.f, 0.f}, {0.15f, 10.f}, 0.f, shape, 0);
        sprite(SpriteShape::Square, {0.f, 4.92f, 0.f}, {5.6f, 0.15f}, 0.f, shape, 0);
        sprite(SpriteShape::Square, {0.f, -4.92f, 0.f}, {5.6f, 0.15f}, 0.f, shape, 0);
        // Rectangles and circles, a few of them turning.
        for (int i = 0; i < 30; ++i) {
            const int row = i / 5;  // whole rows of 5
            const float fx = static_cast<float>(i % 5), fy = static_cast<float>(row);
            const glm::vec3 at{-2.f + 1.f * fx, -3.6f + 1.35f * fy, 0.f};
            if (i % 6 == 5) {
                sprite(SpriteShape::Circle, at, {0.45f, 0.45f}, 0.f, shape, 1);
            } else {
                Transform* t = sprite(SpriteShape::RoundedSquare, at, {0.7f, 0.22f}, 15.f * static_cast<float>(i),
                                      i % 7 == 3 ? Color(1.f, 0.35f, 0.35f, 1.f) : shape, 1);
                if (i % 4 == 1) turning_.push_back(t);
            }
        }
        // Goals and the ball with its trail.
        sprite(SpriteShape::Ring, {-1.5f, 3.9f, 0.f}, {0.8f, 0.8f}, 0.f, Color::White(), 2);
        sprite(SpriteShape::Ring, {1.5f, 3.9f, 0.f}, {0.8f, 0.8f}, 0.f, Color::White(), 2);
        ball_ = sprite(SpriteShape::Circle, {0.f, -3.f, 0.f}, {0.35f, 0.35f}, 0.f, Color::White(), 3);
        auto* trail = ball_->gameObject().AddComponent<TrailRenderer>();
        trail->time = 0.4f;
        trail->startWidth = 0.3f;
        trail->sortingOrder = 2;
        trail->colorGradient = Gradient::Between(Color(1, 1, 1, 0.8f), Color(1, 1, 1, 0));
        return true;
    }

    std::filesystem::path dir_;
    std::unique_ptr<Window> window_;
    RenderSystem renderSystem_;
    Transform* ball_ = nullptr;
    std::vector<Transform*> turning_;
};

void RunLevel(benchmark::State& state, bool highDef, const char* shot) {
    LevelScene scene(highDef);
    if (!scene.gl) {
        state.SkipWithError(("no level frame: " + scene.error).c_str());
        return;
    }
    scene.Frame();
    if (shot) MaybeShoot(shot);
    scene.Present();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        scene.Frame();
        scene.Present();
    }
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] =
            1e3 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    const RenderStats s = Renderer::Get().LastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["vertices"] = s.vertices;
}

void BM_Frame_Default(benchmark::State& state) { RunLevel(state, false, "default"); }
BENCHMARK(BM_Frame_Default)->Unit(benchmark::kMillisecond);

void BM_Frame_HighDef(benchmark::State& state) { RunLevel(state, true, "highdef"); }
BENCHMARK(BM_Frame_HighDef)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
