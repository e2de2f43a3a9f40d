// Per-frame cost of advancing live tweens, and the heap allocations a frame
// makes (counted by replacing the global operator new in this executable).
// In steady state a frame of already-running tweens must allocate nothing:
// the "allocs_per_frame" counter reads 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/BenchSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace {
std::atomic<std::size_t> g_allocations{0};

void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.f / 60.f;  // seconds

void Fresh() { zarnel_bench::FreshSession(); }

// Warms up (every tween past its first run, slots and scratch at capacity),
// then times one tween update per iteration and counts its allocations.
void RunFrames(benchmark::State& state, std::size_t liveTweens) {
    for (int i = 0; i < 10; ++i) engine::Tweens::Update(kFrame, kFrame);
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) engine::Tweens::Update(kFrame, kFrame);
    const std::size_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["live_tweens"] = static_cast<double>(liveTweens);
    state.counters["tweens_per_s"] =
        benchmark::Counter(static_cast<double>(liveTweens) * state.iterations(), benchmark::Counter::kIsRate);
    if (engine::Tweens::Count() == 0) state.SkipWithError("the tweens ended during the run");
}

void MakeFloatTweens(std::vector<float>& values, int count) {
    values.assign(static_cast<std::size_t>(count), 0.f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        engine::Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f + 0.001f * (i % 100))
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutQuad);
    }
}

void MakeTransformTweens(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("shape");
        engine::Transform& t = go->transform();
        if (i % 2 == 0) {
            engine::TweenPosition(t, {static_cast<float>(i % 7), 3.f, 0.f}, 0.8f).SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            engine::TweenEulerAngles(t, {0.f, 0.f, 360.f}, 1.3f, engine::RotateMode::FollowAngles)
                .SetLoops(-1)
                .SetEase(engine::Ease::Linear);
        }
    }
}

void BM_FloatTweens(benchmark::State& state) {
    Fresh();
    std::vector<float> values;
    MakeFloatTweens(values, static_cast<int>(state.range(0)));
    RunFrames(state, static_cast<std::size_t>(state.range(0)));
    Fresh();
}
BENCHMARK(BM_FloatTweens)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TransformTweens(benchmark::State& state) {
    Fresh();
    MakeTransformTweens(static_cast<int>(state.range(0)));
    RunFrames(state, static_cast<std::size_t>(state.range(0)));
    Fresh();
}
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Half floats, half transforms: the mix a busy level shows.
void BM_MixedTweens(benchmark::State& state) {
    Fresh();
    const int half = static_cast<int>(state.range(0)) / 2;
    std::vector<float> values;
    MakeFloatTweens(values, half);
    MakeTransformTweens(half);
    RunFrames(state, static_cast<std::size_t>(half) * 2);
    Fresh();
}
BENCHMARK(BM_MixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Idle loops: endless restart sequences of four legs each (three targets and
// the way back), 10,000 nested tweens in all; every leg boundary and every
// restart rewind happens inside the timed frames.
void BM_IdleSequences(benchmark::State& state) {
    Fresh();
    const int sequences = static_cast<int>(state.range(0)) / 4;
    for (int i = 0; i < sequences; ++i) {
        engine::Transform& t = engine::World::Get().CreateGameObject("idle")->transform();
        const float leg = 0.25f + 0.01f * (i % 10);
        engine::Sequence::Create()
            .Append(engine::TweenPosition(t, {1.f, 0.f, 0.f}, leg))
            .Append(engine::TweenPosition(t, {1.f, 1.f, 0.f}, leg))
            .Append(engine::TweenPosition(t, {0.f, 1.f, 0.f}, leg))
            .Append(engine::TweenPosition(t, {0.f, 0.f, 0.f}, leg))
            .SetLoops(-1)
            .SetId("Ztween_Slide");
    }
    RunFrames(state, static_cast<std::size_t>(sequences) * 4);
    Fresh();
}
BENCHMARK(BM_IdleSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
