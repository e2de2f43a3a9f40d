// zarnel-solver: proves that levels can be won, and writes how.
//
//   zarnel-solver [options] SCENE...        the given build-list scenes
//   zarnel-solver [options] --pack NAME     every level of a pack, in build order
//
// Options:
//   --write-replays       write each win as a replay, <replay dir>/<scene file name>
//   --replay-dir DIR      where replays go (default: content/replays of the content root)
//   --time-limit S        give up on a level after S seconds of search (default 120; 0: never)
//   --jobs N              simulations at once (default: the CPUs this process may use)
//   --build-list FILE     a build list of its own ({"scenes": [...], "persistent": [...]},
//                         a content path) instead of content/scenes/build.json
//   --json                one JSON object per level on stdout instead of the text report
//   --verbose             keep the simulations' own warnings on stderr
//
// Exit status: 0 every level named was won within its move budget (a pack
// with no level in the build list has nothing to prove and passes); 1 a
// level could not be won, or is no level, or a replay could not be written;
// 2 a bad command line.
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "engine/core/SessionState.h"
#include "game/core/GameTypes.h"
#include "tools/solver/ForkPool.h"
#include "tools/solver/LevelSolver.h"

namespace {

namespace fs = std::filesystem;
using solver::SolveResult;

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

struct Options {
    bool writeReplays = false;
    std::optional<fs::path> replayDir;
    double timeLimit = 120.0;
    int jobs = 0;
    std::string buildList;
    std::optional<std::string> pack;
    bool json = false;
    bool verbose = false;
    std::vector<std::string> scenes;
};

const char* kUsage =
    "usage: zarnel-solver [--write-replays] [--replay-dir DIR] [--time-limit S] [--jobs N]\n"
    "                     [--build-list FILE] [--json] [--verbose] (--pack NAME | SCENE...)\n"
    "Searches each level's fling sequences headless, within its move budget (4 flings where\n"
    "it is unlimited), and reports whether it can be won and with how few flings.\n";

int Usage(const std::string& why) {
    std::cerr << "zarnel-solver: " << why << "\n" << kUsage;
    return kExitUsage;
}

bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.eof() && out >= 0.0;
}

// The value of `--flag value` or `--flag=value`; none (with `error`) when missing.
std::optional<std::string> Value(int argc, char** argv, int& i, const std::string& arg, const std::string& flag,
                                 std::string& error) {
    if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0)
        return arg.substr(flag.size() + 1);
    if (i + 1 >= argc) {
        error = flag + " needs a value";
        return std::nullopt;
    }
    return std::string(argv[++i]);
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto is = [&](const std::string& flag) { return arg == flag || arg.rfind(flag + "=", 0) == 0; };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(kExitOk);
        } else if (arg == "--write-replays") {
            o.writeReplays = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (is("--replay-dir")) {
            auto v = Value(argc, argv, i, arg, "--replay-dir", error);
            if (!v) return std::nullopt;
            o.replayDir = *v;
        } else if (is("--time-limit")) {
            auto v = Value(argc, argv, i, arg, "--time-limit", error);
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, o.timeLimit)) {
                error = "--time-limit takes seconds (a number of 0 or more), not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (is("--jobs")) {
            auto v = Value(argc, argv, i, arg, "--jobs", error);
            if (!v) return std::nullopt;
            double n = 0;
            if (!ParseNumber(*v, n) || n < 1 || n > 256 || n != static_cast<int>(n)) {
                error = "--jobs takes a whole number from 1 to 256, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(n);
        } else if (is("--build-list")) {
            auto v = Value(argc, argv, i, arg, "--build-list", error);
            if (!v) return std::nullopt;
            o.buildList = *v;
        } else if (is("--pack")) {
            auto v = Value(argc, argv, i, arg, "--pack", error);
            if (!v) return std::nullopt;
            if (!PackNameFromString(*v) || *v == "NONE") {
                error = "unknown pack \"" + *v + "\" (PULSATING, ACCELERATING, COLLAPSING or SHIFTING)";
                return std::nullopt;
            }
            o.pack = *v;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            o.scenes.push_back(arg);
        }
    }
    if (o.pack && !o.scenes.empty()) {
        error = "give either --pack or scenes, not both";
        return std::nullopt;
    }
    if (!o.pack && o.scenes.empty()) {
        error = "no level to solve: name scenes or a --pack";
        return std::nullopt;
    }
    return o;
}

std::string Seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(s < 10 ? 2 : 1) << s << " s";
    return out.str();
}

std::string Budget(std::int32_t maxMoves) {
    return maxMoves < 0 ? "unlimited, searched to " + std::to_string(solver::kUnlimitedDepth)
                        : std::to_string(maxMoves);
}

std::string Flings(int n) { return std::to_string(n) + (n == 1 ? " fling" : " flings"); }

void PrintText(const SolveResult& r, const std::string& replayPath) {
    const solver::LevelInfo& info = r.info;
    std::cout << info.scene;
    if (info.isLevel) std::cout << " (" << info.pack << " " << info.levelNumber << ")";
    std::cout << ": ";
    const std::string runs = std::to_string(r.candidates) + " candidates (" + std::to_string(r.simulations) +
                             " runs), " + Seconds(r.seconds);
    switch (r.verdict) {
        case SolveResult::Verdict::Solved:
            std::cout << "solvable, fewest flings found " << r.plan.size() << " (budget " << Budget(info.maxMoves)
                      << "), " << runs << "\n";
            for (std::size_t i = 0; i < r.plan.size(); ++i) {
                const float angle = i < r.outcome.flightAngles.size() ? r.outcome.flightAngles[i] : 0.f;
                std::cout << "    fling " << i + 1 << ": released at frame " << r.plan[i].release << ", flying at "
                          << std::fixed << std::setprecision(1) << angle * 57.29577951308232 << " degrees\n";
            }
            std::cout << std::defaultfloat;
            if (!replayPath.empty()) std::cout << "    replay: " << replayPath << "\n";
            break;
        case SolveResult::Verdict::Unsolvable:
            std::cout << "NOT SOLVABLE: the search found no win within " << Flings(r.maxDepth) << " (budget "
                      << Budget(info.maxMoves) << "), " << runs << "\n";
            break;
        case SolveResult::Verdict::TimedOut:
            std::cout << "NOT PROVED: no win found before the time limit, searched " << r.depthReached << " of "
                      << Flings(r.maxDepth) << " (budget " << Budget(info.maxMoves) << "), " << runs << "\n";
            break;
        case SolveResult::Verdict::NotALevel:
            std::cout << "NOT A LEVEL THE SOLVER CAN PLAY: " << r.error << "\n";
            break;
    }
    for (const std::string& note : r.notes) std::cout << "    note: " << note << "\n";
    std::cout.flush();
}

nlohmann::json ToJson(const SolveResult& r, const std::string& replayPath) {
    nlohmann::json j = {{"scene", r.info.scene},
                        {"pack", r.info.pack},
                        {"levelNumber", r.info.levelNumber},
                        {"verdict", solver::VerdictName(r.verdict)},
                        {"solvable", r.verdict == SolveResult::Verdict::Solved},
                        {"budget", r.info.maxMoves},
                        {"maxDepth", r.maxDepth},
                        {"depthReached", r.depthReached},
                        {"candidates", r.candidates},
                        {"simulations", r.simulations},
                        {"seconds", r.seconds}};
    if (r.verdict == SolveResult::Verdict::Solved) {
        j["flings"] = r.plan.size();
        j["plan"] = solver::PlanToJson(r.plan);
        j["flightAngles"] = r.outcome.flightAngles;
        j["wonFrame"] = r.outcome.wonFrame;
    } else {
        j["flings"] = nullptr;
    }
    if (!replayPath.empty()) j["replay"] = replayPath;
    if (!r.error.empty()) j["error"] = r.error;
    if (!r.notes.empty()) j["notes"] = r.notes;
    return j;
}

}  // namespace

static int Main(int argc, char** argv) {
    std::string error;
    std::optional<Options> parsed = Parse(argc, argv, error);
    if (!parsed) return Usage(error);
    const Options& o = *parsed;

    const std::string listPath = o.buildList.empty() ? engine::SceneManager::kBuildListPath : o.buildList;
    std::vector<std::string> buildList;
    solver::Setup base;
    {
        // Read in a session of its own, so the simulations start from nothing.
        engine::SessionState::Scope reading;
        if (!engine::SceneManager::LoadBuildList(listPath, &error)) {
            std::cerr << "zarnel-solver: build list " << listPath << ": " << error << "\n";
            return kExitFailed;
        }
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            buildList.push_back(engine::SceneManager::PathOf(i));
        if (!o.buildList.empty()) {
            base.buildList = buildList;
            base.persistent = engine::SceneManager::PersistentPrefabs();
        }
    }

    solver::ForkPool pool(o.jobs);
    pool.KeepChildStderr(o.verbose);

    // The levels to prove, each with its probe when a pack scan took one.
    std::vector<std::pair<std::string, std::optional<solver::LevelInfo>>> levels;
    if (o.pack) {
        std::vector<solver::ForkPool::Task> probes;
        for (const std::string& scene : buildList)
            probes.push_back([base, scene] {
                solver::Setup s = base;
                s.scene = scene;
                return solver::Probe(s).ToJson().dump();
            });
        const std::vector<std::string> texts = pool.Run(probes);
        for (std::size_t i = 0; i < buildList.size(); ++i) {
            const nlohmann::json j = nlohmann::json::parse(texts[i], nullptr, false);
            if (!j.is_object()) {
                std::cerr << "zarnel-solver: " << buildList[i] << ": the probe crashed\n";
                return kExitFailed;
            }
            solver::LevelInfo info = solver::LevelInfo::FromJson(j);
            if (!info.loaded) {
                std::cerr << "zarnel-solver: " << buildList[i] << " does not load: " << info.error << "\n";
                return kExitFailed;
            }
            if (info.pack == *o.pack) levels.emplace_back(buildList[i], std::move(info));
        }
        if (levels.empty()) {
            const std::string message =
                "pack " + *o.pack + " has no level in the build list " + listPath + ": nothing to prove";
            if (o.json)
                std::cout << nlohmann::json{{"pack", *o.pack}, {"levels", 0}, {"message", message}}.dump() << "\n";
            else
                std::cout << "zarnel-solver: " << message << "\n";
            return kExitOk;
        }
    } else {
        for (const std::string& scene : o.scenes) {
            bool listed = false;
            for (const std::string& s : buildList) listed = listed || s == scene;
            if (!listed) return Usage("scene " + scene + " is not in the build list " + listPath);
            levels.emplace_back(scene, std::nullopt);
        }
    }

    const fs::path replayDir = o.replayDir ? *o.replayDir : engine::ContentPaths::Root() / "content" / "replays";
    solver::SearchLimits limits;
    limits.timeLimit = o.timeLimit;
    limits.playBack = o.writeReplays;
    int failed = 0;
    double total = 0.0;
    for (auto& [scene, probe] : levels) {
        solver::Setup setup = base;
        setup.scene = scene;
        const SolveResult r = solver::LevelSolver(pool, setup, limits).Solve(std::move(probe));
        total += r.seconds;
        std::string replayPath;
        bool ok = r.verdict == SolveResult::Verdict::Solved;
        if (ok && o.writeReplays && r.replay) {
            std::error_code ec;
            fs::create_directories(replayDir, ec);
            const fs::path file = replayDir / (fs::path(scene).stem().string() + ".json");
            if (!r.replay->Save(file, &error)) {
                std::cerr << "zarnel-solver: cannot write the replay " << file.string() << ": " << error << "\n";
                ok = false;
            } else {
                replayPath = file.string();
            }
        }
        if (!ok) ++failed;
        if (o.json)
            std::cout << ToJson(r, replayPath).dump() << std::endl;
        else
            PrintText(r, replayPath);
    }
    if (!o.json) {
        std::cout << "zarnel-solver: " << levels.size() - static_cast<std::size_t>(failed) << " of " << levels.size()
                  << (levels.size() == 1 ? " level" : " levels") << (o.pack ? " of pack " + *o.pack : std::string())
                  << " proved winnable in " << Seconds(total) << " (" << pool.jobs()
                  << (pool.jobs() == 1 ? " job" : " jobs") << ")\n";
    }
    return failed ? kExitFailed : kExitOk;
}

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        // Out of processes or pipes: nothing proved, and saying so is the whole job.
        std::cerr << "zarnel-solver: " << e.what() << "\n";
        return kExitFailed;
    }
}
