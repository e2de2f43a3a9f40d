#pragma once
// Simulation: one headless session of one level, in this process, on the
// simulated clock (1/60 s frames) with the solver's fixed seed. The solver
// runs each of these in a child process of its own (ForkPool.h); the tests
// of the shipped replays use PlayBack in-process.
//
//   Probe     loads the level and reads what the search needs (LevelInfo):
//             the ball's move budget, the frame the ball is freed, the goals,
//             the faces the ball bounces off, whether anything moves.
//   Simulate  plays a plan of flings and reports how it went (Outcome); a
//             run stops at the win (the level controller's playerWon, or
//             the next scene loading), at a death, or Replay::kTailFrames
//             frames after the last release, where a replay's playback ends.
//             SimulateBranches plays many plans that differ only in their
//             last fling, sharing the load and the flight before it.
//   Record    plays a plan for a replay's whole playback length with the
//             recorder on and returns the replay.
//   PlayBack  plays a replay from a clean start and reports whether the
//             level was won within its playback length.
//
// A fling of the plan is a touch pressed 2 frames before its release frame,
// dragged to its release point the next frame and lifted at its release
// frame. The points follow the movement's own rules (PlayerMovement.h): the
// release lies along the pull from the ball's screen point (relative aim)
// or from the press, away from the flight when the game controller's
// inverse aim is on; every point is on the screen and below the top 12 %
// that the in-level HUD keeps (Geometry.h, TouchArea).
//
// Units: frames; world units; drawable pixels for touches. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/replay/Replay.h"
#include "tools/solver/SolverTypes.h"

namespace solver {

// The seed every solver session runs with (and every replay it writes names).
inline constexpr std::uint64_t kSeed = 1;

struct Setup {
    std::string scene;                                   // build-list path
    std::vector<std::string> buildList;                  // empty: content/scenes/build.json
    std::optional<std::vector<std::string>> persistent;  // with a build list given: its persistent prefabs
    int width = 1080, height = 1920;
    std::uint64_t seed = kSeed;
};

// The most frames the probe waits for the level to free the ball (20 s).
inline constexpr std::int64_t kMaxStartFrames = 1200;
// How long, and how often, the probe watches the shapes for motion after the
// ball is freed: a whole beat of a blinking rectangle of up to 2 s phases.
inline constexpr int kMotionWatchFrames = 240;
inline constexpr int kMotionWatchStep = 10;

LevelInfo Probe(const Setup& setup);
Outcome Simulate(const Setup& setup, const Plan& plan, bool samples);
// The plans `prefix` + each of `lasts` (all released on the same frame): the
// shared part is played once, then each last fling runs in a child forked
// at its press frame. Outcome i is that of Simulate(prefix + lasts[i]).
std::vector<Outcome> SimulateBranches(const Setup& setup, const Plan& prefix, const std::vector<Fling>& lasts,
                                      bool samples);
// An outcome as a child sent it; a crashed child's empty text is an outcome
// that says so.
Outcome ParseOutcome(const std::string& text);
std::optional<engine::Replay> Record(const Setup& setup, const Plan& plan, std::string* error);

struct PlayBackResult {
    bool loaded = false;
    std::string error;
    bool won = false;  // playerWon raised, or the next scene loaded, within the playback length
    std::int64_t wonFrame = -1;
    std::optional<bool> hashMatch;
};
// `setup.scene` empty: the replay's own scene.
PlayBackResult PlayBack(const Setup& setup, const engine::Replay& replay);

}  // namespace solver
