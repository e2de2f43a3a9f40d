// Cost of building a rounded shape at level load: ear clipping of outlines
// of n points (a convex circle and a concave star, the clipper's easy and
// hard cases), and a whole MeshBuilder build (sampling, triangulation,
// mesh, collider path) of the shipped rounded shape and of a many-cornered
// blob.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchSession.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "game/objects/MeshBuilder.h"
#include "game/objects/Triangulator.h"

namespace {

std::vector<glm::vec2> Circle(int n) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * float(i) / float(n);
        v.emplace_back(std::cos(a), std::sin(a));
    }
    return v;
}

std::vector<glm::vec2> Star(int n) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * float(i) / float(n);
        const float r = i % 2 == 0 ? 1.f : 0.4f;
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

void BM_TriangulateCircle(benchmark::State& state) {
    const std::vector<glm::vec2> outline = Circle(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Tolvane::Utils::Triangulator::Triangulate(outline));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriangulateCircle)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

void BM_TriangulateStar(benchmark::State& state) {
    const std::vector<glm::vec2> outline = Star(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Tolvane::Utils::Triangulator::Triangulate(outline));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriangulateStar)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

// n Bezier corners on a circle, control points along the tangents: about
// 3 samples per stretch at smoothFactor 4.
std::vector<Corner> Blob(int n) {
    std::vector<Corner> corners;
    const float k = 4.f / 3.f * std::tan(std::numbers::pi_v<float> / (2.f * float(n)));
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * float(i) / float(n);
        const glm::vec3 p{std::cos(a), std::sin(a), 0.f}, t{-std::sin(a), std::cos(a), 0.f};
        Corner c(p * 2.f, true);
        c.controlPoint0 = (p - t * k) * 2.f;
        c.controlPoint1 = (p + t * k) * 2.f;
        corners.push_back(c);
    }
    return corners;
}

void BM_BuildMesh(benchmark::State& state) {
    engine::Log::SetEcho(false);
    zarnel_bench::FreshSession();
    engine::Time::UseClock(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
    engine::GameObject* go = engine::World::Get().CreateGameObject("Blob");
    go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::PolygonCollider2D>();
    auto* builder = go->AddComponent<MeshBuilder>();
    builder->Corners = Blob(static_cast<int>(state.range(0)));
    for (auto _ : state) builder->BuildMesh();
    state.counters["vertices"] = static_cast<double>(go->GetComponent<engine::MeshFilter>()->mesh->vertices.size());
}
BENCHMARK(BM_BuildMesh)->Arg(8)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
