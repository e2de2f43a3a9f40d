// bench_startup: the game's start as a player starts it, against the floor —
// a bare SDL2 + OpenGL program that opens a window and presents one cleared
// frame (bench_floor_gl). Both run on SDL's offscreen driver (EGL on Mesa's
// software renderer, no display needed) with the null sound driver.
//
//   bench_startup [--runs N] [--frames N] [--scene S] [--size WxH]
//                 [--game-arg ARG]... [--game PATH] [--floor PATH] [--floor-draws]
//                 [--cpus all|pinned|both] [--cache warm|cold|both] [--pin A,B]
//
// By default `zarnel --frames 1 --stats` with no scene argument (the start a
// player gets), 540 × 960, 11 runs of each program per configuration. A
// configuration is a CPU set (the cores this benchmark may use, or pinned to
// two cores as `taskset -c 0,1` would; --pin names others) and a Mesa shader cache (warm, as it is; cold,
// MESA_SHADER_CACHE_DISABLE=true: every shader compiles from source, as on a
// first start). The runs of the two programs alternate (game, floor, floor,
// game, …) so a load that comes and goes hits both alike.
//
// Figures per program, median and spread (min–max) over the runs:
//   first frame  spawn → the CLOCK_MONOTONIC instant the program reports its
//                first frame presented (glFinish after the swap): the game
//                in its --stats exit line, the floor in its JSON line
//   exit         spawn → the program's exit (wait4), the whole process
//   peak RSS     ru_maxrss of the child
// and the ratios game / floor of the medians. Goals: first frame and exit
// ≤ 1.25 × the floor with a warm cache, ≤ 1.5 × cold; peak RSS ≤ 1.3 ×.
// Then the game's own start, median milliseconds of each step from the one
// before (spawn → the first static initialiser is exec and the dynamic
// loader) with the growth of the heap in use and of resident memory in it,
// and the time spent in recurring work up to the first frame (shader
// compiles or program binary loads, clip loads, each component type's Awake
// and Start).
//
// Other targets: --scene picks the scene, --frames how many frames run
// before the exit (the first frame presented is timed either way), and
// --game-arg hands the game any further flag, so a later start-up scene or
// a menu's first interactive frame is measured the same way. --floor-draws
// makes the floor draw one blended, textured triangle too (bench_floor_gl
// --draw): on a software renderer that wakes the shader compiler, the part of
// the game's start any program that draws pays. Exit status:
// 0 when every goal is met, 3 when one is missed, 1 on a failure.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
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
    double spawn = 0;       // monotonic seconds
    double firstFrame = 0;  // seconds from spawn
    double exit = 0;        // seconds from spawn
    long peakKiB = 0;
    nlohmann::json report;  // the line that held firstFrameMonotonic
    std::string error;
};

// The first line of `text` that parses as JSON and holds the key, searched
// at any depth one level down ("stats" in the game's exit line).
std::optional<nlohmann::json> FindReport(const std::string& text, double* firstFrameMonotonic) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        for (const nlohmann::json* at : {&j, j.contains("stats") ? &j["stats"] : nullptr}) {
            if (at && at->is_object() && at->contains("firstFrameMonotonic")) {
                *firstFrameMonotonic = (*at)["firstFrameMonotonic"].get<double>();
                return *at;
            }
        }
    }
    return std::nullopt;
}

// Runs `argv` with `extraEnv` over this process's environment; the child's
// stdout goes to a pipe, its stderr to /dev/null.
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

    s.spawn = Monotonic();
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
    s.exit = Monotonic() - s.spawn;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        s.error = argStore[0] + " failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return s;
    }
    double presented = 0;
    std::optional<nlohmann::json> report = FindReport(text, &presented);
    if (!report || presented < s.spawn) {
        s.error = argStore[0] + " reported no first-frame time (firstFrameMonotonic)";
        return s;
    }
    s.ok = true;
    s.firstFrame = presented - s.spawn;
    s.peakKiB = usage.ru_maxrss;
    s.report = std::move(*report);
    return s;
}

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread Of(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

struct Series {
    std::vector<double> firstFrameMs, exitMs, peakMiB;
    std::vector<Sample> samples;
    void Add(const Sample& s) {
        firstFrameMs.push_back(s.firstFrame * 1000.0);
        exitMs.push_back(s.exit * 1000.0);
        peakMiB.push_back(static_cast<double>(s.peakKiB) / 1024.0);
        samples.push_back(s);
    }
};

void PrintRow(const char* name, const Series& s) {
    const Spread f = Of(s.firstFrameMs), e = Of(s.exitMs), m = Of(s.peakMiB);
    std::printf(
        "  %-7s first frame %6.1f ms (%5.1f–%5.1f)  exit %6.1f ms (%5.1f–%5.1f)  peak RSS %6.1f MiB (%5.1f–%5.1f)\n",
        name, f.median, f.min, f.max, e.median, e.min, e.max, m.median, m.min, m.max);
}

// The game's own start, from its --stats "startup" record.
void PrintBreakdown(const Series& game) {
    // Marks in the order the runs passed them; each step is measured from
    // the one before it, in every run, and the medians are printed.
    std::vector<std::string> order = {"exec and loading (spawn → first static initialiser)"};
    std::map<std::string, std::vector<double>> steps, heapGrowth, residentGrowth;
    std::map<std::string, std::vector<double>> totals;
    std::map<std::string, int> counts;
    for (const Sample& s : game.samples) {
        const nlohmann::json& st = s.report.contains("startup") ? s.report["startup"] : nlohmann::json();
        if (!st.is_object()) continue;
        double last = st.value("processStart", s.spawn);
        double lastHeap = 0, lastResident = 0;
        steps[order[0]].push_back((last - s.spawn) * 1000.0);
        for (const nlohmann::json& m : st.value("marks", nlohmann::json::array())) {
            const std::string name = m[0].get<std::string>();
            const double at = m[1].get<double>();
            if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
            steps[name].push_back((at - last) * 1000.0);
            last = at;
            // The heap in use and the resident memory at the mark (absent
            // in older builds).
            if (m.size() > 3 && m[2].is_number() && m[3].is_number()) {
                const double heap = m[2].get<double>(), resident = m[3].get<double>();
                heapGrowth[name].push_back(heap - lastHeap);
                residentGrowth[name].push_back(resident - lastResident);
                lastHeap = heap;
                lastResident = resident;
            }
        }
        std::map<std::string, double> perRun;
        for (const nlohmann::json& t : st.value("totals", nlohmann::json::array())) {
            const std::string kind = t[0].get<std::string>(), detail = t[1].get<std::string>();
            const double ms = t[2].get<double>();
            const int count = t[3].get<int>();
            perRun[kind] += ms;
            if (&s == &game.samples.front()) counts[kind] += count;
            if (!detail.empty()) {
                perRun[kind + ": " + detail] += ms;
                counts[kind + ": " + detail] = count;
            }
        }
        for (const auto& [k, ms] : perRun) totals[k].push_back(ms);
    }
    if (steps.empty()) {
        std::printf("  (the game printed no start-up record)\n");
        return;
    }
    std::printf("  the game's start, median of each step: ms, growth of the heap and of resident memory (MiB):\n");
    for (const std::string& name : order) {
        std::printf("    %7.2f  ", Of(steps[name]).median);
        if (heapGrowth.count(name))
            std::printf("%+6.2f %+6.2f  ", Of(heapGrowth[name]).median, Of(residentGrowth[name]).median);
        else
            std::printf("               ");
        std::printf("%s\n", name.c_str());
    }
    std::vector<double> heapAtExit;
    for (const Sample& s : game.samples) {
        if (s.report.contains("heapMiB")) heapAtExit.push_back(s.report["heapMiB"].get<double>());
    }
    if (!heapAtExit.empty()) std::printf("  heap in use at exit: %.2f MiB (median)\n", Of(heapAtExit).median);
    std::printf("  inside it, median ms up to the first frame (the largest):\n");
    std::vector<std::pair<double, std::string>> sorted;
    sorted.reserve(totals.size());
    for (const auto& [k, v] : totals) sorted.emplace_back(Of(v).median, k);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < sorted.size() && i < 16; ++i) {
        const int count = counts[sorted[i].second];
        std::printf("    %7.2f  %s", sorted[i].first, sorted[i].second.c_str());
        if (count > 1) std::printf(" (×%d)", count);
        std::printf("\n");
    }
}

// "all cores" is the set this benchmark was started with (so a
// `taskset -c 2-14 bench_startup` leaves cores 0 and 1 alone); "pinned" is
// the two cores of --pin (0 and 1 unless named), as on a 2-core machine.
bool Pin(bool pinned, const cpu_set_t& inherited, const std::vector<int>& cores, std::string* error) {
    cpu_set_t set = inherited;
    if (pinned) {
        CPU_ZERO(&set);
        for (int c : cores) CPU_SET(c, &set);
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        *error = std::string("sched_setaffinity: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_startup [--runs N] [--frames N] [--scene S] [--size WxH] [--game-arg ARG]...\n"
                 "                     [--game PATH] [--floor PATH] [--floor-draws] [--cpus all|pinned|both] "
                 "[--cache warm|cold|both] [--pin A,B]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 11;
    std::string frames = "1", size = "540x960", cpus = "both", cache = "both";
    std::optional<std::string> scene;
    std::vector<std::string> extra;
    bool floorDraws = false;
    std::vector<int> pinCores = {0, 1};
    cpu_set_t inherited;
    CPU_ZERO(&inherited);
    if (sched_getaffinity(0, sizeof inherited, &inherited) != 0) {
        std::fprintf(stderr, "bench_startup: sched_getaffinity: %s\n", std::strerror(errno));
        return 1;
    }
    // Both programs sit in the build folder beside this one unless named.
    const fs::path dir = fs::absolute(fs::path(argv[0])).parent_path();
    std::string game = (dir / "zarnel").string(), floor = (dir / "bench_floor_gl").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--runs" && more) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--frames" && more) {
            frames = argv[++i];
        } else if (a == "--scene" && more) {
            scene = argv[++i];
        } else if (a == "--size" && more) {
            size = argv[++i];
        } else if (a == "--game-arg" && more) {
            extra.emplace_back(argv[++i]);
        } else if (a == "--game" && more) {
            game = fs::absolute(argv[++i]).string();
        } else if (a == "--floor" && more) {
            floor = fs::absolute(argv[++i]).string();
        } else if (a == "--floor-draws") {
            floorDraws = true;
        } else if (a == "--cpus" && more) {
            cpus = argv[++i];
        } else if (a == "--cache" && more) {
            cache = argv[++i];
        } else if (a == "--pin" && more) {
            pinCores.clear();
            const std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                const int core = std::atoi(list.substr(at, comma - at).c_str());
                if (core < 0 || core >= CPU_SETSIZE) return Usage();
                pinCores.push_back(core);
                at = comma + 1;
            }
        } else {
            return Usage();
        }
    }
    for (const std::string& p : {game, floor}) {
        if (!fs::exists(p)) {
            std::fprintf(stderr, "bench_startup: %s is missing; build it first\n", p.c_str());
            return 1;
        }
    }
    std::vector<std::string> gameArgs = {game, "--frames", frames, "--stats", "--size", size};
    if (scene) gameArgs.insert(gameArgs.end(), {"--scene", *scene});
    gameArgs.insert(gameArgs.end(), extra.begin(), extra.end());
    std::vector<std::string> floorArgs = {floor, "--size", size};
    if (floorDraws) floorArgs.emplace_back("--draw");

    std::vector<bool> pins, colds;
    if (cpus == "all" || cpus == "both") pins.push_back(false);
    if (cpus == "pinned" || cpus == "both") pins.push_back(true);
    if (cache == "warm" || cache == "both") colds.push_back(false);
    if (cache == "cold" || cache == "both") colds.push_back(true);
    if (pins.empty() || colds.empty()) return Usage();

    std::printf("game:  ");
    for (const std::string& a : gameArgs) std::printf(" %s", a.c_str());
    std::printf("\nfloor: ");
    for (const std::string& a : floorArgs) std::printf(" %s", a.c_str());
    std::printf("\n%d runs of each, interleaved; median (min–max)\n", runs);

    bool allMet = true;
    for (const bool pinned : pins) {
        for (const bool cold : colds) {
            std::string error;
            if (!Pin(pinned, inherited, pinCores, &error)) {
                std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
                return 1;
            }
            std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                            "ASAN_OPTIONS=detect_leaks=0"};
            if (cold) env.push_back("MESA_SHADER_CACHE_DISABLE=true");
            Series g, f;
            for (int i = 0; i < runs; ++i) {
                // ABBA order: neither program always runs first after the other.
                const bool gameFirst = i % 2 == 0;
                for (int k = 0; k < 2; ++k) {
                    const bool isGame = (k == 0) == gameFirst;
                    Sample s = Run(isGame ? gameArgs : floorArgs, env);
                    if (!s.ok) {
                        std::fprintf(stderr, "bench_startup: %s\n", s.error.c_str());
                        return 1;
                    }
                    (isGame ? g : f).Add(s);
                }
            }
            std::string where = "all cores";
            if (pinned) {
                where = "cores ";
                for (std::size_t c = 0; c < pinCores.size(); ++c) where += (c ? "," : "") + std::to_string(pinCores[c]);
            }
            std::printf("\n%s, %s shader cache\n", where.c_str(), cold ? "cold" : "warm");
            PrintRow("zarnel", g);
            PrintRow("floor", f);
            const double first = Of(g.firstFrameMs).median / Of(f.firstFrameMs).median;
            const double exit = Of(g.exitMs).median / Of(f.exitMs).median;
            const double rss = Of(g.peakMiB).median / Of(f.peakMiB).median;
            const double timeGoal = cold ? 1.5 : 1.25;
            const bool met = first <= timeGoal && exit <= timeGoal && rss <= 1.3;
            allMet = allMet && met;
            std::printf("  ratios: first frame %.2f×, exit %.2f× (goal ≤ %.2f), peak RSS %.2f× (goal ≤ 1.3): %s\n",
                        first, exit, timeGoal, rss, met ? "met" : "MISSED");
            PrintBreakdown(g);
        }
    }
    return allMet ? 0 : 3;
}
