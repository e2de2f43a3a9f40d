// bench_startup: time from process start to the first presented frame, and
// peak memory, of the game against the floor — a minimal SDL2 + OpenGL
// program that opens the same window and presents one cleared frame
// (bench_floor_gl). Both run on SDL's offscreen driver (EGL on Mesa's
// software renderer, no display needed), once with Mesa's shader cache as it
// is and once with it disabled (MESA_SHADER_CACHE_DISABLE=true: every shader
// compiles from source, as on a first start).
//
//   bench_startup [--runs N] [--scene PATH|INDEX]
//
// Goal: the game's first frame within 1.25 × the floor's time and its peak
// resident memory within 1.3 × the floor's. The time is measured from just
// before the child is spawned to the CLOCK_MONOTONIC instant the child
// reports for its first presented frame ("firstFrameMonotonic" in its stdout,
// which `zarnel --stats` prints in its exit line); a child that reports only
// "process_start_to_first_frame_ms" (the kernel's start time, 10 ms grain) is
// taken at its word, and one that reports neither is timed to its exit; the
// table marks both. Peak memory is the
// child's ru_maxrss from wait4. Each figure is the median of N runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

double Monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Sample {
    bool ok = false;
    double firstFrame = 0;  // seconds from spawn
    bool reported = false;  // the child reported its first frame exactly
    bool coarse = false;    // … or only to the kernel's 10 ms grain (else: time to exit)
    long peakKiB = 0;
    std::string error;
};

std::optional<double> FindNumber(const std::string& text, const std::string& key) {
    const std::string quoted = "\"" + key + "\":";
    std::size_t at = text.find(quoted);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(text.c_str() + at + quoted.size(), nullptr);
}

// Runs `argv` with `extraEnv` added to this process's environment; the
// child's stdout goes to a pipe, its stderr to /dev/null.
Sample Run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    Sample s;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        const bool overridden = std::any_of(extraEnv.begin(), extraEnv.end(),
                                            [&](const std::string& x) { return x.substr(0, x.find('=')) == key; });
        if (!overridden) envStore.push_back(kv);
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, args;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = argv;
    for (auto& a : argStore) args.push_back(a.data());
    args.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
        s.error = "pipe failed";
        return s;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const double start = Monotonic();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        s.error = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
        return s;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double end = Monotonic();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        s.error = argStore[0] + " failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return s;
    }
    s.ok = true;
    s.peakKiB = usage.ru_maxrss;
    if (std::optional<double> at = FindNumber(text, "firstFrameMonotonic"); at && *at >= start) {
        s.firstFrame = *at - start;
        s.reported = true;
    } else if (std::optional<double> ms = FindNumber(text, "process_start_to_first_frame_ms")) {
        // The kernel's start time has a 10 ms grain: usable, but coarse.
        s.firstFrame = *ms / 1000.0;
        s.coarse = true;
    } else {
        s.firstFrame = end - start;
    }
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
    bool ok = false;
    double firstFrameMs = 0;
    double peakMiB = 0;
    bool reported = true;
    bool coarse = false;
    std::string error;
};

Figures Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env, int runs) {
    Figures f;
    std::vector<double> times, rss;
    for (int i = 0; i < runs; ++i) {
        Sample s = Run(argv, env);
        if (!s.ok) {
            f.error = s.error;
            return f;
        }
        times.push_back(s.firstFrame * 1000.0);
        rss.push_back(static_cast<double>(s.peakKiB) / 1024.0);
        f.reported = f.reported && s.reported;
        f.coarse = f.coarse || s.coarse;
    }
    f.ok = true;
    f.firstFrameMs = Median(times);
    f.peakMiB = Median(rss);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string scene = "0";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--scene PATH|INDEX]\n");
            return 2;
        }
    }
    // Both programs sit in the build folder beside this one.
    const fs::path dir = fs::absolute(fs::path(argv[0])).parent_path();
    const std::string game = (dir / "zarnel").string(), floor = (dir / "bench_floor_gl").string();
    for (const std::string& p : {game, floor}) {
        if (!fs::exists(p)) {
            std::fprintf(stderr, "bench_startup: %s is missing; build it first\n", p.c_str());
            return 1;
        }
    }
    const std::vector<std::string> gameArgs = {game, "--frames", "1", "--stats", "--scene", scene, "--size", "540x960"};
    const std::vector<std::string> floorArgs = {floor};

    std::printf("%-6s %-8s %14s %12s\n", "cache", "program", "first frame", "peak RSS");
    bool allMet = true, anyUnreported = false, anyCoarse = false;
    for (const bool cold : {false, true}) {
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                        "ASAN_OPTIONS=detect_leaks=0"};
        if (cold) env.push_back("MESA_SHADER_CACHE_DISABLE=true");
        const Figures g = Measure(gameArgs, env, runs), f = Measure(floorArgs, env, runs);
        const char* cache = cold ? "cold" : "warm";
        if (!g.ok || !f.ok) {
            std::fprintf(stderr, "bench_startup (%s): %s\n", cache, (!g.ok ? g.error : f.error).c_str());
            return 1;
        }
        for (const auto& [name, fig] : {std::pair{"zarnel", g}, std::pair{"floor", f}})
            std::printf("%-6s %-8s %11.1f ms%s %8.1f MiB\n", cache, name, fig.firstFrameMs,
                        fig.reported ? " "
                        : fig.coarse ? "~"
                                     : "*",
                        fig.peakMiB);
        anyUnreported = anyUnreported || (!g.reported && !g.coarse) || (!f.reported && !f.coarse);
        anyCoarse = anyCoarse || g.coarse || f.coarse;
        const double timeRatio = g.firstFrameMs / f.firstFrameMs, rssRatio = g.peakMiB / f.peakMiB;
        const bool met = timeRatio <= 1.25 && rssRatio <= 1.3;
        allMet = allMet && met;
        std::printf("%-6s ratios: time %.2f× (goal ≤ 1.25), RSS %.2f× (goal ≤ 1.3): %s\n", cache, timeRatio, rssRatio,
                    met ? "met" : "MISSED");
    }
    if (anyCoarse) std::printf("(~ the program's own figure from the kernel's start time, 10 ms grain)\n");
    if (anyUnreported) std::printf("(* timed to the program's exit: it reported no first-frame time)\n");
    return allMet ? 0 : 3;
}
