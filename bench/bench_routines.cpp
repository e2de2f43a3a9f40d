// Frame cost of many waiting routines, and the heap allocations one frame
// makes once they are running (the goal is 0: a frame of waits must not
// touch the allocator).
//
// Every routine lives on one of 100 components; the frames are 1/60 s on
// the simulated clock. "allocs/frame" counts calls of the global operator
// new during the timed frames only.
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
std::size_t g_allocations = 0;
}  // namespace

// Every form of the global operator new counts, and every one pairs with
// the matching delete: a form left out would come from the runtime's own
// allocator and be freed by ours. Out of line, so the compiler never pairs
// an inlined malloc with an inlined free across a new-expression.
namespace {
void* Allocate(std::size_t size) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = AllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class BenchRoutineHost final : public engine::Component {
    ZARNEL_COMPONENT(BenchRoutineHost)
};

}  // namespace

ZARNEL_REGISTER(BenchRoutineHost, "BenchRoutineHost") {}

namespace {

constexpr int kHosts = 100;

engine::Routine WaitGameSeconds() {
    for (;;) co_await engine::WaitForSeconds(1e6f);
}

engine::Routine NextFrameLoop() {
    for (;;) co_await engine::NextFrame();
}

engine::Routine WaitRealSeconds() {
    for (;;) co_await engine::WaitForSecondsRealtime(1e6f);
}

template <engine::Routine (*Make)()>
void RunWaitingRoutines(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World::Reset();
    engine::Time::Reset(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
    std::vector<BenchRoutineHost*> hosts;
    for (int i = 0; i < kHosts; ++i)
        hosts.push_back(engine::World::Get().CreateGameObject("host")->AddComponent<BenchRoutineHost>());
    const int routines = static_cast<int>(state.range(0));
    for (int i = 0; i < routines; ++i) hosts[i % kHosts]->StartRoutine(Make());
    // Let the first frames settle (Start, scratch buffers reaching their size).
    for (int i = 0; i < 3; ++i) engine::Engine::Get().RunFrame();

    const std::size_t before = g_allocations;
    for (auto _ : state) engine::Engine::Get().RunFrame();
    const std::size_t allocations = g_allocations - before;

    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["routines"] = static_cast<double>(engine::World::Get().Routines().RunningCount());
    engine::World::Reset();
}

void BM_FrameWithRoutinesWaitingOnGameSeconds(benchmark::State& state) { RunWaitingRoutines<&WaitGameSeconds>(state); }
void BM_FrameWithRoutinesWaitingOnRealSeconds(benchmark::State& state) { RunWaitingRoutines<&WaitRealSeconds>(state); }
void BM_FrameWithRoutinesResumedEveryFrame(benchmark::State& state) { RunWaitingRoutines<&NextFrameLoop>(state); }

BENCHMARK(BM_FrameWithRoutinesWaitingOnGameSeconds)->Arg(0)->Arg(1000);
BENCHMARK(BM_FrameWithRoutinesWaitingOnRealSeconds)->Arg(1000);
BENCHMARK(BM_FrameWithRoutinesResumedEveryFrame)->Arg(1000);

// Starting and stopping one routine (and the tick that recycles its slot):
// the coroutine frame is its one allocation.
void BM_StartAndStopRoutine(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World::Reset();
    engine::Time::Reset(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
    auto* host = engine::World::Get().CreateGameObject("host")->AddComponent<BenchRoutineHost>();
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        host->StopRoutine(host->StartRoutine(WaitGameSeconds()));
        engine::World::Get().RunRoutines();
    }
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
    engine::World::Reset();
}
BENCHMARK(BM_StartAndStopRoutine);

}  // namespace

BENCHMARK_MAIN();
