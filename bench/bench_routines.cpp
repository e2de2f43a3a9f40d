// Frame cost of many waiting routines, and the heap allocations one frame
// makes once they are running (the goal is 0: a frame of waits must not
// touch the allocator).
//
// Every routine lives on one of 100 components; the frames are 1/60 s on
// the simulated clock. "allocs/frame" counts calls of the global operator
// new during the timed frames only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "bench/BenchSession.h"
#include "bench/support/CountingAllocator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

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
    zarnel_bench::FreshSession();
    engine::Time::UseClock(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
    std::vector<BenchRoutineHost*> hosts;
    hosts.reserve(kHosts);
    for (int i = 0; i < kHosts; ++i)
        hosts.push_back(engine::World::Get().CreateGameObject("host")->AddComponent<BenchRoutineHost>());
    const int routines = static_cast<int>(state.range(0));
    for (int i = 0; i < routines; ++i) hosts[i % kHosts]->StartRoutine(Make());
    // Let the first frames settle (Start, scratch buffers reaching their size).
    for (int i = 0; i < 3; ++i) engine::Engine::Get().RunFrame();

    const std::size_t before = g_allocations;
    for (auto _ : state) engine::Engine::Get().RunFrame();
    const std::size_t allocations = g_allocations - before;

    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["routines"] = static_cast<double>(engine::World::Get().Routines().RunningCount());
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
    zarnel_bench::FreshSession();
    engine::Time::UseClock(std::make_shared<engine::SimulatedClock>(1.0 / 60.0));
    auto* host = engine::World::Get().CreateGameObject("host")->AddComponent<BenchRoutineHost>();
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        host->StopRoutine(host->StartRoutine(WaitGameSeconds()));
        engine::World::Get().RunRoutines();
    }
    state.counters["allocs/start"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartAndStopRoutine);

}  // namespace

BENCHMARK_MAIN();
