// Physics frame cost: 100 bouncing balls in a walled box, stepped through
// the engine (World + Engine::RunFrame with only the physics system) against
// a bare Box2D loop stepping the same bodies. The engine's frame should cost
// at most 1.15 times the bare step; the run prints both and the ratio.
//
// Build and run (optimised, no sanitizers):
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target bench_physics && build/release/bench_physics
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int kBalls = 100;
constexpr float kRadius = 0.2f;
constexpr float kHalfBox = 10.f;   // world units
constexpr float kWall = 0.5f;      // wall thickness
constexpr float kStep = 0.02f;     // seconds
constexpr int kWarmUpSteps = 100;  // let the first contacts settle in

struct BallStart {
    b2Vec2 position;
    b2Vec2 velocity;
};

// The same balls for both loops: a 10 x 10 grid with fixed pseudo-random velocities.
BallStart Start(int i) {
    std::uint32_t s = 2654435761u * static_cast<std::uint32_t>(i + 1);
    auto next = [&s] {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return static_cast<float>(s % 10000u) / 10000.f;
    };
    const float angle = 6.2831853f * next();
    const float speed = 2.f + 4.f * next();
    const int row = i / 10;  // whole rows of 10
    return {b2Vec2(-8.f + 1.7f * static_cast<float>(i % 10), -8.f + 1.7f * static_cast<float>(row)),
            b2Vec2(speed * std::cos(angle), speed * std::sin(angle))};
}

struct WallDef {
    b2Vec2 centre;
    b2Vec2 size;
};
const WallDef kWalls[4] = {{{-kHalfBox, 0.f}, {kWall, 2.f * kHalfBox}},
                           {{kHalfBox, 0.f}, {kWall, 2.f * kHalfBox}},
                           {{0.f, -kHalfBox}, {2.f * kHalfBox, kWall}},
                           {{0.f, kHalfBox}, {2.f * kHalfBox, kWall}}};

void BuildEngineScene() {
    using namespace engine;
    zarnel_bench::FreshSession();
    Time::UseClock(std::make_shared<SimulatedClock>(static_cast<double>(kStep)));
    Time::SetFixedDeltaTime(kStep);
    auto bouncy = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{0.f, 1.f});
    for (const WallDef& w : kWalls) {
        GameObject* go = World::Get().CreateGameObject("wall");
        go->transform().SetPosition({w.centre.x, w.centre.y, 0.f});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = {w.size.x, w.size.y};
        box->sharedMaterial = bouncy;
    }
    for (int i = 0; i < kBalls; ++i) {
        const BallStart s = Start(i);
        GameObject* go = World::Get().CreateGameObject("ball");
        go->transform().SetPosition({s.position.x, s.position.y, 0.f});
        auto* body = go->AddComponent<Rigidbody2D>();
        body->angularDrag = 0.f;
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->radius = kRadius;
        circle->sharedMaterial = bouncy;
        body->SetVelocity({s.velocity.x, s.velocity.y});
    }
    for (int i = 0; i < kWarmUpSteps; ++i) Engine::Get().RunFrame();
}

void BM_EngineFrame(benchmark::State& state) {
    BuildEngineScene();
    std::int64_t steps = 0;
    for (auto _ : state) steps += engine::Engine::Get().RunFrame();
    if (steps != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a frame did not run exactly one fixed step");
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The physics system's own step, without the rest of the frame: where the
// engine's overhead sits.
void BM_EnginePhysicsStepOnly(benchmark::State& state) {
    BuildEngineScene();
    for (auto _ : state) engine::PhysicsWorld::Get().FixedStep(kStep);
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EnginePhysicsStepOnly)->Unit(benchmark::kMicrosecond);

// The same frame with the physics system taken out: what the rest of the
// frame (the World's per-component phases for 204 components) costs.
void BM_EngineFrameWithoutPhysics(benchmark::State& state) {
    BuildEngineScene();
    engine::Engine::Get().RemoveSystem(&engine::PhysicsWorld::Get());
    for (auto _ : state) engine::Engine::Get().RunFrame();
    engine::Engine::Get().AddSystem(&engine::PhysicsWorld::Get());
}
BENCHMARK(BM_EngineFrameWithoutPhysics)->Unit(benchmark::kMicrosecond);

void BM_BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0.f, 0.f));
    for (const WallDef& w : kWalls) {
        b2BodyDef def;
        def.position = w.centre;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f * w.size.x, 0.5f * w.size.y);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = 0.f;
        fd.restitution = 1.f;
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < kBalls; ++i) {
        const BallStart s = Start(i);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = s.position;
        def.linearVelocity = s.velocity;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1.f / (b2_pi * kRadius * kRadius);  // 1 kg, the engine's default mass
        fd.friction = 0.f;
        fd.restitution = 1.f;
        body->CreateFixture(&fd);
    }
    for (int i = 0; i < kWarmUpSteps; ++i) world.Step(kStep, 8, 3);
    for (auto _ : state) world.Step(kStep, 8, 3);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMicrosecond);

// Prints the ratio of the engine's frame to the bare loop after the table.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A run's name is the benchmark's, maybe followed by "/options".
        auto find = [this](const std::string& benchmark) -> double {
            for (const auto& [name, t] : perIteration_)
                if (name == benchmark || name.rfind(benchmark + "/", 0) == 0) return t;
            return 0.0;
        };
        const double frame = find("BM_EngineFrame"), stepOnly = find("BM_EnginePhysicsStepOnly"),
                     rest = find("BM_EngineFrameWithoutPhysics"), bare = find("BM_BareBox2D");
        if (frame > 0.0 && bare > 0.0)
            std::printf(
                "engine frame / bare Box2D step: %.3f (goal <= 1.15); physics step alone: %.3f; "
                "frame without physics: %.1f us\n",
                frame / bare, stepOnly / bare, rest);
    }

private:
    std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
