// The cost of streaming the music: the game's mainMusic (generated at build
// time) looping on a real OpenAL Soft device (its null driver, which mixes
// in real time, unless ALSOFT_DRIVERS names another), one frame every
// 1/60 s of real time, as the game's end-of-frame audio step runs it.
//
//   BM_MusicStreamFrame/<pitch %>  the audio step of one frame
//                                  (Audio::Advance: the queue's refill),
//                                  its mean time and (medianUs) a frame's
//                                  that queues no block
//
// Each measures 600 frames (10 s of music at pitch 1, 30 s at pitch 3)
// after a warm-up in which every buffer of the ring has been filled once.
// Counters: gameAllocsPerFrame, heap allocations per measured frame by the
// game's own code (this executable; the goal is 0: the refill reads into one
// block the backend keeps, which AL copies into the buffer's own storage);
// allocsPerFrame, all of them, on any thread (OpenAL Soft 1.19 allocates a
// small list entry for every buffer it queues, one a block); blocksPerFrame,
// how many blocks the frames queued; starved, the warnings of a queue that
// ran dry (the goal is 0).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSession.h"
#include "bench/support/CountingAllocator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using namespace engine;
constexpr int kWarmUpFrames = 120;

void BM_MusicStreamFrame(benchmark::State& state) {
    zarnel_bench::FreshSession();
    if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    std::unique_ptr<Audio> device = Audio::CreateOpenAl(&error);
    if (!device) {
        state.SkipWithError(("no OpenAL device: " + error).c_str());
        return;
    }
    Audio::Use(std::move(device));
    std::filesystem::path file;
    std::shared_ptr<AudioClip> clip;
    if (AudioClip::Resolve("generated:sounds/mainMusic.wav", &file, &error)) clip = AudioClip::LoadFile(file, &error);
    if (!clip || !clip->streams()) {
        state.SkipWithError(clip ? "mainMusic does not stream" : ("no mainMusic: " + error).c_str());
        return;
    }
    Log::SetEcho(false);
    Log::ClearBuffer();
    AudioSource* source = World::Get().CreateGameObject("Music")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetPitch(static_cast<float>(state.range(0)) / 100.f);
    source->Play();

    Audio& audio = Audio::Get();
    auto next = std::chrono::steady_clock::now();
    auto frame = [&] {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        frame();
        audio.Advance(1.0 / 60.0);
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    const float startTime = source->time();
    const std::size_t before = g_allocations;
    const std::size_t gameBefore = ExecutableAllocations();
    g_traceObject = ExecutableBase();
    g_traceAllocations = true;
    g_attributeAllocations = true;
    for (auto _ : state) {
        frame();
        const auto start = std::chrono::steady_clock::now();
        audio.Advance(1.0 / 60.0);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(times.back());
    }
    g_attributeAllocations = false;
    g_traceAllocations = false;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["gameAllocsPerFrame"] = static_cast<double>(ExecutableAllocations() - gameBefore) / frames;
    state.counters["allocsPerFrame"] = static_cast<double>(g_allocations - before) / frames;
    // Clip seconds played over the measured frames, in blocks.
    float played = source->time() - startTime;
    if (played < 0.f) played += clip->length();
    state.counters["blocksPerFrame"] = played / OpenAlAudio::kStreamBufferSeconds / frames;
    // Most frames queue nothing; the median is what such a frame costs.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    state.counters["medianUs"] = times.empty() ? 0.0 : 1e6 * times[times.size() / 2];
    state.counters["starved"] = static_cast<double>(Log::Count("ran out of queued sound"));
    zarnel_bench::EndObjects();
    Audio::Use(nullptr);
}
BENCHMARK(BM_MusicStreamFrame)->Arg(100)->Arg(300)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
