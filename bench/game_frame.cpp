// The real game's frame, headless (the null renderer and the null sound
// backend, as `zarnel --headless` and the solver run it), on the shipped
// level 10 with its persistent prefabs (game controller, audio manager,
// background, effect pools):
//
//   BM_GameFrame_Play    the ball flung as the level's replay flings it and
//                        bouncing: contacts, sounds, pooled bursts, the
//                        trail, the background's glides
//   BM_GameFrame_Paused  the same level paused from its controller (time
//                        scales stopped; UI, tweens on real time and the
//                        frame loop still run)
//   BM_GameFrame_Menu    the main menu left idle, as a player who opens the
//                        game and looks: its animations, the background,
//                        any prompt it raises during the warm-up left open
//
// Each measures 600 frames after a warm-up, in a fresh session. Counters:
// allocsPerFrame, heap allocations per measured frame (operator new and,
// outside ASan builds, malloc; the goal is 0), and ballMoving, the share of
// the measured frames in which the ball moved (how much of it was play).
// ZARNEL_BENCH_ALLOC_TRACE=N prints the stacks of the first N allocations
// of the measured frames (support/CountingAllocator.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "bench/support/KeepBouncing.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/replay/Replay.h"
#include "game/level/LevelController.h"

namespace {

using namespace engine;
using zarnel_bench::BallAwake;
using zarnel_bench::KeepBouncing;

constexpr const char* kLevel = "content/replays/Pulsating10.json";
constexpr int kMeasuredFrames = 600;
// Long enough for every pool, list and buffer the bouncing needs to have
// had its first use and its largest size.
constexpr int kWarmUpFrames = 900;

struct Level {
    std::unique_ptr<HeadlessRunner> runner;
    std::string error;
};

// The level as its replay starts it, with the replay's first fling (and
// none of its later touches) fed in by hand, run to `frames`.
Level StartLevel(std::int64_t frames, bool bounce) {
    Level level;
    std::optional<Replay> replay = Replay::Load(kLevel, &level.error);
    if (!replay) return level;
    level.runner = std::make_unique<HeadlessRunner>(HeadlessOptions::For(*replay));
    if (!level.runner->LoadScene(replay->scene, &level.error)) {
        level.runner.reset();
        return level;
    }
    const std::int64_t firstFling = replay->touches.empty() ? 0 : replay->touches.front().frame;
    for (const ReplayTouch& t : replay->touches) {
        if (t.frame > firstFling + 2) break;
        level.runner->Step(t.frame - level.runner->Frame());
        level.runner->InjectTouch(t.record);
    }
    while (level.runner->Frame() < frames) {
        if (bounce) KeepBouncing();
        level.runner->Step();
        if (std::getenv("ZARNEL_BENCH_VERBOSE") && level.runner->Frame() % 20 == 0) {
            GameObject* ball = World::Get().FindWithTag("Player");
            std::fprintf(stderr, "frame %lld %s ball %s\n", static_cast<long long>(level.runner->Frame()),
                         World::Get().ActiveScene().path.c_str(),
                         BallAwake() ? "moving"
                         : ball      ? "still"
                                     : "gone");
        }
    }
    return level;
}

void Measure(benchmark::State& state, HeadlessRunner& runner, bool bounce) {
    int awake = 0;
    const std::size_t before = g_allocations;
    g_traceAllocations = true;
    for (auto _ : state) {
        if (bounce) KeepBouncing();
        runner.Step();
        state.PauseTiming();
        awake += BallAwake() ? 1 : 0;
        state.ResumeTiming();
    }
    g_traceAllocations = false;
    state.counters["allocsPerFrame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    // The share of the measured frames in which the ball moved.
    state.counters["ballMoving"] = static_cast<double>(awake) / static_cast<double>(state.iterations());
}

void BM_GameFrame_Play(benchmark::State& state) {
    Level level = StartLevel(kWarmUpFrames, true);
    if (!level.runner) {
        state.SkipWithError(("level 10 did not start: " + level.error).c_str());
        return;
    }
    Measure(state, *level.runner, true);
}
BENCHMARK(BM_GameFrame_Play)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Paused(benchmark::State& state) {
    Level level = StartLevel(100, false);
    LevelController* controller = level.runner ? World::Get().FindObjectOfType<LevelController>() : nullptr;
    if (!controller) {
        state.SkipWithError(("level 10 did not start: " + level.error).c_str());
        return;
    }
    controller->PauseLevel();
    level.runner->Step(60);
    Measure(state, *level.runner, false);
    controller->ResumeLevel();
}
BENCHMARK(BM_GameFrame_Paused)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_GameFrame_Menu(benchmark::State& state) {
    HeadlessRunner runner;  // the shipped build list with its persistent prefabs
    std::string error;
    if (!runner.LoadScene("content/scenes/MainMenu.json", &error)) {
        state.SkipWithError(("the main menu did not start: " + error).c_str());
        return;
    }
    runner.Step(kWarmUpFrames);
    Measure(state, runner, false);
}
BENCHMARK(BM_GameFrame_Menu)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
