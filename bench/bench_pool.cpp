// Cost of taking a copy from the object pool and giving it back, for a small
// effect template (a root and one child, each with a component), with the
// heap allocations each take + give-back makes in steady state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/BenchSession.h"
#include "bench/support/CountingAllocator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Stands for an effect: remembers its start scale in Start, as effects do.
class BenchPooledEffect final : public engine::Component {
    ZARNEL_COMPONENT(BenchPooledEffect)
public:
    float startScale = 0.f;
    int plays = 0;
    void Start() override { startScale = transform().localScale().x; }
    void OnEnable() override { ++plays; }
};

}  // namespace

ZARNEL_REGISTER(BenchPooledEffect, "BenchPooledEffect") {}

namespace {

engine::GameObject* MakeTemplate() {
    engine::World& world = engine::World::Get();
    engine::GameObject* templ = world.CreateGameObject("Ring");
    templ->SetActive(false);
    templ->AddComponent<BenchPooledEffect>();
    world.CreateGameObject("Glow", &templ->transform())->AddComponent<BenchPooledEffect>();
    return templ;
}

void Setup() {
    engine::Log::SetEcho(false);
    zarnel_bench::FreshSession();
    engine::Time::UseClock(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
}

// One copy in use at a time: the fling ring's pattern.
void BM_TakeAndGiveBack(benchmark::State& state) {
    Setup();
    engine::GameObject* templ = MakeTemplate();
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    pool.Prewarm(*templ, 1);
    pool.GiveBack(*pool.Take(*templ, {}));  // first use: creation calls and Start
    const std::size_t before = g_allocations;
    float x = 0.f;
    for (auto _ : state) {
        engine::GameObject* copy = pool.Take(*templ, {x, 1.f, 0.f});
        pool.GiveBack(*copy);
        x += 0.01f;
    }
    state.counters["allocs/take+give"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TakeAndGiveBack);

// A burst of eight copies out at once, then all given back: the contact
// particles' pattern. Figures are per copy.
void BM_TakeEightThenGiveBackAll(benchmark::State& state) {
    Setup();
    engine::GameObject* templ = MakeTemplate();
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    pool.Prewarm(*templ, 8);
    std::vector<engine::GameObject*> out;
    out.reserve(8);
    for (int i = 0; i < 8; ++i) out.push_back(pool.Take(*templ, {}));
    for (engine::GameObject* c : out) pool.GiveBack(*c);
    out.clear();
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) out.push_back(pool.Take(*templ, {float(i), 0.f, 0.f}));
        for (engine::GameObject* c : out) pool.GiveBack(*c);
        out.clear();
    }
    state.SetItemsProcessed(state.iterations() * 8);
    state.counters["allocs/copy"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / 8.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TakeEightThenGiveBackAll);

// What a pool saves: making a fresh copy (and destroying it) each time.
void BM_InstantiateAndDestroy(benchmark::State& state) {
    Setup();
    engine::GameObject* templ = MakeTemplate();
    engine::World& world = engine::World::Get();
    for (auto _ : state) {
        engine::GameObject* copy = world.Instantiate(*templ, {1.f, 1.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        copy->SetActive(true);
        world.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

BENCHMARK_MAIN();
