#pragma once
// LevelSolver: searches the fling sequences of one level for a win within
// its move budget, fewest flings first.
//
// Iterative deepening: all plans of 1 fling, then of 2, … up to the budget
// (kUnlimitedDepth where the budget is unlimited); the first win found at a
// depth ends the search, so the plan found has the fewest flings of any the
// search tried. At each depth the candidates come in a fixed order, most
// promising first:
//   1. aimed at each goal (nearest first), then at its rim on either side;
//   2. aimed at the goals' mirror images across the faces the ball bounces
//      off (one bounce onto the goal), shortest path first;
//   3. a sweep of all directions, coarse to fine: 16, then the 16 between
//      them, … up to kFinestSweep directions for the first fling at its
//      first release frame, kFinestWaitSweep at the later release frames of
//      a moving level and kFinestDeepSweep for a fling in flight (their many
//      release frames make up for the coarser aim).
// Release frames: the first fling is made at rest, as soon as the level
// frees the ball (and, in a level whose shapes move, every kMovingStep
// frames for kMovingTimes more). A later fling is made in flight, from a
// plan of the depth before it (a prefix): at a frame where the ball has come
// to rest, if it does; then where it has a clear straight path to a goal,
// nearest first; then frames spread over its flight until it dies or the
// run ends. Prefixes are the kBeam best plans of the depth before, ranked by
// how near a clear shot at a goal they bring the ball, then by how close it
// comes to a goal without dying (one per release frame and 4° of flight).
//
// Every candidate is simulated from a clean start in a child process
// (ForkPool), so the result is the same whatever the number of jobs. A win
// is recorded again with the replay recorder from a clean start (and, for a
// replay to be written, played back from one) before it counts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/replay/Replay.h"
#include "tools/solver/ForkPool.h"
#include "tools/solver/Simulation.h"
#include "tools/solver/SolverTypes.h"

namespace solver {

// What a level's author tells the search where the search alone would be
// slow: release frames for the first fling (the windows of a timing puzzle
// whose beat the search's few default frames miss) and first directions
// to try before all others. Hints add candidates and reorder nothing else:
// a hinted level is still searched in full.
struct Hints {
    std::vector<std::int64_t> firstReleases;
    std::vector<float> firstAngles;  // radians
    bool Empty() const { return firstReleases.empty() && firstAngles.empty(); }
};

struct SearchLimits {
    double timeLimit = 120.0;  // seconds of wall time per level; 0: none
    // Play the recorded win back from a clean start as well (for a replay
    // that is to be written: the tests play it the same way).
    bool playBack = false;
    // The first fling, fixed: only the flings after it are searched (the
    // difficulty figure asks this of each sampled first fling).
    std::optional<Fling> firstFling;
    Hints hints;
};

inline constexpr int kUnlimitedDepth = 4;
inline constexpr int kFinestSweep = 256;
inline constexpr int kFinestWaitSweep = 32;
inline constexpr int kFinestDeepSweep = 64;
inline constexpr int kBeam = 6;
inline constexpr int kTimesPerPrefix = 10;
inline constexpr int kMovingStep = 20;
inline constexpr int kMovingTimes = 5;

struct SolveResult {
    enum class Verdict { Solved, Unsolvable, TimedOut, NotALevel };
    Verdict verdict = Verdict::NotALevel;
    std::string error;  // NotALevel: why
    LevelInfo info;
    Plan plan;  // Solved: the winning plan
    Outcome outcome;
    std::optional<engine::Replay> replay;  // Solved: its recording
    int maxDepth = 0;                      // the deepest the budget allows the search
    int depthReached = 0;                  // the deepest depth searched (in part, when timed out)
    // Candidates taken in search order up to and including the win: the
    // same on every machine. `simulations` also counts the runs of a window
    // past the win and the probe, so it grows with the job count.
    std::int64_t candidates = 0;
    std::int64_t simulations = 0;
    double seconds = 0.0;
    std::vector<std::string> notes;  // oddities met on the way (a win that did not repeat)
};

std::string PlanText(const Plan& plan);

const char* VerdictName(SolveResult::Verdict v);

class LevelSolver {
public:
    LevelSolver(ForkPool& pool, Setup setup, SearchLimits limits = {});
    // The probe is taken as given when the caller has it already (a pack's scan).
    SolveResult Solve(std::optional<LevelInfo> probed = std::nullopt);

private:
    ForkPool& pool_;
    Setup setup_;
    SearchLimits limits_;
};

// How forgiving a level is: first flings sampled all round at the first
// frame the ball is free (`samples` directions, evenly spaced), and for each
// whether the flings after it (within the budget) still find a win.
struct Difficulty {
    int samples = 0;
    int winnable = 0;  // first flings from which a win is found
    int oneFling = 0;  // first flings that win by themselves
    int timedOut = 0;  // first flings whose search ran out of time (counted as not winnable)
    double seconds = 0.0;
    double Share() const { return samples ? static_cast<double>(winnable) / samples : 0.0; }
};
Difficulty MeasureDifficulty(ForkPool& pool, const Setup& setup, const LevelInfo& info, int samples,
                             SearchLimits limits);

// The probe of one scene, in a child process.
LevelInfo ProbeInChild(ForkPool& pool, const Setup& setup);

}  // namespace solver
