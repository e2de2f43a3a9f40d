#pragma once
// AppRunner: the `zarnel` program — command line, session, frame loop, exit
// report. app/main.cpp is `return engine::AppRunner::Main(argc, argv);`.
//
// Exit status: 0 the run ended as asked (frames done, replay done, window
// closed, SIGINT/SIGTERM); 1 a content, file or display error, printed on
// stderr (a missing scene, broken content, an unreadable replay, no display
// without --headless, a recording or screenshot that could not be written);
// 2 a bad command line (the reason and the usage on stderr); 3 a replay whose
// physics state at its hash frame differs from the recording's (the exit
// line then also says "hashMatch":false).
//
// At exit, one JSON line on stdout: frames, scene (the active scene's build
// list path), buildIndex, seconds (the session clock: frames × 1/60 headless,
// real time in a window), seed, hashMatch when a replay's hash was checked,
// stats with --stats, then the fields registered with ExitReport.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/app/CommandLine.h"
#include "engine/app/FrameStats.h"
#include "engine/replay/Replay.h"

namespace engine {

// What a run will do once the command line and its replay are read.
struct RunPlan {
    bool headless = false;
    int width = 0, height = 0;  // drawable pixels (window) or the simulated screen
    std::uint64_t seed = 0;
    std::string scene;                   // as asked: a path or a build index
    std::optional<std::int64_t> frames;  // unset: until the window closes (or forever headless)
    std::optional<Replay> replay;
    std::string replayFile, recordFile, screenshotFile, dataDir, buildList;
    bool stats = false, debug = false;
    LaunchOptions launch;  // the command line as parsed, for LaunchOptions::Current
};

struct RunResult {
    std::int64_t frames = 0;
    std::string scene;
    int buildIndex = -1;
    double seconds = 0.0;
    std::uint64_t seed = 0;
    std::optional<bool> hashMatch;
    std::optional<std::uint64_t> observedHash;
    std::optional<FrameStats> stats;
};

class AppRunner {
public:
    static constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2, kExitReplayMismatch = 3;

    static int Main(int argc, const char* const* argv);

    // The run the options ask for: a replay gives the scene, screen size and
    // seed that no flag overrides, and the length when --frames is absent.
    // None (and `error`) when the replay file cannot be read.
    static std::optional<RunPlan> Plan(const LaunchOptions& options, std::string* error);
    static std::string ExitLine(const RunResult& result);

private:
    static int Run(const RunPlan& plan);
};

}  // namespace engine
