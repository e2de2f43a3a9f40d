// What a return to the foreground costs the frame it lands in: a level of
// the shipped game with its persistent objects, the desktop's reminders
// with their schedule file and timers (stand-in programs that exit at once,
// so the worker's spawns run as they would), and the frame timed with and
// without a pause and return before it. The return cancels and schedules a
// week (and the game's other pause listeners run); the file and the
// programs are the worker's, off the main thread. Each timed frame starts
// with the worker idle, as a player's return finds it (returns are seconds
// apart, a batch takes milliseconds), so both figures are the main thread's.
//
//   BM_Frame_Plain              one frame of the level
//   BM_Frame_ForegroundReturn   the same frame after a pause and a return
//
// Goal: ForegroundReturn within 1 ms of Plain.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/storage/Folders.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Stand-ins for systemd-run and systemctl, first on PATH for the process.
const fs::path& StubBin() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("zarnel-bench-services-" + std::to_string(::getpid()));
        fs::create_directories(d);
        for (const char* name : {"systemd-run", "systemctl"}) {
            std::ofstream(d / name) << "#!/bin/sh\nexit 0\n";
            ::chmod((d / name).c_str(), 0755);
        }
        const char* path = ::getenv("PATH");
        ::setenv("PATH", (d.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        return d;
    }();
    return dir;
}

std::unique_ptr<HeadlessRunner> Start() {
    StubBin();
    HeadlessOptions options;  // the shipped build list with its persistent prefabs
    auto runner = std::make_unique<HeadlessRunner>(options);
    NotificationService::Use(std::make_unique<DesktopNotificationService>(DesktopNotificationService::Options{
        DesktopNotificationService::Timers::Always, DesktopNotificationService::DefaultFile()}));
    std::string error;
    if (!runner->LoadScene("content/scenes/Pulsating01.json", &error)) return nullptr;
    runner->Step(120);
    return runner;
}

void WaitForTheWorker(benchmark::State& state) {
    state.PauseTiming();
    if (auto* desktop = dynamic_cast<DesktopNotificationService*>(&NotificationService::Get())) desktop->WaitIdle();
    state.ResumeTiming();
}

// One frame a measured iteration, each after `before` (nothing for the plain
// frame; a pause and a return for the other).
template <class Before>
void TimeFrames(benchmark::State& state, Before before) {
    auto runner = Start();
    if (!runner) {
        state.SkipWithError("level 1 did not load");
        return;
    }
    for (auto _ : state) {
        WaitForTheWorker(state);
        before();
        runner->Step();
    }
    if (auto* desktop = dynamic_cast<DesktopNotificationService*>(&NotificationService::Get())) {
        desktop->WaitIdle();
        state.counters["batches"] = desktop->batchesRun();
    }
}

void BM_Frame_Plain(benchmark::State& state) {
    TimeFrames(state, [] {});
}
BENCHMARK(BM_Frame_Plain)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_Frame_ForegroundReturn(benchmark::State& state) {
    TimeFrames(state, [] {
        Engine::Get().ApplicationPause(true);
        Engine::Get().ApplicationPause(false);
    });
}
// Each return's batch starts eight programs before the next may be timed.
BENCHMARK(BM_Frame_ForegroundReturn)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
