// The UI demo scene's frame on the null renderer (what headless runs and the
// CPU side of a window frame pay for the UI): layout checks, pointer events,
// selectable states, fades, and the canvases' draw lists.
//
//   BM_UiFrame_Idle   nothing touches the screen
//   BM_UiFrame_Drag   a finger held on the level list, dragging it up and
//                     down every frame (hits, hover, drag, layout of the
//                     moved content, clipping)
// Counter allocsPerFrame: heap allocations per frame once warm (the goal is 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

std::unique_ptr<HeadlessRunner> Start() {
    HeadlessOptions options;
    options.buildList = {"content/scenes/UiDemo.json"};
    options.persistent = std::vector<std::string>{};
    auto runner = std::make_unique<HeadlessRunner>(options);
    std::string error;
    if (!runner->LoadScene("content/scenes/UiDemo.json", &error)) return nullptr;
    runner->Step(120);  // the panel has opened; every atlas and buffer has its size
    return runner;
}

void BM_UiFrame_Idle(benchmark::State& state) {
    auto runner = Start();
    if (!runner) {
        state.SkipWithError("the UI demo scene did not load");
        return;
    }
    const std::size_t before = g_allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        runner->Step();
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(g_allocations - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UiFrame_Idle);

void BM_UiFrame_Drag(benchmark::State& state) {
    auto runner = Start();
    GameObject* list = runner ? World::Get().Find("LevelList") : nullptr;
    if (!list) {
        state.SkipWithError("the UI demo scene did not load");
        return;
    }
    const glm::vec2 middle = list->GetComponent<RectTransform>()->ScreenRect().center();
    runner->InjectTouch(0, TouchPhase::Began, middle);
    runner->Step();
    // One full swing first, so every buffer the swing needs has grown.
    for (int i = 0; i < 60; ++i) {
        runner->InjectTouch(0, TouchPhase::Moved, middle + glm::vec2(0.f, (i % 30 < 15 ? 1.f : -1.f) * 120.f));
        runner->Step();
    }
    const std::size_t before = g_allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        runner->InjectTouch(0, TouchPhase::Moved, middle + glm::vec2(0.f, (frames % 30 < 15 ? 1.f : -1.f) * 120.f));
        runner->Step();
        ++frames;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(g_allocations - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UiFrame_Drag);

}  // namespace

BENCHMARK_MAIN();
