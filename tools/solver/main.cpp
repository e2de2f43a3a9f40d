// zarnel-solver: proves that levels can be won, and writes how.
//
//   zarnel-solver [options] SCENE...        the given build-list scenes
//   zarnel-solver [options] --pack NAME     every level of a pack, in build order (--pack
//                                           again for more packs, in the order given)
//
// Options:
//   --write-replays       write each win as a replay, <replay dir>/<scene file name>
//   --replay-dir DIR      where replays go (default: content/replays of the content root)
//   --time-limit S        give up on a level after S seconds of search (default 120; 0: never)
//   --jobs N              simulations at once (default: the CPUs this process may use)
//   --build-list FILE     a build list of its own ({"scenes": [...], "persistent": [...]},
//                         a content path) instead of content/scenes/build.json
//   --json                one JSON object per level on stdout instead of the text report
//   --difficulty N        also sample N first flings all round and count those from
//                         which a win is still found (docs/levels.md's difficulty)
//   --verbose             keep the simulations' own warnings on stderr
//   --hints FILE          the levels' search hints (default tools/solver/hints.json of the
//                         content root, when it exists; docs/solver.md)
//
// Exit status: 0 every level named was won within its move budget (a pack
// with no level in the build list has nothing to prove and passes); 1 a
// level could not be won, or is no level, or a replay could not be written;
// 2 a bad command line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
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

// The usage status is also returned later than parsing, when a named scene turns out to be absent
// from the build list. The other failures in Main return kExitFailed.
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// The parsed command line. An unset optional or an empty buildList means that Main picks the
// default path itself. A jobs of 0 can only mean that --jobs was not given, since Parse refuses 0,
// and it goes to the ForkPool as it is.
struct Options {
    bool writeReplays = false;
    std::optional<fs::path> replayDir;
    double timeLimit = 120.0;
    int jobs = 0;
    std::string buildList;
    std::vector<std::string> packs;
    int difficulty = 0;
    std::optional<fs::path> hints;
    bool json = false;
    bool verbose = false;
    std::vector<std::string> scenes;
};

const char* kUsage =
    "usage: zarnel-solver [--write-replays] [--replay-dir DIR] [--time-limit S] [--jobs N]\n"
    "                     [--build-list FILE] [--json] [--verbose] [--difficulty N] [--hints FILE]\n"
    "                     (--pack NAME... | SCENE...)\n"
    "Searches each level's fling sequences headless, within its move budget (4 flings where\n"
    "it is unlimited), and reports whether it can be won and with how few flings.\n";

// Returns the exit status so that a caller can report and leave in one statement. The text goes to
// stderr, which keeps stdout for results.
int Usage(const std::string& why) {
    std::cerr << "zarnel-solver: " << why << "\n" << kUsage;
    return kExitUsage;
}

// Accepts a number of 0 or more that fills the whole text. The out argument may be overwritten
// even when the result is false, so callers must drop it then.
bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    // The eof test refuses trailing text: "12" is read up to the end of the stream, while "12s"
    // stops at the "s" with characters left over.
    return !in.fail() && in.eof() && out >= 0.0;
}

// The value of `--flag value` or `--flag=value`; none (with `error`) when missing.
std::optional<std::string> Value(int argc, char** argv, int& i, const std::string& arg, const std::string& flag,
                                 std::string& error) {
    // The length test comes first so that a bare flag goes on to the next-argument form.
    // "--jobs=4" yields "4", and "--jobs=" yields an empty value, not the missing-value error.
    if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0)
        return arg.substr(flag.size() + 1);
    if (i + 1 >= argc) {
        error = flag + " needs a value";
        return std::nullopt;
    }
    // Moves the caller's index on, so Parse's loop does not read the value again as an argument.
    // The next argument is taken whatever it looks like, even if it starts with dashes.
    return std::string(argv[++i]);
}

// Reads the arguments from left to right and stops at the first bad one, leaving its message in
// error. When an option is repeated the last value wins, except for --pack, which collects its
// values.
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Matches the bare flag or the flag followed by "=". Something like "--jobsx" matches
        // neither and ends up as an unknown option.
        auto is = [&](const std::string& flag) { return arg == flag || arg.rfind(flag + "=", 0) == 0; };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // Leaves at once, so help works without any level named. A bad argument further left
            // is still reported first, because parsing stops there.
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
            // The order matters: the range tests run before the cast, so only a value that fits an
            // int is converted. 2.5 passes the range but becomes 2, which differs, and is refused.
            if (!ParseNumber(*v, n) || n < 1 || n > 256 || n != static_cast<int>(n)) {
                error = "--jobs takes a whole number from 1 to 256, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.jobs = static_cast<int>(n);
        } else if (is("--build-list")) {
            auto v = Value(argc, argv, i, arg, "--build-list", error);
            if (!v) return std::nullopt;
            o.buildList = *v;
        } else if (is("--hints")) {
            auto v = Value(argc, argv, i, arg, "--hints", error);
            if (!v) return std::nullopt;
            o.hints = *v;
        } else if (is("--difficulty")) {
            auto v = Value(argc, argv, i, arg, "--difficulty", error);
            if (!v) return std::nullopt;
            double n = 0;
            if (!ParseNumber(*v, n) || n < 1 || n > 3600 || n != static_cast<int>(n)) {
                error = "--difficulty takes a whole number of first flings from 1 to 3600, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.difficulty = static_cast<int>(n);
        } else if (is("--pack")) {
            auto v = Value(argc, argv, i, arg, "--pack", error);
            if (!v) return std::nullopt;
            // NONE has to be ruled out by itself because a pack name that merely parses is not
            // enough here. The text is stored unchanged, since Main later compares it with the
            // pack string of each probe.
            if (!PackNameFromString(*v) || *v == "NONE") {
                error = "unknown pack \"" + *v + "\" (PULSATING, ACCELERATING, COLLAPSING or SHIFTING)";
                return std::nullopt;
            }
            o.packs.push_back(*v);
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            // Anything without a leading "--" counts as a scene, including a word with a single
            // dash. Main checks these names against the build list, which is not loaded yet at
            // this point.
            o.scenes.push_back(arg);
        }
    }
    if (!o.packs.empty() && !o.scenes.empty()) {
        error = "give either --pack or scenes, not both";
        return std::nullopt;
    }
    // Together with the test above, this guarantees that exactly one of packs and scenes is
    // filled, which Main relies on when it chooses between scanning packs and taking the names as
    // given.
    if (o.packs.empty() && o.scenes.empty()) {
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

// A negative maxMoves stands for no budget, so the text gives the depth the search uses in its
// place.
std::string Budget(std::int32_t maxMoves) {
    return maxMoves < 0 ? "unlimited, searched to " + std::to_string(solver::kUnlimitedDepth)
                        : std::to_string(maxMoves);
}

std::string Flings(int n) { return std::to_string(n) + (n == 1 ? " fling" : " flings"); }

// Writes one level's text report: a verdict line, then the plan if there is a win, then any notes.
// An empty replayPath means that no replay was saved, and its line is left out.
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
                // The list of angles may be shorter than the plan. A fling without a recorded
                // angle is shown as 0.0 instead of reading past the end.
                const float angle = i < r.outcome.flightAngles.size() ? r.outcome.flightAngles[i] : 0.f;
                // Angles are held in radians and multiplied by 180/π for display, so 1.5708 prints
                // as 90.0.
                std::cout << "    fling " << i + 1 << ": released at frame " << r.plan[i].release << ", flying at "
                          << std::fixed << std::setprecision(1) << angle * 57.29577951308232 << " degrees\n";
            }
            // Undoes std::fixed, which would otherwise stay set on std::cout. The precision of 1
            // remains, so a later number printed directly must set its own.
            std::cout << std::defaultfloat;
            if (!replayPath.empty()) std::cout << "    replay: " << replayPath << "\n";
            break;
        case SolveResult::Verdict::Unsolvable:
            std::cout << "NOT SOLVABLE: the search found no win within " << Flings(r.maxDepth) << " (budget "
                      << Budget(info.maxMoves) << "), " << runs << "\n";
            break;
        case SolveResult::Verdict::TimedOut:
            // The depth reached is given beside the full depth because a search cut short says
            // nothing about the flings it did not get to.
            std::cout << "NOT PROVED: no win found before the time limit, searched " << r.depthReached << " of "
                      << Flings(r.maxDepth) << " (budget " << Budget(info.maxMoves) << "), " << runs << "\n";
            break;
        case SolveResult::Verdict::NotALevel:
            std::cout << "NOT A LEVEL THE SOLVER CAN PLAY: " << r.error << "\n";
            break;
    }
    for (const std::string& note : r.notes) std::cout << "    note: " << note << "\n";
    // Pushes the report out before the next level's search, which can take minutes, so progress
    // shows even when stdout is a pipe or a file.
    std::cout.flush();
}

nlohmann::json ToJson(const SolveResult& r, const std::string& replayPath) {
    // These keys are present whatever the verdict. The budget is the raw maxMoves, so a negative
    // number means unlimited here, unlike the words used in the text report.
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
        // Left in radians, while PrintText converts the same values to degrees.
        j["flightAngles"] = r.outcome.flightAngles;
        j["wonFrame"] = r.outcome.wonFrame;
    } else {
        // An explicit null keeps the flings key in every record, so a reader can tell "no win"
        // from a count. The plan, angles and winning frame are absent in that case.
        j["flings"] = nullptr;
    }
    if (!replayPath.empty()) j["replay"] = replayPath;
    if (!r.error.empty()) j["error"] = r.error;
    if (!r.notes.empty()) j["notes"] = r.notes;
    return j;
}

// The hints of every level named in the file; false with `error` on a fault.
bool ReadHints(const fs::path& file, std::map<std::string, solver::Hints>& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read it";
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value. That is not an object,
    // so it falls into the shape check below and gets the same message.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // The order of the tests matters: j is const, and indexing a const JSON object with a missing
    // key is undefined, so contains must come first.
    if (!j.is_object() || !j.contains("levels") || !j["levels"].is_object()) {
        error = "expected {\"levels\": {\"content/scenes/….json\": {…}}}";
        return false;
    }
    constexpr float kRadians = 3.14159265358979323846f / 180.f;
    for (const auto& [scene, h] : j["levels"].items()) {
        solver::Hints hints;
        // Missing keys and wrong types surface as exceptions from at() and get(), and the bad
        // window below throws too, so one handler can name the scene for all of them.
        try {
            if (h.contains("firstReleases")) {
                const nlohmann::json& r = h["firstReleases"];
                const std::int64_t from = r.at("from").get<std::int64_t>(), to = r.at("to").get<std::int64_t>();
                const std::int64_t step = r.at("step").get<std::int64_t>();
                // A step below 1 would keep the loop below from ending, and the bound on the width
                // caps the list at 100001 frames.
                if (step < 1 || to < from || to - from > 100000) throw std::runtime_error("a bad frame window");
                // The end frame is included only if a step lands on it: from 10 to 20 by 4 gives
                // 10, 14 and 18.
                for (std::int64_t f = from; f <= to; f += step) hints.firstReleases.push_back(f);
            }
            if (h.contains("firstAngles"))
                for (const nlohmann::json& a : h["firstAngles"]) hints.firstAngles.push_back(a.get<float>() * kRadians);
        } catch (const std::exception& e) {
            error = scene + ": " + e.what() +
                    " (firstReleases {\"from\", \"to\", \"step\"} in frames, firstAngles in degrees)";
            return false;
        }
        out[scene] = std::move(hints);
    }
    return true;
}

}  // namespace

// Runs the stages in order: command line, build list, pack scan or scene check, hints, then one
// search per level. Faults in the early stages end the run, while a level that fails is counted
// and the rest still go on.
static int Main(int argc, char** argv) {
    std::string error;
    std::optional<Options> parsed = Parse(argc, argv, error);
    if (!parsed) return Usage(error);
    const Options& o = *parsed;

    const std::string listPath = o.buildList.empty() ? engine::SceneManager::kBuildListPath : o.buildList;
    std::vector<std::string> buildList;
    // The part of the setup shared by all simulations. Each probe and each search copies it and
    // fills in its own scene.
    solver::Setup base;
    {
        // Read in a session of its own, so the simulations start from nothing.
        engine::SessionState::Scope reading;
        if (!engine::SceneManager::LoadBuildList(listPath, &error)) {
            std::cerr << "zarnel-solver: build list " << listPath << ": " << error << "\n";
            return kExitFailed;
        }
        // The paths are copied out because the reading session ends with this block, while the
        // list is needed for the rest of the run.
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            buildList.push_back(engine::SceneManager::PathOf(i));
        // Only a list given on the command line is passed on to the simulations. With the default
        // list these two fields of base keep their initial state.
        if (!o.buildList.empty()) {
            base.buildList = buildList;
            base.persistent = engine::SceneManager::PersistentPrefabs();
        }
    }

    // One pool serves the probes, the searches and the difficulty samples, so the job limit covers
    // them all.
    solver::ForkPool pool(o.jobs);
    pool.KeepChildStderr(o.verbose);

    // The levels to prove, each with its probe when a pack scan took one.
    std::vector<std::pair<std::string, std::optional<solver::LevelInfo>>> levels;
    if (!o.packs.empty()) {
        std::vector<solver::ForkPool::Task> probes;
        for (const std::string& scene : buildList)
            probes.push_back([base, scene] {
                // A task hands its result back as text, so the probe is written as JSON here and
                // read again below. The lambda holds copies of base and scene and does not depend
                // on the loop variable.
                solver::Setup s = base;
                s.scene = scene;
                return solver::Probe(s).ToJson().dump();
            });
        // Result i belongs to probe i, and probes were added in build order, so texts and
        // buildList can be walked with the same index.
        const std::vector<std::string> texts = pool.Run(probes);
        std::vector<std::vector<std::pair<std::string, solver::LevelInfo>>> byPack(o.packs.size());
        for (std::size_t i = 0; i < buildList.size(); ++i) {
            const nlohmann::json j = nlohmann::json::parse(texts[i], nullptr, false);
            if (!j.is_object()) {
                std::cerr << "zarnel-solver: " << buildList[i] << ": the probe crashed\n";
                return kExitFailed;
            }
            solver::LevelInfo info = solver::LevelInfo::FromJson(j);
            // Every scene in the list is probed, since its pack is known only from the probe. One
            // that does not load therefore stops the run even if it might belong to another pack.
            if (!info.loaded) {
                std::cerr << "zarnel-solver: " << buildList[i] << " does not load: " << info.error << "\n";
                return kExitFailed;
            }
            // One bucket per --pack argument: within a bucket levels keep build order, and the
            // buckets follow the command line. A pack named twice fills two buckets, so its levels
            // are searched twice.
            for (std::size_t k = 0; k < o.packs.size(); ++k)
                if (info.pack == o.packs[k]) byPack[k].emplace_back(buildList[i], info);
        }
        for (std::size_t k = 0; k < o.packs.size(); ++k) {
            // An empty pack is reported but is no failure, and the other packs are still searched.
            // In JSON mode the message is an object too, so stdout stays one object per line.
            if (byPack[k].empty()) {
                const std::string message =
                    "pack " + o.packs[k] + " has no level in the build list " + listPath + ": nothing to prove";
                if (o.json)
                    std::cout << nlohmann::json{{"pack", o.packs[k]}, {"levels", 0}, {"message", message}}.dump()
                              << "\n";
                else
                    std::cout << "zarnel-solver: " << message << "\n";
            }
            for (auto& level : byPack[k]) levels.emplace_back(level.first, std::move(level.second));
        }
        if (levels.empty()) return kExitOk;
    } else {
        for (const std::string& scene : o.scenes) {
            bool listed = false;
            for (const std::string& s : buildList) listed = listed || s == scene;
            // The comparison is exact, so a scene must be spelled as in the build list. This
            // counts as a command line error and gives status 2, before any search has started.
            if (!listed) return Usage("scene " + scene + " is not in the build list " + listPath);
            levels.emplace_back(scene, std::nullopt);
        }
    }

    std::map<std::string, solver::Hints> hints;
    {
        const fs::path defaultHints = engine::ContentPaths::Root() / "tools" / "solver" / "hints.json";
        const fs::path file = o.hints ? *o.hints : defaultHints;
        std::error_code ec;
        // A file named with --hints has to be readable, while the default one may be absent. The
        // error_code form of exists keeps a file system error from throwing.
        if ((o.hints || fs::exists(file, ec)) && !ReadHints(file, hints, error)) {
            std::cerr << "zarnel-solver: hints " << file.string() << ": " << error << "\n";
            return kExitFailed;
        }
    }

    const fs::path replayDir = o.replayDir ? *o.replayDir : engine::ContentPaths::Root() / "content" / "replays";
    solver::SearchLimits limits;
    limits.timeLimit = o.timeLimit;
    limits.playBack = o.writeReplays;
    int failed = 0;
    double total = 0.0;
    // Levels are searched one after another, and the pool runs the simulations inside each search
    // in parallel.
    for (auto& [scene, probe] : levels) {
        solver::Setup setup = base;
        setup.scene = scene;
        const auto hinted = hints.find(scene);
        // Set again for every level, with empty hints when the file names none, because limits is
        // reused and would otherwise carry over the hints of the level before.
        limits.hints = hinted != hints.end() ? hinted->second : solver::Hints{};
        // The probe is moved out of levels, so that entry must not be read again after this call.
        // Scenes named directly pass none.
        const SolveResult r = solver::LevelSolver(pool, setup, limits).Solve(std::move(probe));
        total += r.seconds;
        std::optional<solver::Difficulty> difficulty;
        // Depends on the scene being a level and not on the verdict, so the sampling also runs
        // where the search found no win.
        if (o.difficulty > 0 && r.info.isLevel) {
            difficulty = solver::MeasureDifficulty(pool, setup, r.info, o.difficulty, limits);
            total += difficulty->seconds;
        }
        std::string replayPath;
        bool ok = r.verdict == SolveResult::Verdict::Solved;
        if (ok && o.writeReplays && r.replay) {
            std::error_code ec;
            // The error code is not examined here; the result of Save decides whether the replay
            // counts as written.
            fs::create_directories(replayDir, ec);
            const fs::path file = replayDir / (fs::path(scene).stem().string() + ".json");
            if (!r.replay->Save(file, &error)) {
                std::cerr << "zarnel-solver: cannot write the replay " << file.string() << ": " << error << "\n";
                // The level counts as failed for the exit status and the summary although its
                // verdict stays solved. The replay path stays empty, so the report names no file.
                ok = false;
            } else {
                replayPath = file.string();
            }
        }
        if (!ok) ++failed;
        if (o.json) {
            nlohmann::json j = ToJson(r, replayPath);
            if (difficulty)
                j["difficulty"] = {{"samples", difficulty->samples},   {"winnable", difficulty->winnable},
                                   {"oneFling", difficulty->oneFling}, {"timedOut", difficulty->timedOut},
                                   {"share", difficulty->Share()},     {"seconds", difficulty->seconds}};
            // std::endl flushes after each object, so a program reading the pipe gets a level as
            // soon as it is done.
            std::cout << j.dump() << std::endl;
        } else {
            PrintText(r, replayPath);
            // The share is a fraction and is scaled for display, so 0.25 prints as 25.0 %.
            // Timeouts are mentioned only when there were some.
            if (difficulty)
                std::cout << "    difficulty: " << difficulty->winnable << " of " << difficulty->samples
                          << " first flings lead to a win (" << std::fixed << std::setprecision(1)
                          << 100.0 * difficulty->Share() << " %), " << difficulty->oneFling << " by themselves"
                          << (difficulty->timedOut ? ", " + std::to_string(difficulty->timedOut) + " timed out" : "")
                          << ", " << Seconds(difficulty->seconds) << "\n"
                          << std::defaultfloat;
        }
    }
    if (!o.json) {
        // A level adds at most one to failed, so the unsigned subtraction cannot wrap. With 5
        // levels and 2 failures it prints 3 of 5.
        std::cout << "zarnel-solver: " << levels.size() - static_cast<std::size_t>(failed) << " of " << levels.size()
                  << (levels.size() == 1 ? " level" : " levels")
                  << (o.packs.size() == 1 ? " of pack " + o.packs.front() : std::string()) << " proved winnable in "
                  << Seconds(total) << " (" << pool.jobs() << (pool.jobs() == 1 ? " job" : " jobs") << ")\n";
    }
    return failed ? kExitFailed : kExitOk;
}

int main(int argc, char** argv) {
    // Exceptions that escape Main end up here and become status 1 with a message, in place of an
    // abnormal end.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        // Out of processes or pipes: nothing proved, and saying so is the whole job.
        std::cerr << "zarnel-solver: " << e.what() << "\n";
        return kExitFailed;
    }
}
