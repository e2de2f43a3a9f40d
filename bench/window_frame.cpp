// The real game's frames in a window (SDL's offscreen driver unless
// SDL_VIDEODRIVER names another, Mesa's GL, OpenAL on its null driver unless
// ALSOFT_DRIVERS names another), with its allocations counted by the shared
// object that asked (support/CountingAllocator.h): the game's own code is
// this executable (the engine and the game are linked in), apart from the
// GL driver, SDL and OpenAL, on every thread.
//
//   window_frame [--size WxH] [--frames N]
//   window_frame --pack [--size WxH]
//
// Scenes, each in a fresh session and window:
//   menu     the main menu left idle, N frames after a warm-up of 900
//   level    level 10 with its replay's first fling, the ball then kept
//            bouncing (support/KeepBouncing.h: contacts, sounds, bursts,
//            the trail, the background's glides), N frames after a warm-up
//            of 900
//   paused   level 10 paused from its controller, N frames
// Each prints its frames, the presented frame time (median, swap to swap,
// no limiter) and allocations per frame by object. Goal: 0 in the
// executable's row. ZARNEL_BENCH_ALLOC_TRACE=N prints the stacks of the
// first N allocations of that row. Exit status 3 when that row is not 0, 1 on a failure.
//
// --pack plays every level of PULSATING by its replay in one session and
// window, each level reached by the win of the one before (as a player plays
// on, Session::PlayOnLoad), and prints the peak RSS of the whole run against
// bench_floor_gl's (beside this executable) at the same size, and the glyph
// atlases live at its end. Goal: ≤ 1.6 ×
// the floor at 1080 × 1920. Exit status 3 when it is missed.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "bench/support/KeepBouncing.h"
#include "engine/app/AppWindow.h"
#include "engine/app/Session.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/replay/Replay.h"
#include "game/level/LevelController.h"

namespace {

using namespace engine;

constexpr const char* kLevelReplay = "content/replays/Pulsating10.json";

struct Figures {
    std::int64_t frames = 0;
    double medianFrameMs = 0;
    std::size_t byLibrary[kMaxLibraries] = {};
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class Run {
public:
    Run(int width, int height, std::uint64_t seed) {
        SessionOptions so;
        so.mode = SessionMode::Window;
        so.width = width;
        so.height = height;
        so.seed = seed;
        session_ = std::make_unique<Session>(so);
        bool noDisplay = false;
        window_ = AppWindow::Open(width, height, &error, &noDisplay);
        if (!window_) return;
        const glm::ivec2 size = window_->DrawableSize();
        session_->SetScreenSize(size.x, size.y);
        session_->Systems().input().AddFeeder(window_.get());
    }
    ~Run() {
        session_.reset();  // its renderers talk to the window's context
        window_.reset();
    }

    bool Load(const std::string& scene) {
        if (!window_) return false;
        if (!session_->LoadScene(scene, &error)) return false;
        AudioSystem::Get().OpenDeviceLater();
        return true;
    }

    void Frame(bool bounce = false) {
        if (bounce) zarnel_bench::KeepBouncing();
        const ReplayPlayer* player = session_->Player();
        session_->StepFrame(player ? player->NextFrameTime() : Replay::kDefaultFrameTime);
        window_->Swap();
        (void)window_->TakeWindowEvents();
    }

    // `frames` frames, their allocations counted by library.
    Figures Measure(std::int64_t frames, bool bounce = false) {
        Figures f;
        std::size_t before[kMaxLibraries];
        for (int i = 0; i < kMaxLibraries; ++i) before[i] = g_libraryAllocations[i].count.load();
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(frames));
        g_traceObject = ExecutableBase();
        g_traceAllocations = true;
        g_attributeAllocations = true;
        double last = Now();
        for (; f.frames < frames; ++f.frames) {
            Frame(bounce);
            const double now = Now();
            times.push_back(now - last);
            last = now;
        }
        g_attributeAllocations = false;
        g_traceAllocations = false;
        for (int i = 0; i < kMaxLibraries; ++i) f.byLibrary[i] = g_libraryAllocations[i].count.load() - before[i];
        if (!times.empty()) {
            std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
            f.medianFrameMs = 1e3 * times[times.size() / 2];
        }
        return f;
    }

    Session& session() { return *session_; }
    std::string error;

private:
    std::unique_ptr<Session> session_;
    std::unique_ptr<AppWindow> window_;
};

// Prints the figures; true when the executable's row is 0.
bool Print(const char* scene, const Figures& f) {
    std::printf("%-7s %lld frames, presented every %.2f ms (median)\n", scene, static_cast<long long>(f.frames),
                f.medianFrameMs);
    bool clean = true;
    for (int i = 0; i < kMaxLibraries; ++i) {
        const void* base = g_libraryAllocations[i].base.load();
        if (!base || f.byLibrary[i] == 0) continue;
        const bool game = base == ExecutableBase();
        if (game) clean = false;
        const char* path = g_libraryAllocations[i].path;
        const char* slash = std::strrchr(path, '/');
        std::printf("        %10.2f allocations a frame  %s\n",
                    static_cast<double>(f.byLibrary[i]) / static_cast<double>(std::max<std::int64_t>(f.frames, 1)),
                    game    ? "the game (this executable)"
                    : slash ? slash + 1
                            : path);
    }
    if (clean) std::printf("        0 allocations a frame in the game's own code\n");
    return clean;
}

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The floor's peak RSS at `width` × `height`, 0 when it cannot be run.
long FloorRssKiB(int width, int height) {
    const std::filesystem::path floor =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench_floor_gl";
    const std::string command = floor.string() + " --size " + std::to_string(width) + "x" + std::to_string(height);
    FILE* out = popen(command.c_str(), "r");
    if (!out) return 0;
    char line[512] = {};
    long rss = 0;
    while (std::fgets(line, sizeof line, out))
        if (const char* at = std::strstr(line, "\"peak_rss_kib\": ")) rss = std::atol(at + 16);
    pclose(out);
    return rss;
}

// The PULSATING pack played through as a player plays on. Returns the exit status.
int Pack(int width, int height) {
    std::vector<Replay> chain;
    std::string error;
    for (int n = 1; n <= 10; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "content/replays/Pulsating%02d.json", n);
        std::optional<Replay> replay = Replay::Load(path, &error);
        if (!replay) {
            std::fprintf(stderr, "window_frame: %s: %s\n", path, error.c_str());
            return 1;
        }
        chain.push_back(std::move(*replay));
    }
    std::size_t won = 0;
    std::int64_t frames = 0;
    {
        Run run(width, height, chain.front().seed);
        SceneManager::sceneLoaded->AddListener([&won](const SceneInfo&) {
            if (LevelController* c = LevelController::Instance()) c->playerWon.AddListener([&won] { ++won; });
        });
        run.session().PlayOnLoad(chain.front());
        if (!run.Load(chain.front().scene)) {
            std::fprintf(stderr, "window_frame: level 1 did not start: %s\n", run.error.c_str());
            return 1;
        }
        std::int64_t limit = 0;
        for (const Replay& replay : chain) limit += replay.PlaybackLength() + 600;
        std::size_t played = 0;
        while (played < chain.size() && run.session().Frame() < limit) {
            run.Frame();
            if (won > played && ++played < chain.size()) run.session().PlayOnLoad(chain[played]);
        }
        // The last win's banner and the load after it.
        for (int i = 0; i < 180; ++i) run.Frame();
        frames = run.session().Frame();
    }
    const long game = PeakRssKiB(), floor = FloorRssKiB(width, height);
    std::printf("pack    %zu of %zu levels won in %lld frames at %dx%d\n", won, chain.size(),
                static_cast<long long>(frames), width, height);
    std::printf("        peak RSS %.1f MiB, floor %.1f MiB: %.2fx (goal 1.6x)\n", game / 1024.0, floor / 1024.0,
                floor > 0 ? static_cast<double>(game) / static_cast<double>(floor) : 0.0);
    if (const engine::Font* font = engine::Font::Default())
        std::printf("        %zu glyph atlases live at the end (%.2f MiB of pixels)\n", font->AtlasCount(),
                    static_cast<double>(font->AtlasBytes()) / (1024.0 * 1024.0));
    if (won < chain.size() || floor <= 0) return 1;
    return static_cast<double>(game) <= 1.6 * static_cast<double>(floor) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1080, height = 1920;
    std::int64_t frames = 600;
    bool pack = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pack") == 0) {
            pack = true;
            continue;
        }
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
            ++i;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: window_frame [--size WxH] [--frames N] | --pack [--size WxH]\n");
            return 1;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (pack) return Pack(width, height);
    // The first backtrace loads its unwinder; not in a measured frame.
    void* warm[4];
    (void)backtrace(warm, 4);

    bool clean = true;
    {
        Run run(width, height, 0);
        if (!run.Load("content/scenes/MainMenu.json")) {
            std::fprintf(stderr, "window_frame: the main menu did not start: %s\n", run.error.c_str());
            return 1;
        }
        for (int i = 0; i < 900; ++i) run.Frame();
        clean &= Print("menu", run.Measure(frames));
    }
    std::string error;
    std::optional<Replay> replay = Replay::Load(kLevelReplay, &error);
    if (!replay || replay->touches.empty()) {
        std::fprintf(stderr, "window_frame: %s: %s\n", kLevelReplay, error.c_str());
        return 1;
    }
    {
        Run run(width, height, replay->seed);
        if (!run.Load(replay->scene)) {
            std::fprintf(stderr, "window_frame: level 10 did not start: %s\n", run.error.c_str());
            return 1;
        }
        // The replay's first fling (none of its later touches, which would
        // win the level), then the ball kept bouncing through a warm-up.
        Replay fling = *replay;
        const std::int64_t flung = fling.touches.front().frame + 2;
        std::erase_if(fling.touches, [flung](const ReplayTouch& t) { return t.frame > flung; });
        run.session().Play(fling);
        while (run.session().Frame() <= flung) run.Frame();
        for (int i = 0; i < 900; ++i) run.Frame(true);
        clean &= Print("level", run.Measure(frames, true));
    }
    {
        Run run(width, height, replay->seed);
        if (!run.Load(replay->scene)) return 1;
        for (int i = 0; i < 100; ++i) run.Frame();
        LevelController* level = World::Get().FindObjectOfType<LevelController>();
        if (!level) return 1;
        level->PauseLevel();
        for (int i = 0; i < 60; ++i) run.Frame();
        clean &= Print("paused", run.Measure(frames));
    }
    return clean ? 0 : 3;
}
